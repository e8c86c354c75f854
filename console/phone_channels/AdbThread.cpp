#include "phone_channels/AdbThread.h"

#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include <QDeadlineTimer>
#include <QDebug>

AdbThread::AdbThread(const QString &uuid, QObject *parent)
    : QThread(parent)
    , m_accessToken(UserManager::getInstance()->accesstoken)
    , m_uuid(uuid)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

AdbThread::~AdbThread()
{
    if (m_item)
        m_item->exitSocket();
}

void AdbThread::startThread()
{
    start(QThread::InheritPriority);
}

bool AdbThread::pushData(const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    if (!data.isEmpty()) {
        m_queue.push_back(data);
        m_wake.wakeAll();
    }
    if (int(m_queue.size()) < m_queueLimit)
        return true;
    m_full = true;
    return false;
}

void AdbThread::stopThread()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    m_running = false;
    quit();
}

int AdbThread::queuedBlocks()
{
    QMutexLocker lock(&m_mutex);
    return int(m_queue.size());
}

void AdbThread::pause(int msecs)
{
    QDeadlineTimer deadline(msecs);
    QMutexLocker lock(&m_mutex);
    while (!m_stop && !deadline.hasExpired())
        m_wake.wait(&m_mutex, deadline);
}

void AdbThread::run()
{
    QString host;
    int port = 0;
    const bool phone = PhoneManager::getInstance()->phoneAddress(m_uuid, &host, &port);
    if (!phone) {
        // Nothing to connect to: the owner closes the local side and stops us.
        qDebug() << "AdbThread: unknown phone" << m_uuid;
        emit sig_disconnectFromServer();
    }
    while (phone && m_running && !m_stop) {
        if (AbstractSocketItem *item = openChannel(host, port)) {
            relay(item);
            break;
        }
        pause(m_retryMsecs);
    }
    // stopThread clears the flag before it quits, so a quit is never missed.
    if (m_running)
        exec();
}

AbstractSocketItem *AdbThread::openChannel(const QString &host, int port)
{
    AbstractSocketItem *item
        = createSocket(ADBSocket, m_uuid, m_accessToken, host, port, nullptr, QVariant());
    if (!item)
        return nullptr;
    // The channel deletes itself later through an event loop; this thread's
    // ends with the relay, the owner's goes on.
    item->moveToThread(thread());
    m_item = item;
    // A stop (the client left, or never got its channel in time) ends the
    // wait within 100 ms.
    if (!item->isSocketConnected(-1, m_stop)) {
        item->exitSocket();
        m_item = nullptr;
        return nullptr;
    }
    connect(
        item, &AbstractSocketItem::onDataReceived, this,
        [this](QByteArray data) { emit sig_dataReceived(data); }, Qt::DirectConnection);
    connect(
        item, &AbstractSocketItem::onDisconnectFromServer, this,
        [this](int) { emit sig_disconnectFromServer(); }, Qt::DirectConnection);
    item->sendInitParam();
    while (item->initStatus() < 0 && m_running && !m_stop)
        QThread::msleep(ulong(m_initPollMsecs));
    if (item->initStatus() == 0 && !m_stop) {
        item->beginToRead();
        emit sig_channelReady();
        return item;
    }
    closeChannel(item);
    return nullptr;
}

void AdbThread::closeChannel(AbstractSocketItem *item)
{
    disconnect(item, nullptr, this, nullptr);
    // Waits for a receive pass in progress, so no handler of ours runs after.
    item->exitSocket();
    m_item = nullptr;
}

void AdbThread::relay(AbstractSocketItem *item)
{
    for (;;) {
        std::deque<QByteArray> blocks;
        bool wasFull = false;
        {
            QMutexLocker lock(&m_mutex);
            while (m_queue.empty() && !m_stop)
                m_wake.wait(&m_mutex);
            // What was pushed before the stop still goes out.
            if (m_queue.empty())
                break;
            blocks.swap(m_queue);
            wasFull = m_full;
            m_full = false;
        }
        if (wasFull)
            emit sig_readyForData();
        for (const QByteArray &block : blocks)
            item->writeData(block.constData(), unsigned(block.size()), false);
    }
    closeChannel(item);
}
