#pragma once

#include "carrier/PingSpeedTest.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class ItemInfo;

// Measures one phone's round trips on each of its four carriers and stores
// the fastest as [preference] preferred_carrier, which a phone's address
// follows while the user has chosen no operator. A measurement starts at once
// on retest() and then every two hours with a random phone in normal
// operation; it runs carrier 0 to 3 in turn, one PingSpeedTest at a time.
// Lives on the GUI thread for the rest of the process.
class AutoSelectCarrier : public QObject
{
    Q_OBJECT
public:
    static AutoSelectCarrier *getInstance();
    static AutoSelectCarrier *getInstanceIfAny();
    // Stops the running tests and frees the instance (tests).
    static void release();

    // Agents above this version speak the dedicated speed-test channel.
    static constexpr int SpeedTestChannelVersion = 2190410;
    // Failed runs in a row after which a measurement waits for the next tick.
    static constexpr int MaxFailedRuns = 3;

    void retest();
    void startTest();

    int preferred() const { return m_preferred; }
    int mode() const { return m_mode; }
    QList<int> samples(int carrier) const;

    // Seams for tests; the defaults are the console's.
    void setTimings(const PingSpeedTestTimings &timings) { m_timings = timings; }
    void setRetryDelay(int msecs) { m_retryDelay = msecs; }
    void setClock(PingSpeedTest::Clock clock) { m_clock = std::move(clock); }
    void setWindowProbe(PingSpeedTest::WindowProbe probe) { m_windowOpen = std::move(probe); }

    // Picks the first phone in normal operation among at most 2 x n draws of
    // draw() * n / 32767, draw giving 0..32767; a draw of n ends the search.
    static ItemInfo *pickRandomNormalPhone(const QList<ItemInfo *> &phones, const std::function<int()> &draw);

signals:
    void sigGetVersionNumber(const QString &strUuid, int nVersion);

public slots:
    void onTimeoutTest();
    void onGetVersionNumber(const QString &strUuid, int nVersion);
    void onTestFinished(const QString &strUuid, int nCarrier, int nMode, int nTime);

private:
    AutoSelectCarrier();
    ~AutoSelectCarrier() override;

    void startSpeedTest(const ItemInfo &phone, int carrier, int mode);
    bool windowOpen(const QString &uuid) const;

    QTimer m_testTimer;
    QList<int> m_samples[4];
    int m_preferred = 0;
    int m_mode = 0;
    int m_failedRuns = 0;
    PingSpeedTestTimings m_timings;
    int m_retryDelay = 5000;
    PingSpeedTest::Clock m_clock;
    PingSpeedTest::WindowProbe m_windowOpen;
};
