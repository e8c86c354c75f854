/*
 * Passes the tiles' preview calls on to the "syncPrev" pool and relays that pool's signals under
 * its own names. Every call looks the pool up anew through pool(), which also makes the signal
 * connections, so the calls cope with a pool that does not exist yet. Replies come back as a
 * variant list, which wrap() unpacks for the tile's callback.
 */
#include "phone_channels/PrevMultiServiceManager.h"

#include "phone_channels/SocketServiceManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include <QVariantList>

namespace {
CommandItem::VariantCallback wrap(PrevMultiServiceManager::PreviewCallback callback)
{
    // Expects the list SocketService::deliverResult() builds for a preview, uuid first and bytes
    // second; a shorter list is dropped.
    return [callback = std::move(callback)](const QVariant &reply) {
        const QVariantList list = reply.toList();
        if (list.size() < 2 || !callback)
            return;
        callback(list.at(0).toString(), list.at(1).toByteArray());
    };
}
} // namespace

PrevMultiServiceManager *PrevMultiServiceManager::getInstance()
{
    static PrevMultiServiceManager *instance = new PrevMultiServiceManager;
    return instance;
}

SocketServiceManager *PrevMultiServiceManager::pool()
{
    SocketServiceManager *current = SocketServiceManager::pool(QStringLiteral("syncPrev"));
    // Connecting again on each call would relay every signal several times. m_linked is a QPointer
    // and turns null when its pool is destroyed, so a successor is linked even at the same
    // address.
    if (current && current != m_linked) {
        m_linked = current;
        // The socket type is left out: listeners learn which phone to reconnect, not which channel
        // failed.
        connect(current, &SocketServiceManager::sig_connectFailed, this,
                [this](const QString &uuid, SocketType) { emit sig_reconnect(uuid); });
        connect(current, &SocketServiceManager::sig_socketStatusChanged, this,
                [this](const QString &uuid, SocketType type, SOCKET_CONNECT_STATUS status) {
                    emit socketStatusChanged(uuid, type, status);
                });
    }
    return current;
}

bool PrevMultiServiceManager::startPreview(const QString &uuid, int width, int height, PreviewCallback callback,
                                           const void *owner)
{
    ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
    SocketServiceManager *target = pool();
    // Checked before anything is queued, so false means that no preview item was added.
    if (!phone || !target)
        return false;
    target->addPreviewItem(uuid, UserManager::getInstance()->accesstoken, phone->getIp(), phone->getPort(), width,
                           height, owner, wrap(std::move(callback)));
    return true;
}

bool PrevMultiServiceManager::needRestartPreview(const QString &uuid, int width, int height, const void *owner)
{
    SocketServiceManager *target = pool();
    // Without a pool the answer is yes, and startPreview() then reports the failure.
    return !target || target->needNewPreview(uuid, width, height, owner);
}

void PrevMultiServiceManager::setPreviewCallback(const QString &uuid, PreviewCallback callback)
{
    // A delivery already under way may still use the old callback, since the worker copies it
    // before the call.
    if (SocketServiceManager *target = pool())
        target->replacePreviewCallback(uuid, wrap(std::move(callback)));
}

void PrevMultiServiceManager::requestPreviewFrame(const QString &uuid, int value)
{
    if (SocketServiceManager *target = pool())
        target->setPreviewPayload(uuid, value);
}

bool PrevMultiServiceManager::stopPreview(const QString &uuid)
{
    if (SocketServiceManager *target = pool())
        target->cancelItems(uuid, PreviewSocket);
    return true;
}

void PrevMultiServiceManager::stopAllPreviews()
{
    if (SocketServiceManager *target = pool())
        target->cancelItems(QString(), PreviewSocket);
}
