/*
 * Turns each typed record from the leading window into traffic for the follower phones.
 * slotSyncCommand picks the route: input and clipboard records become framed entries on the sync
 * channels, guest, host and volume records become command lines queued per phone, and a
 * single-phone clipboard record becomes a guest command followed by paste keys. The pools are
 * looked up by name on each use, because they may be made late or replaced, and a missing pool
 * means the record is dropped without an error.
 */
#include "phone_channels/SyncMultiServiceManager.h"

#include "phone_channels/CommandSending.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/SyncEntries.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include <QDebug>

namespace {
const QString kSyncPool = QStringLiteral("syncOp");
} // namespace

SyncMultiServiceManager *SyncMultiServiceManager::getInstance()
{
    static SyncMultiServiceManager *instance = new SyncMultiServiceManager;
    return instance;
}

SyncMultiServiceManager::SyncMultiServiceManager()
{
    // The pool may not be made yet; linkedSyncPool then links it on a later call that adds or
    // removes a device.
    linkedSyncPool();
}

SocketServiceManager *SyncMultiServiceManager::syncPool()
{
    return SocketServiceManager::pool(kSyncPool);
}

SocketServiceManager *SyncMultiServiceManager::linkedSyncPool()
{
    SocketServiceManager *pool = syncPool();
    // Comparing with the last linked pool keeps the links single; connecting again on each call
    // would report every event several times. A replaced pool differs from the remembered one and
    // gets its own links. The QPointer turns null when its pool is freed, so a new pool at the
    // same address is still linked.
    if (pool && pool != m_linkedPool) {
        // The pool's workers report on their own threads; both links queue
        // onto this object's thread.
        connect(pool, &SocketServiceManager::sig_connectFailed, this,
                [this](const QString &strUuid, SocketType) { emit syncBroken(strUuid); });
        connect(pool, &SocketServiceManager::sig_socketStatusChanged, this,
                &SyncMultiServiceManager::socketStatusChanged);
        m_linkedPool = pool;
    }
    return pool;
}

QStringList SyncMultiServiceManager::syncUuidList() const
{
    SocketServiceManager *pool = syncPool();
    return pool ? pool->syncUuids() : QStringList();
}

bool SyncMultiServiceManager::addSyncDevice(const QString &uuid, const QString &accesstoken, const QString &ip,
                                            int port)
{
    SocketServiceManager *pool = linkedSyncPool();
    // The check keeps a repeated add from opening a second channel to the same phone. Without a
    // pool nothing is queued and the result is still true, so true does not prove that a channel
    // exists.
    if (pool && pool->hasNoSyncItem(uuid))
        pool->addSyncItem(uuid, accesstoken, ip, port, CommandItem::BytesCallback(), 0);
    return true;
}

bool SyncMultiServiceManager::removeSyncDevice(const QString &uuid)
{
    if (SocketServiceManager *pool = linkedSyncPool())
        pool->cancelItems(uuid, SyncCommandSocket);
    return true;
}

void SyncMultiServiceManager::removeAllSyncDevices()
{
    if (SocketServiceManager *pool = linkedSyncPool())
        pool->cancelItems(QString(), SyncCommandSocket);
}

void SyncMultiServiceManager::sendSyncData(const QString &uuid, const QByteArray &text)
{
    if (SocketServiceManager *pool = syncPool())
        pool->appendSyncCommand(uuid, text);
}

void SyncMultiServiceManager::sendFramed(const QByteArray &entry)
{
    // Tested on the finished entry, since the marker can come in with the user's text. The entry
    // is dropped whole for all followers, because a cut one would leave its remainder in their
    // input streams.
    if (!SyncEntries::isWellFramed(entry)) {
        qDebug() << "sync entry dropped: its text holds the input end marker";
        return;
    }
    sendSyncData(QString(), entry);
}

