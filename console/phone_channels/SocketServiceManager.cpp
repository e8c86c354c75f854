#include "phone_channels/SocketServiceManager.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_channels/ChannelBudget.h"
#include "phone_channels/SocketService.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "util/RepeatedLogLine.h"
#include "util/SharedHelpers.h"

#include <QByteArrayList>
#include <QHash>
#include <QThread>
#include <QtEndian>

namespace {

QMutex &poolsLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, SocketServiceManager *> &pools()
{
    static QHash<QString, SocketServiceManager *> map;
    return map;
}

// Stopped pools stay while callbacks may still be on their way through their
// workers; the last worker's end frees its pool.
QList<SocketServiceManager *> &retiredPools()
{
    static QList<SocketServiceManager *> list;
    return list;
}
} // namespace

SocketServiceManager::SocketServiceManager(const QString &name)
    : m_name(name)
{
    static const int statusType = qRegisterMetaType<SOCKET_CONNECT_STATUS>("SOCKET_CONNECT_STATUS");
    static const int itemType = qRegisterMetaType<CommandItem *>("CommandItem*");
    static const int socketType = qRegisterMetaType<SocketType>("SocketType");
    Q_UNUSED(statusType)
    Q_UNUSED(itemType)
    Q_UNUSED(socketType)
}

SocketServiceManager::~SocketServiceManager()
{
    QMutexLocker lock(&m_threadsLock);
    for (SocketService *worker : qAsConst(m_threads))
        delete worker;
    m_threads.clear();
}

SocketServiceManager *SocketServiceManager::pool(const QString &name)
{
    QMutexLocker lock(&poolsLock());
    return pools().value(name);
}

SocketServiceManager *SocketServiceManager::createPool(const QString &name, int sendDelay, int queueLimit)
{
    auto *pool = new SocketServiceManager(name);
    pool->setSendDelay(sendDelay);
    pool->setQueueLimit(queueLimit);
    QMutexLocker lock(&poolsLock());
    SocketServiceManager *&slot = pools()[name];
    if (slot)
        slot->retire();
    slot = pool;
    return pool;
}

void SocketServiceManager::stopPool(const QString &name)
{
    QMutexLocker lock(&poolsLock());
    if (SocketServiceManager *pool = pools().take(name))
        pool->retire();
}

void SocketServiceManager::retire()
{
    retiredPools() << this;
    QMutexLocker lock(&m_threadsLock);
    m_retired = true;
    for (SocketService *worker : qAsConst(m_threads))
        worker->stop();
    if (m_threads.isEmpty())
        QMetaObject::invokeMethod(this, &SocketServiceManager::releaseIfRetiredAndIdle, Qt::QueuedConnection);
}

void SocketServiceManager::releaseIfRetiredAndIdle()
{
    {
        QMutexLocker lock(&m_threadsLock);
        if (!m_retired || !m_threads.isEmpty())
            return;
    }
    {
        QMutexLocker lock(&poolsLock());
        if (!retiredPools().removeOne(this))
            return;
    }
    deleteLater();
}

QList<SocketService *> SocketServiceManager::workers()
{
    QMutexLocker lock(&m_threadsLock);
    return m_threads;
}

void SocketServiceManager::setSendDelay(int msecs)
{
    QMutexLocker lock(&m_threadsLock);
    m_sendDelay = msecs;
    for (SocketService *worker : qAsConst(m_threads))
        worker->setExtraDelay(msecs);
}

void SocketServiceManager::setQueueLimit(int count)
{
    QMutexLocker lock(&m_threadsLock);
    m_queueLimit = count;
    for (SocketService *worker : qAsConst(m_threads))
        worker->setQueueLimit(count);
}

void SocketServiceManager::setItemLimit(int count)
{
    QMutexLocker lock(&m_threadsLock);
    m_itemLimit = count;
}

void SocketServiceManager::stopServices()
{
    QMutexLocker lock(&m_threadsLock);
    for (SocketService *worker : qAsConst(m_threads))
        worker->stop();
}

