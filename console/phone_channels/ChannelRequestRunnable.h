#pragma once

#include "channels/SocketType.h"
#include "phone_channels/BaseRunnable.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class QEventLoop;

// What a request shares with the handlers that its channel calls on its
// receiving thread. The handlers hold it rather than the runnable, which its
// pool deletes as soon as run returns.
struct ChannelRequestState
{
    std::atomic<bool> finished { false };
    QMutex mutex;
    QByteArray buffer; // under mutex
    QEventLoop *loop = nullptr; // under mutex

    // True for the one caller that ends the request.
    bool finish() { return !finished.exchange(true); }
    void quit();

    std::function<void(ChannelRequestState &, const QByteArray &)> onData;
    std::function<void(ChannelRequestState &)> onClose;
    std::function<void(ChannelRequestState &)> onTimeout;
    std::function<void(const QByteArray &)> onFailure;
};

// One request over a channel of its own: open, wait for the agent, write,
// wait for the answer or the time-out, close. Members set the waits and the
// handlers.
class ChannelRequestRunnable : public BaseRunnable
{
    Q_OBJECT
public:
    struct Waits
    {
        int connect = 5, connectQuick = 3;
        int initPolls = 100, initPollsQuick = 30;
        int reply = 30, replyQuick = 3; // seconds; 0: no reply wait
        bool quickMode = true;
    };

    void run() override;
    // The waits in force: connect, initPolls and reply hold the quick ones
    // while a synchronisation runs (syncing) and the request has a quick mode.
    Waits waitsFor(bool syncing) const;

    // Whether a synchronisation runs (quick mode shortens the waits); the
    // synchroniser installs it.
    static void setQuickModeProbe(std::function<bool()> probe);
    // Tests shorten the 100 ms between polls of the init status.
    static void setInitPollInterval(int msecs);

    static const QByteArray FailureText;
    static const QByteArray ResultEnd;

protected:
    ChannelRequestRunnable(int pool, SocketType kind, const char *serviceName, QList<QByteArray> request,
                           QVariant extra = QVariant());

    QList<QByteArray> m_request;
    QVariant m_extra;
    QByteArray m_write; // written after an accepted init; empty: nothing
    Waits m_waits;
    std::shared_ptr<ChannelRequestState> m_state = std::make_shared<ChannelRequestState>();

private:
    SocketType m_kind;
    const char *m_serviceName;
};
