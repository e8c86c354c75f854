#include "channels/PersistentChannelService.h"

#include "bus/MessageCenter.h"
#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"
#include "util/OwnerThread.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QSet>

namespace {
// A closed channel is let go by its receive group within one poll round.
constexpr int kReleaseWaitMs = 3000;
} // namespace

struct PersistentChannelService::LiveChannels
{
    QMutex mutex;
    QSet<AbstractSocketItem *> channels;

    int count()
    {
        QMutexLocker lock(&mutex);
        return channels.size();
    }
};

PersistentChannelService::PersistentChannelService(const char *name, int reconnectNumber)
    : ChannelServiceThread(name)
    , m_reconnectNumber(reconnectNumber)
    , m_worker(new QObject)
    , m_live(std::make_shared<LiveChannels>())
{
    m_worker->moveToThread(this);
    deleteWhenFinished();
}

PersistentChannelService::~PersistentChannelService()
{
    m_running = false;
    closeChannel();
    QMutexLocker lock(&m_workerMutex);
    delete m_worker;
    m_worker = nullptr;
}

void PersistentChannelService::runOnServiceThread(std::function<void()> work)
{
    QMutexLocker lock(&m_workerMutex);
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
}

int PersistentChannelService::status() const
{
    QMutexLocker lock(&m_statusMutex);
    return m_status;
}

void PersistentChannelService::setStatus(int status)
{
    QMutexLocker lock(&m_statusMutex);
    m_status = status;
}

bool PersistentChannelService::markDisconnected()
{
    QMutexLocker lock(&m_statusMutex);
    if (m_status != Connected && m_status != Disconnected)
        return false;
    m_status = Disconnected;
    m_disconnected = true;
    return true;
}

void PersistentChannelService::postReconnect()
{
    // The window that serves the road lives on the GUI thread.
    onGuiThread([number = m_reconnectNumber] {
        const QVariant payload(number);
        MessageCenter::defaultCenter()->postModuleMessage("SOCKET_RECONNECT", &payload);
    });
}

void PersistentChannelService::onChannelDropped()
{
    if (markDisconnected())
        postReconnect();
}

void PersistentChannelService::setChannel(AbstractSocketItem *channel)
{
    QMutexLocker lock(&m_channelMutex);
    m_channel = channel;
}

void PersistentChannelService::closeChannel()
{
    AbstractSocketItem *channel;
    {
        QMutexLocker lock(&m_channelMutex);
        channel = m_channel;
        m_channel = nullptr;
    }
    // Outside the lock: closing may report the drop on this thread.
    if (channel)
        channel->exitSocket();
}

void PersistentChannelService::reportDrop()
{
    // Under the lock, so that the end of the thread cannot close the channel meanwhile.
    QMutexLocker lock(&m_channelMutex);
    if (m_channel && m_channel == m_accepted.load())
        emit m_channel->onDisconnectFromServer(0);
}

void PersistentChannelService::writeToChannel(const char *data, unsigned length)
{
    AbstractSocketItem *channel;
    {
        QMutexLocker lock(&m_channelMutex);
        channel = m_channel;
    }
    // A closed channel is deleted only by this thread's event loop, which
    // does not run while the service writes.
    if (channel)
        channel->writeData(data, length, false);
}

bool PersistentChannelService::writeToChannelNow(const char *data, unsigned length, QByteArray *rest)
{
    // Any thread. Held across the send, which never waits: a channel closed
    // meanwhile is let go of only after it.
    QMutexLocker lock(&m_channelMutex);
    return m_channel && m_channel->writeDataNow(data, length, rest);
}

void PersistentChannelService::writeEncodedToChannel(const QByteArray &bytes)
{
    AbstractSocketItem *channel;
    {
        QMutexLocker lock(&m_channelMutex);
        channel = m_channel;
    }
    if (channel)
        channel->writeEncoded(bytes);
}

void PersistentChannelService::connectDisconnectHandler(AbstractSocketItem *channel)
{
    connect(
        channel, &AbstractSocketItem::onDisconnectFromServer, this,
        [this, channel](int) {
            m_dropped = channel;
            if (m_accepted.load() == channel)
                onChannelDropped();
        },
        Qt::DirectConnection);
}

void PersistentChannelService::connectHandlers(AbstractSocketItem *channel)
{
    connectDisconnectHandler(channel);
}

AbstractSocketItem *PersistentChannelService::makeChannel()
{
    AbstractSocketItem *channel = createPhoneChannel(channelKind(), channelExtra());
    if (!channel)
        return nullptr;
    {
        QMutexLocker lock(&m_live->mutex);
        m_live->channels.insert(channel);
    }
    // Any thread may delete it; the record outlives this service.
    std::shared_ptr<LiveChannels> live = m_live;
    connect(channel, &QObject::destroyed, [live, channel] {
        QMutexLocker lock(&live->mutex);
        live->channels.remove(channel);
    });
    return channel;
}

void PersistentChannelService::releaseChannels()
{
    closeChannel();
    // A closed channel is handed to this thread's deferred deletes once its
    // receive group has let go of it, which may come after exec() returned.
    QDeadlineTimer deadline(kReleaseWaitMs);
    flushDeferredDeletes();
    while (m_live->count() > 0 && !deadline.hasExpired()) {
        QThread::msleep(2);
        flushDeferredDeletes();
    }
    // One its group still holds is deleted at once when the group lets go,
    // since this thread's end will have begun by then.
    if (const int held = m_live->count())
        qDebug().noquote() << serviceName() + QStringLiteral(": %1 channels still held at the end").arg(held);
}

void PersistentChannelService::run()
{
    setStatus(Connecting);
    while (m_running) {
        flushDeferredDeletes();
        AbstractSocketItem *channel = makeChannel();
        setChannel(channel);
        if (!channel || !channel->isSocketConnected(ChannelTimings::connectWaitSeconds)) {
            closeChannel();
            sleepWhileRunning(ChannelTimings::retryMs);
            continue;
        }
        m_dropped = nullptr;
        connectHandlers(channel);
        channel->sendInitParam();
        // A channel closed before its status reply would never get one.
        while (m_running && channel->initStatus() < 0 && m_dropped.load() != channel)
            QThread::msleep(unsigned(ChannelTimings::initPollMs.load()));
        if (channel->initStatus() == 0) {
            // Connected before reading starts, so that an early drop is not
            // taken for one during the connect.
            setStatus(Connected);
            m_accepted = channel;
            onAccepted(channel);
            channel->beginToRead();
            break;
        }
        closeChannel();
        sleepWhileRunning(ChannelTimings::retryMs);
    }
    {
        QMutexLocker lock(&m_statusMutex);
        if (m_status == Connecting)
            m_status = Connected;
    }
    serve();
    exec();
    releaseChannels();
}