void SocketServiceManager::sendCommandItem(CommandItem *item)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, "sendCommandItem", Qt::QueuedConnection, Q_ARG(CommandItem *, item));
        return;
    }
    SocketService *chosen = nullptr;
    {
        QMutexLocker lock(&m_threadsLock);
        // A stopped pool starts no worker: whoever still holds it hears of it.
        if (m_retired) {
            lock.unlock();
            failAtOnce(item);
            return;
        }
        int held = 0;
        for (SocketService *worker : qAsConst(m_threads))
            held += worker->itemCount();
        if (held >= m_itemLimit) {
            lock.unlock();
            static RepeatedLogLine full;
            full.log(QStringLiteral("pool %1 full: a request failed at once").arg(m_name));
            failAtOnce(item);
            return;
        }
        SocketService *leastBusy = nullptr;
        int leastItems = 0;
        for (SocketService *worker : qAsConst(m_threads)) {
            if (worker->isStopping())
                continue;
            const int items = worker->itemCount();
            if (items < worker->queueLimit()) {
                chosen = worker;
                break;
            }
            if (!leastBusy || items < leastItems) {
                leastBusy = worker;
                leastItems = items;
            }
        }
        // Each thread costs descriptors too: once workers hold their share of
        // the engine's, the least busy one queues past its limit instead. With
        // no worker to queue on, a thread started without a descriptor left
        // would abort the process: the request is refused instead.
        if (!chosen && !ChannelBudget::instance().roomForWorker(!leastBusy)) {
            if (!leastBusy) {
                lock.unlock();
                static RepeatedLogLine starved;
                starved.log(QStringLiteral("pool %1: no descriptor left for a worker: a request failed at once")
                                .arg(m_name));
                failAtOnce(item);
                return;
            }
            chosen = leastBusy;
        }
    }
    if (!chosen) {
        chosen = new SocketService(m_name);
        chosen->setCountdownInterval(m_countdownInterval);
        connect(chosen, &SocketService::sig_connectFailed, this, &SocketServiceManager::sig_connectFailed);
        connect(chosen, &SocketService::sig_socketStatusChanged, this,
                &SocketServiceManager::sig_socketStatusChanged);
        // A worker that ended is dropped, so no item goes to it; the item
        // operations hold m_threadsLock, so none is using it meanwhile.
        connect(chosen, &QThread::finished, this, [this, chosen] {
            {
                QMutexLocker lock(&m_threadsLock);
                if (m_threads.removeOne(chosen))
                    delete chosen;
            }
            releaseIfRetiredAndIdle();
        });
        QMutexLocker lock(&m_threadsLock);
        chosen->setExtraDelay(m_sendDelay);
        chosen->setQueueLimit(m_queueLimit);
        m_threads.append(chosen);
        chosen->start(QThread::InheritPriority);
    }
    chosen->enqueue(item);
}

CommandItem *SocketServiceManager::newItem(const QString &uuid, const QString &accesstoken, const QString &host,
                                           int port, int type, int retry)
{
    auto *item = new CommandItem();
    item->uuid = uuid;
    item->accessToken = accesstoken;
    item->host = host;
    item->port = port;
    item->socketType = type;
    item->retryCount = retry;
    item->createCiphers();
    return item;
}

void SocketServiceManager::send(CommandItem *item)
{
    sendCommandItem(item);
}

void SocketServiceManager::failAtOnce(CommandItem *item)
{
    if (item->bytesCallback)
        item->bytesCallback(SocketService::failureText());
    if (item->variantCallback && item->socketType == DownloadFileSocket)
        item->variantCallback(QVariantList { item->uuid, item->initParams.value(0), SocketService::failureText() });
    delete item;
}

void SocketServiceManager::addHostCmdItem(const QString &uuid, const QString &accesstoken, const QString &host,
                                          int port, const QString &command, CommandItem::BytesCallback callback,
                                          int retry)
{
    CommandItem *item = newItem(uuid, accesstoken, host, port, HostCmdSocket, retry);
    item->payload = command.toUtf8();
    item->bytesCallback = std::move(callback);
    send(item);
}

void SocketServiceManager::addGuestCmdItem(const QString &uuid, const QString &accesstoken, const QString &host,
                                           int port, const QString &command, CommandItem::BytesCallback callback,
                                           int retry)
{
    CommandItem *item = newItem(uuid, accesstoken, host, port, CommandSocket, retry);
    item->payload = command.toUtf8();
    item->bytesCallback = std::move(callback);
    send(item);
}

void SocketServiceManager::addDownloadItem(const QString &uuid, const QString &accesstoken, const QString &host,
                                           int port, const QString &path, int kind, quint64 offset,
                                           CommandItem::VariantCallback callback, int retry)
{
    CommandItem *item = newItem(uuid, accesstoken, host, port, DownloadFileSocket, retry);
    item->initParams = QVariantList { path, kind, offset };
    item->variantCallback = std::move(callback);
    // The init packet's path field holds 255 bytes and a zero.
    if (path.toUtf8().size() > 255) {
        failAtOnce(item);
        return;
    }
    send(item);
}