void SyncMultiServiceManager::mirrorCommand(const QString &uuid, int socketType, const QString &command)
{
    // Applies to a call for a single phone too, not only to mirrored records.
    if (SyncEntries::isLeaderQuery(command))
        return;
    // Other socket types have no pool here and are ignored.
    const char *poolName = socketType == CommandSocket ? "guestCommand" : socketType == HostCmdSocket ? "hostCommand"
                                                                                                      : nullptr;
    if (!poolName)
        return;
    SocketServiceManager *pool = SocketServiceManager::pool(QString::fromLatin1(poolName));
    if (!pool)
        return;
    // A given uuid is used as it is, without a check that the phone is a sync item. With an empty
    // one, the list is taken once, so followers added during the loop do not get this command.
    const QStringList targets = uuid.isEmpty() ? syncUuidList() : QStringList{uuid};
    const QString token = UserManager::getInstance()->accesstoken;
    for (const QString &target : targets) {
        // A follower can still have a sync item after the model has lost it; it is skipped and the
        // others still get the command.
        ItemInfo *phone = PhoneManager::getInstance()->findItem(target);
        if (!phone)
            continue;
        if (socketType == CommandSocket)
            pool->addGuestCmdItem(target, token, phone->getIp(), phone->getPort(), command,
                                  CommandItem::BytesCallback(), 0);
        else
            pool->addHostCmdItem(target, token, phone->getIp(), phone->getPort(), command,
                                 CommandItem::BytesCallback(), 0);
    }
}

void SyncMultiServiceManager::pasteOnFollower(const QString &uuid)
{
    // The order of the entries matters: V has to go down and up while Ctrl is held, and Ctrl has
    // to be released last.
    for (const QByteArray &entry : SyncEntries::pasteKeyEntries())
        sendSyncData(uuid, entry);
}

// Sets the text on one phone by guest command and pastes it from the reply callback. The two steps
// use different channels, so queueing the keys right away could paste the previous clipboard
// content. The reply's bytes are not looked at. The callback runs after this method has returned,
// hence the uuid captured by value.
void SyncMultiServiceManager::pasteClipboardSingle(const QString &command)
{
    QString uuid;
    QString text;
    if (!SyncEntries::splitClipboardSingle(command, &uuid, &text)) {
        qDebug() << "wrong clipboardSingle content:" << command;
        return;
    }
    // Sorted out before the line is built, so that an empty line below can only mean a text that
    // is too long.
    if (text.isEmpty())
        return;
    const QString line = SyncEntries::clipboardServiceCommand(text);
    if (line.isEmpty()) {
        qDebug() << "clipboardSingle text refused: too long for a command line," << text.toUtf8().size() << "bytes";
        return;
    }
    ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
    if (!phone)
        return;
    // Runs on the thread that delivers the reply; it only queues entries.
    sendGuestCommand(uuid.toUtf8().constData(), phone->getIp().toUtf8().constData(), phone->getPort(),
                     line.toUtf8().constData(), false, [this, uuid](QByteArray) { pasteOnFollower(uuid); });
}

// Types are compared exactly, and a record of an unknown type is ignored. Mirrored records pass an
// empty uuid, which addresses all followers.
void SyncMultiServiceManager::slotSyncCommand(const QString &strType, const QString &strCommand)
{
    if (strType == QLatin1String("VINPUT")) {
        sendFramed(SyncEntries::inputEntry(strCommand));
    } else if (strType == QLatin1String("CLIPBOARD")) {
        sendFramed(SyncEntries::clipboardEntry(strCommand));
    } else if (strType == QLatin1String("CLIPBOARDSINGLE")) {
        pasteClipboardSingle(strCommand);
    } else if (strType == QLatin1String("GUESTCMD")) {
        mirrorCommand(QString(), CommandSocket, SyncEntries::withLineFeed(strCommand));
    } else if (strType == QLatin1String("HOSTCMD")) {
        mirrorCommand(QString(), HostCmdSocket, SyncEntries::withLineFeed(strCommand));
    } else if (strType == QLatin1String("VOLUMECHANGE")) {
        mirrorCommand(QString(), CommandSocket, SyncEntries::withLineFeed(SyncEntries::volumeKeyCommand(strCommand)));
    }
}
