/*
 * Builds a fresh list on each call from the current UserManager fields and channel, so a changed
 * token shows in the next request.
 */
#include "web_api/SessionParams.h"

#include "phone_model/UserManager.h"
#include "util/SharedHelpers.h"

QStringList sessionParams(const QString &action)
{
    const UserManager *user = UserManager::getInstance();
    return {QStringLiteral("action=") + action, QStringLiteral("channel=") + getChannel(),
            QStringLiteral("username=") + user->username, QStringLiteral("accesstoken=") + user->usertoken,
            QStringLiteral("system=windows")};
}
