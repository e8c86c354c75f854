/*
 * Holds the one account object and copies service replies into its fields. Most fields are
 * overwritten by each reply, so a missing key resets them to empty, 0 or false; the tokens, isram,
 * ramCtrl and maxPayNew have conditions of their own.
 */
#include "phone_model/UserManager.h"

#include "phone_model/ServiceJson.h"

UserManager *UserManager::getInstance()
{
    static UserManager *instance = new UserManager;
    return instance;
}

void UserManager::storeAccountInfo(const QJsonObject &data, bool withCredentials)
{
    using namespace ServiceJson;
    // A reply that leaves the tokens out keeps the login's own: emptying them
    // would end the session at its next request.
    if (withCredentials && data.contains(QLatin1String("accesstoken")))
        accesstoken = text(data, "accesstoken");
    if (withCredentials && data.contains(QLatin1String("usertoken")))
        usertoken = text(data, "usertoken");
    userstoragesize = toInt(data, "userstoragesize");
    storageEndtime = toInt64(data, "storageEndtime");
    alias = text(data, "alias");
    // The fallback reads username, which the reply does not set, so it must be stored before this
    // call.
    if (alias.isEmpty())
        alias = username;
    phonenumber = text(data, "phonenumber");
    email = text(data, "email");
    iconurl = text(data, "iconurl");
    signalUrl = text(data, "signalUrl");
    if (withCredentials)
        isram = toInt(data, "isram") == 1;
    maxConnect = toInt(data, "maxConnect");
    connectEndtime = toInt64(data, "connectEndtime");
    boundqq = toInt(data, "boundqq") != 0;
    boundwx = toInt(data, "boundwx") != 0;
    newWan = toInt(data, "newWan") != 0;
    defaultWan = toInt(data, "defaultWan");
    multilogin = toInt(data, "multilogin") != 0;
    // Missing or null keeps the earlier value, initially -1, so that "not told" stays distinct
    // from a sent "0".
    const QJsonValue ctrl = data.value(QLatin1String("ramCtrl"));
    if (!ctrl.isUndefined() && !ctrl.isNull())
        ramCtrl = toInt(data, "ramCtrl");
}

void UserManager::storeMaxPayNew(const QJsonObject &data)
{
    bool ok = false;
    // Empty text fails the conversion, so a missing key leaves the previous limit, while "0" is
    // stored.
    const int value = ServiceJson::text(data, "maxPayNew").toInt(&ok);
    if (ok)
        maxPayNew = value;
}

void UserManager::clearCredentials()
{
    username.clear();
    usertoken.clear();
    accesstoken.clear();
    alias.clear();
}