void SocketServiceManager::addPreviewItem(const QString &uuid, const QString &accesstoken, const QString &host,
                                          int port, int width, int height, const void *owner,
                                          CommandItem::VariantCallback callback, int retry)
{
    CommandItem *item = newItem(uuid, accesstoken, host, port, PreviewSocket, retry);
    item->initParams = QVariantList { width, height };
    item->owner = owner;
    item->variantCallback = std::move(callback);
    send(item);
}

void SocketServiceManager::addSyncItem(const QString &uuid, const QString &accesstoken, const QString &host,
                                       int port, CommandItem::BytesCallback callback, int retry)
{
    CommandItem *item = newItem(uuid, accesstoken, host, port, SyncCommandSocket, retry);
    item->initParams = QVariantList { RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::sync_delay).toInt() };
    item->bytesCallback = std::move(callback);
    send(item);
}

void SocketServiceManager::cancelItems(const QString &uuid, int socketType)
{
    QMutexLocker lock(&m_threadsLock);
    for (SocketService *worker : qAsConst(m_threads)) {
        worker->forEachItem([&](CommandItem *item) {
            if (item->socketType == socketType && (uuid.isEmpty() || item->uuid == uuid))
                item->cancelled = true;
        });
        // A worker waiting on quiet sockets drops them now rather than later.
        worker->wake();
    }
}

void SocketServiceManager::setPreviewPayload(const QString &uuid, int value)
{
    QMutexLocker lock(&m_threadsLock);
    for (SocketService *worker : qAsConst(m_threads)) {
        worker->forEachItem([&](CommandItem *item) {
            if (item->socketType != PreviewSocket || item->uuid != uuid)
                return;
            QMutexLocker payload(worker->payloadLock());
            item->payload = QByteArray(4, '\0');
            qToLittleEndian(qint32(value), item->payload.data());
        });
        worker->wake();
    }
}

void SocketServiceManager::replacePreviewCallback(const QString &uuid, CommandItem::VariantCallback callback)
{
    QMutexLocker lock(&m_threadsLock);
    for (SocketService *worker : qAsConst(m_threads)) {
        worker->forEachItem([&](CommandItem *item) {
            if (item->socketType == PreviewSocket && item->uuid == uuid)
                item->variantCallback = callback;
        });
    }
}

bool SocketServiceManager::needNewPreview(const QString &uuid, int width, int height, const void *owner)
{
    QString ip;
    int port = -1;
    if (ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid)) {
        ip = phone->getIp();
        port = phone->getPort();
    }
    QMutexLocker lock(&m_threadsLock);
    for (SocketService *worker : qAsConst(m_threads)) {
        bool found = false;
        bool answer = true;
        worker->forEachItem([&](CommandItem *item) {
            if (found || item->socketType != PreviewSocket || item->uuid != uuid)
                return;
            found = true;
            // A phone without a record has no address to match.
            const bool same = item->owner == owner && port >= 0 && item->host == ip && item->port == port
                && item->initParams == QVariantList { width, height };
            answer = same ? item->cancelled : true;
        });
        if (!answer)
            return false;
    }
    return true;
}

bool SocketServiceManager::hasNoSyncItem(const QString &uuid)
{
    QMutexLocker lock(&m_threadsLock);
    bool none = true;
    for (SocketService *worker : qAsConst(m_threads)) {
        worker->forEachItem([&](CommandItem *item) {
            if (item->socketType == SyncCommandSocket && item->uuid == uuid)
                none = false;
        });
    }
    return none;
}

QStringList SocketServiceManager::syncUuids()
{
    QMutexLocker lock(&m_threadsLock);
    QStringList uuids;
    for (SocketService *worker : qAsConst(m_threads)) {
        worker->forEachItem([&](CommandItem *item) {
            if (item->socketType == SyncCommandSocket)
                uuids << item->uuid;
        });
    }
    return uuids;
}

void SocketServiceManager::appendSyncCommand(const QString &uuid, const QByteArray &command)
{
    QMutexLocker lock(&m_threadsLock);
    for (SocketService *worker : qAsConst(m_threads)) {
        worker->forEachItem([&](CommandItem *item) {
            if (item->socketType != SyncCommandSocket || (!uuid.isEmpty() && item->uuid != uuid)
                || item->status != SocketStatusReplyRead)
                return;
            const qint64 now = getTimestamp(3);
            qint64 elapsed = 0;
            if (item->firstSyncTime == -1)
                item->firstSyncTime = now;
            else
                elapsed = now - item->firstSyncTime;
            QMutexLocker payload(worker->payloadLock());
            item->syncEntries << QByteArray::number(elapsed) + command;
        });
        worker->wake();
    }
}
