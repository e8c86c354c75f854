/*
 * Answers questions about the account, the running synchronisation and a single phone by reading
 * the managers and the phone record at each call, so callers see the current state and nothing is
 * cached.
 */
#include "phone_page/PhoneListRules.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/UserManager.h"
#include "windowlink/SynchronizerManager.h"

namespace PhoneListRules {

bool actionsAllowed()
{
    const UserManager *user = UserManager::getInstance();
    // ramCtrl matters only when isram is set; any non-zero value then allows the actions.
    return !user->isram || user->ramCtrl != 0;
}

QStringList syncLeaders()
{
    return SynchronizerManager::getInstance()->leaderUuids();
}

bool synchronisationRuns()
{
    return !syncLeaders().isEmpty();
}

bool isBlocked(const ItemInfo *item)
{
    return item->isAbnormal() || item->isInAssistance() || item->isNoClick();
}

} // namespace PhoneListRules
