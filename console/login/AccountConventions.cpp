/*
 * Holds the steps that account requests share: the salted password hash, the masked number, the
 * parameter lists and the signed POST. sendSmsCodeRequest shows the whole path, from a parameter
 * list through postAccountRequest to a pending reply. The salt, channel and user record are read
 * anew on each call, so nothing is cached here.
 */
#include "login/AccountConventions.h"

#include "phone_model/UserManager.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "util/AccountNameMask.h"
#include "util/Md5.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

QString accountPasswordSalt()
{
    const QString configured =
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Security::password_salt).toString();
    // A key that is present but blank also falls back to the default, since hashes made with
    // different salts do not match.
    return configured.isEmpty() ? ConfigKeys::Security::password_salt.defaultValue().toString() : configured;
}

QString hashAccountPassword(const QString &password)
{
    return hashAccountPassword(password, accountPasswordSalt());
}

QString hashAccountPassword(const QString &password, const QString &salt)
{
    // The order is part of the rule: with the salt in front, the same password would give another
    // hash.
    return getMd5(password + salt);
}

QString maskPhoneNumber(const QString &phone)
{
    if (phone.isEmpty())
        return phone;
    return maskedPhoneNumber(phone);
}

QStringList smsCodeRequestParams(const QString &number, bool mustExist)
{
    QStringList params{QStringLiteral("channel=") + getChannel(), QStringLiteral("phonenumber=") + number,
                       QStringLiteral("system=windows")};
    // When the number need not exist, the key is left out and not sent as 0.
    if (mustExist)
        params << QStringLiteral("check=1");
    return params;
}

QStringList sessionRequestParams(const QString &action)
{
    // The record is read when the list is built, so a list made before a login carries the earlier
    // name and token. The record has an accesstoken field as well, but the value sent is
    // usertoken.
    const UserManager *user = UserManager::getInstance();
    return QStringList{QStringLiteral("action=") + action, QStringLiteral("channel=") + getChannel(),
                       QStringLiteral("username=") + user->username, QStringLiteral("accesstoken=") + user->usertoken,
                       QStringLiteral("system=windows")};
}

QNetworkReply *postAccountRequest(QNetworkAccessManager *manager, const QString &path, const QStringList &params)
{
    QNetworkRequest request = webApiRequest(path);
    request.setTransferTimeout(AccountConventions::kRequestTimeoutMs);
    return manager->post(request, signRequestParams(params));
}

QNetworkReply *sendSmsCodeRequest(QNetworkAccessManager *manager, const QString &number, bool mustExist)
{
    return postAccountRequest(manager, QStringLiteral("/sendsms.php"), smsCodeRequestParams(number, mustExist));
}
