#pragma once

#include "channels/SocketType.h"

#include <QString>
#include <QThread>
#include <QVariant>

#include <atomic>

class AbstractSocketItem;

// What every channel service of the phone window has in common: a thread of
// its own that startService starts once and stopService tells to end without
// waiting for it. A kind without channel work of its own runs an idle event
// loop.
class ChannelServiceThread : public QThread
{
    Q_OBJECT
public:
    // Requests a service keeps waiting at most; one more is refused.
    static constexpr int kMaxPending = 999;

    explicit ChannelServiceThread(const char *name, QObject *parent = nullptr);

    void startService();
    virtual void stopService();
    bool isRunningService() const { return m_running.load(); }
    // True when the channel's status is "disconnected".
    bool isDisconnected() const { return m_disconnected.load(); }
    QString serviceName() const { return m_name; }

protected:
    void run() override;
    // Makes the object delete itself once its thread has finished.
    void deleteWhenFinished();
    // A channel of the kind to the phone the current phone record names, read
    // anew at every call so that a phone switch takes effect at the next one.
    static AbstractSocketItem *createPhoneChannel(SocketType kind, const QVariant &extra = QVariant());
    // The same to the account's storage endpoint (the record's dummy id, address and port).
    static AbstractSocketItem *createDummyChannel(SocketType kind, const QVariant &extra = QVariant());
    // Sleeps up to ms, returning early once the service is stopped.
    void sleepWhileRunning(int ms) const;
    // Channels delete themselves through this thread's event loop, which a
    // service loop does not run: without this they would pile up.
    static void flushDeferredDeletes();

    std::atomic<bool> m_running{false};
    // Set by stopService; cancels a connect wait under way.
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_disconnected{false};

private:
    QString m_name;
};
