/*
 * Gathers the fields of the account requests as "key=value" texts and posts them signed. A dialog
 * builds its list with one of the *Params functions and hands it to postSignedForm with its own
 * network manager; the reply then comes back through that manager's finished signal. Session
 * fields are read from UserManager at the moment of the call, so a list belongs to whoever is
 * logged in then.
 */
#include "account/AccountRequests.h"

#include "phone_model/UserManager.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Joins the two as they are, with no escaping: pair("check", "1") gives "check=1".
QString pair(const char *key, const QString &value)
{
    return QLatin1String(key) + QLatin1Char('=') + value;
}
} // namespace

// Only 1 gives "qq"; 0 and any other number fall through to "wx".
QString thirdLoginTypeWord(int providerType)
{
    return providerType == 1 ? QStringLiteral("qq") : QStringLiteral("wx");
}

// Without check the key is absent rather than sent as 0. With it the list runs channel, check,
// phonenumber, system.
QStringList smsCodeParams(const QString &phoneNumber, bool check)
{
    QStringList params{pair("channel", getChannel())};
    if (check)
        params << pair("check", QStringLiteral("1"));
    params << pair("phonenumber", phoneNumber) << pair("system", QStringLiteral("windows"));
    return params;
}

// phonenumber carries the new number. The old one is not sent; it is represented by oldcode, next
// to the session's username and token.
QStringList rebindPhoneParams(const QString &oldCode, const QString &newPhone, const QString &newCode,
                              const QString &thirdLoginType)
{
    const UserManager *user = UserManager::getInstance();
    QStringList params{pair("accesstoken", user->usertoken), pair("action", QStringLiteral("rebindphone")),
                       pair("channel", getChannel()),        pair("oldcode", oldCode),
                       pair("phonenumber", newPhone),        pair("smscode", newCode),
                       pair("system", QStringLiteral("windows"))};
    if (!thirdLoginType.isEmpty())
        params << pair("thirdlogintype", thirdLoginType);
    params << pair("username", user->username);
    return params;
}

// No phone number goes along: the request names the account by username and token, and smscode is
// its only typed value.
QStringList destroyAccountParams(const QString &smsCode)
{
    const UserManager *user = UserManager::getInstance();
    return {pair("accesstoken", user->usertoken), pair("action", QStringLiteral("destroyaccount")),
            pair("channel", getChannel()),        pair("smscode", smsCode),
            pair("system", QStringLiteral("windows")), pair("username", user->username)};
}

QStringList unbindThirdPartyParams(const QString &smsCode, int providerType)
{
    const UserManager *user = UserManager::getInstance();
    return {pair("action", QStringLiteral("unbindthirdparty")),
            pair("smscode", smsCode),
            pair("username", user->username),
            pair("accesstoken", user->usertoken),
            pair("system", QStringLiteral("windows")),
            pair("channel", getChannel()),
            pair("thirdlogintype", thirdLoginTypeWord(providerType))};
}

// Here accesstoken is the provider's token and nothing is read from UserManager, because no
// account session is needed for this request. In bindThirdPartyParams the same key holds the
// account's own token, so the two lists can't be merged by key.
QStringList thirdPartyLoginParams(const QString &typeWord, const QString &providerToken, const QString &openid,
                                  const QString &phoneNumber, const QString &smsCode, const QString &bdVid,
                                  const QString &lastToken)
{
    QStringList params{pair("action", QStringLiteral("thirdpartylogin")),
                       pair("thirdlogintype", typeWord),
                       pair("accesstoken", providerToken),
                       pair("openid", openid),
                       pair("channel", getChannel()),
                       pair("phonenumber", phoneNumber),
                       pair("smscode", smsCode),
                       pair("system", QStringLiteral("windows")),
                       pair("bd_vid", bdVid)};
    if (!lastToken.isEmpty())
        params << pair("lasttoken", lastToken);
    return params;
}

// Runs within a logged-in session, so accesstoken and username are the account's, and the
// provider's token moves to thirdaccesstoken.
QStringList bindThirdPartyParams(const QString &typeWord, const QString &providerToken, const QString &openid,
                                 const QString &phoneNumber, const QString &smsCode)
{
    const UserManager *user = UserManager::getInstance();
    return {pair("action", QStringLiteral("bindthirdparty")),
            pair("thirdlogintype", typeWord),
            pair("thirdaccesstoken", providerToken),
            pair("openid", openid),
            pair("channel", getChannel()),
            pair("phonenumber", phoneNumber),
            pair("smscode", smsCode),
            pair("system", QStringLiteral("windows")),
            pair("username", user->username),
            pair("accesstoken", user->usertoken)};
}

// The dialogs ignore the returned reply and take it from the manager's finished signal, which also
// fires when the timeout aborts the transfer. Whoever handles that signal has to delete the reply;
// readAccountReply does so.
QNetworkReply *postSignedForm(QNetworkAccessManager *manager, const QString &path, const QStringList &params,
                              int timeoutMs)
{
    QNetworkRequest request = webApiRequest(path);
    request.setTransferTimeout(timeoutMs);
    return manager->post(request, signRequestParams(params));
}
