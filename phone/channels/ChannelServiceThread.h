#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// What every channel service of the phone window has in common: a thread of
// its own that startService starts once and stopService tells to end without
// waiting for it. The channel work of each kind comes with the channel
// services; until then a service runs an idle event loop.
class ChannelServiceThread : public QThread
{
    Q_OBJECT
public:
    // Requests a service keeps waiting at most; one more is refused.
    static constexpr int kMaxPending = 999;

    explicit ChannelServiceThread(const char *name, QObject *parent = nullptr);

    void startService();
    void stopService();
    bool isRunningService() const { return m_running.load(); }
    // True when the channel's status is "disconnected".
    bool isDisconnected() const { return m_disconnected.load(); }
    QString serviceName() const { return m_name; }

protected:
    void run() override;
    // Makes the object delete itself once its thread has finished.
    void deleteWhenFinished();

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_disconnected{false};

private:
    QString m_name;
};
