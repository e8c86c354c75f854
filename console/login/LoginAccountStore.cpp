/*
 * Records a login in the preferences, the UserManager record and the current-account row, and
 * reads tokens back from that row. Both store functions run storeCredentials first and then
 * rewrite their own row. An update takes a full set of columns, so each writer first reads
 * whatever it has to preserve. Main and child accounts have separate rows but share the
 * preferences and the user record.
 */
#include "login/LoginAccountStore.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "storage/ConfigDBManager.h"

namespace {
QString text(const QJsonObject &data, const char *key)
{
    // A missing key reads as empty, so a reply without a token replaces the earlier token with an
    // empty one.
    return data.value(QLatin1String(key)).toString();
}

void storeCredentials(const QJsonObject &data, bool autoLogin, int loginType)
{
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::autologin, autoLogin);
    // autologin is a single flag for both kinds of account; this value tells the login pages which
    // of them it belongs to.
    config->setRodeConfig(ConfigKeys::Preference::lastlogintype, loginType);
    UserManager *user = UserManager::getInstance();
    user->username = text(data, "username");
    user->usertoken = text(data, "usertoken");
    user->accesstoken = text(data, "accesstoken");
}
} // namespace

namespace LoginAccountStore {
QString currentUserToken()
{
    QString token;
    ConfigDBManager::getConfigManager()->getCurrentUserInfo(nullptr, nullptr, nullptr, &token, nullptr);
    return token;
}

QString currentChildToken()
{
    QString token;
    ConfigDBManager::getConfigManager()->getCurrentChildInfo(nullptr, nullptr, nullptr, &token, nullptr);
    return token;
}

void setCurrentUserSave(bool save)
{
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    QString phone, username, password, token;
    // The old save flag is not fetched, as the new one replaces it. The other four values have to
    // be handed back unchanged, or the update would blank them.
    db->getCurrentUserInfo(&phone, &username, &password, &token, nullptr);
    db->updateCurrentUserInfo(phone, username, password, token, save);
}

void setCurrentChildSave(bool save)
{
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    QString username, childuuid, password, token;
    db->getCurrentChildInfo(&username, &childuuid, &password, &token, nullptr);
    db->updateCurrentChildInfo(username, childuuid, password, token, save);
}

void storeMainLogin(const QString &phone, const QJsonObject &data, bool autoLogin)
{
    storeCredentials(data, autoLogin, 0);
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    bool save = false;
    // Read before the update overwrites it. For a child login the flag comes from
    // setCurrentChildSave, which the page calls before it sends the request.
    db->getCurrentUserInfo(nullptr, nullptr, nullptr, nullptr, &save);
    db->updateCurrentUserInfo(phone, text(data, "username"), text(data, "usertoken"), text(data, "accesstoken"),
                              save);
}

void storeChildLogin(const QString &name, const QJsonObject &data, bool autoLogin)
{
    storeCredentials(data, autoLogin, 1);
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    bool save = false;
    db->getCurrentChildInfo(nullptr, nullptr, nullptr, nullptr, &save);
    // The name given at login goes into the username column, and the reply's username into the
    // childuuid column.
    db->updateCurrentChildInfo(name, text(data, "username"), text(data, "usertoken"), text(data, "accesstoken"),
                               save);
}
} // namespace LoginAccountStore
