#pragma once

#include "carrier/CarrierTarget.h"

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

// The waits of one run; tests shorten them.
struct PingSpeedTestTimings
{
    int connectSeconds = 10;
    int statusPollMsecs = 100;
    int statusPolls = 100;
    int probeWaitMsecs = 500;
    int rounds = 100;
};

// One measurement of one phone on one carrier, on a thread of its own: opens
// a ping channel (kind 18 in mode 0, kind 17 in mode 1), then sends up to 100
// probes "ping" and reports each round trip in ms through sig_testFinished, or
// -1 once for a failed run. The phone answers with little-endian int32
// values: 1 ends the run, 2 ends it as failed, anything else is an answer.
class PingSpeedTest : public QThread
{
    Q_OBJECT
public:
    // The clock a run reads, in ms; the carrier lets tests make carriers differ.
    using Clock = std::function<qint64(int carrier)>;
    using WindowProbe = std::function<bool(const QString &uuid)>;

    PingSpeedTest(const CarrierTarget &phone, int carrier, int mode, const QString &password, QObject *parent);
    ~PingSpeedTest() override;

    void setTimings(const PingSpeedTestTimings &timings) { m_timings = timings; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Whether a phone window of the phone is connected to the console; mode 0
    // leaves such a phone alone, since the window holds its ping channel.
    void setWindowProbe(WindowProbe probe) { m_windowOpen = std::move(probe); }

    // Any thread: ends the run at its next wait, without a report.
    void requestStop();

signals:
    void sig_testFinished(const QString &strUuid, int nCarrier, int nMode, int nTime);

protected:
    void run() override;

private:
    struct State;

    void report(int time);
    qint64 now() const;

    CarrierTarget m_phone;
    int m_carrier;
    int m_mode;
    QString m_password;
    PingSpeedTestTimings m_timings;
    Clock m_clock;
    WindowProbe m_windowOpen;
    std::shared_ptr<State> m_state;
};
