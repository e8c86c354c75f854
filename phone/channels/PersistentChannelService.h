#pragma once

#include "channels/ChannelServiceThread.h"

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

// A channel service that keeps one channel open for its whole life: it
// connects, retries while refused, and when the accepted channel drops it
// asks the main window (through "SOCKET_RECONNECT", posted from the GUI
// thread) to replace it.
class PersistentChannelService : public ChannelServiceThread
{
    Q_OBJECT
public:
    enum Status { Created = 0, Connecting = 1, Connected = 2, Disconnected = 3 };

    PersistentChannelService(const char *name, int reconnectNumber);
    ~PersistentChannelService() override;

    int status() const;
    int reconnectNumber() const { return m_reconnectNumber; }

protected:
    void run() override;

    virtual SocketType channelKind() const = 0;
    virtual QVariant channelExtra() const { return QVariant(); }
    // After the TCP connect, before the init packet. The default connects
    // only the disconnect handler.
    virtual void connectHandlers(AbstractSocketItem *channel);
    // The channel was accepted; runs before its data is read.
    virtual void onAccepted(AbstractSocketItem *channel) { Q_UNUSED(channel) }
    // The kind's work after the connect loop, also when the loop ended
    // because the service was stopped; the thread's event loop follows.
    virtual void serve() {}
    // The accepted channel dropped; any thread. The default marks the service
    // disconnected and posts the reconnect request.
    virtual void onChannelDropped();

    void connectDisconnectHandler(AbstractSocketItem *channel);
    // Status 2 or 3 becomes 3; false (and no change) in the other states.
    bool markDisconnected();
    void postReconnect();
    // Dropped when the channel is gone.
    void writeToChannel(const char *data, unsigned length);
    // What the channel takes at once, without waiting (see
    // AbstractSocketItem::writeDataNow); false when there is no channel.
    bool writeToChannelNow(const char *data, unsigned length, QByteArray *rest);
    void writeEncodedToChannel(const QByteArray &bytes);
    void closeChannel();
    // Has the accepted channel report its drop, on the caller's thread.
    void reportDrop();
    // Queues work for this service's event loop, off the receive threads that
    // other channels share; in order; dropped once the service has ended.
    void runOnServiceThread(std::function<void()> work);

private:
    struct LiveChannels;

    void setStatus(int status);
    void setChannel(AbstractSocketItem *channel);
    // A channel of the service's kind, counted until it is deleted.
    AbstractSocketItem *makeChannel();
    // Lets the thread end once the channels it made are deleted, or after a
    // bounded wait for their groups to let go.
    void releaseChannels();

    const int m_reconnectNumber;
    mutable QMutex m_statusMutex;
    int m_status = Created;
    QMutex m_channelMutex;
    AbstractSocketItem *m_channel = nullptr;
    // Only a drop of the channel that was accepted counts.
    std::atomic<AbstractSocketItem *> m_accepted{nullptr};
    std::atomic<AbstractSocketItem *> m_dropped{nullptr};
    QMutex m_workerMutex;
    QObject *m_worker;
    std::shared_ptr<LiveChannels> m_live;
};
