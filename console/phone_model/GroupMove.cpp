/*
 * Applies the move to the local model phone by phone, then sends a single request that carries all
 * uuids joined by "-".
 */
#include "phone_model/GroupMove.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/RemoteListRefresh.h"
#include "web_api/ModifyGuestService.h"

void movePhonesToGroup(const QStringList &uuids, const QString &groupId)
{
    PhoneManager *model = PhoneManager::getInstance();
    for (const QString &uuid : uuids) {
        model->movePhoneToGroup(uuid, groupId);
        // Deselecting ignores the second argument, so the model's current phone stays.
        if (ItemInfo *item = model->findItem(uuid))
            item->setSelected(false, true);
    }
    ModifyGuestService::getInstance()->addRequest(
        QStringLiteral("modifygroupname"), uuids.join(QLatin1Char('-')), QStringLiteral("groupid"), groupId,
        RemoteListRefresh::afterReply);
}
