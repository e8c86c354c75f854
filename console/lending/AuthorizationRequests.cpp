#include "lending/AuthorizationRequests.h"

#include "phone_model/UserManager.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiRequest.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace AuthorizationRequests {
namespace {
const QString kPath = QStringLiteral("/authorize.php");

QString pair(const char *key, const QString &value)
{
    return QLatin1String(key) + QLatin1Char('=') + value;
}

QStringList commonParams(const QString &action)
{
    const UserManager *user = UserManager::getInstance();
    return {pair("action", action), pair("channel", getChannel()), pair("username", user->username),
            pair("accesstoken", user->usertoken), pair("system", QStringLiteral("windows"))};
}

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

AuthorizationItem readItem(const QJsonObject &object)
{
    AuthorizationItem item;
    item.guestuuid = text(object, "guestuuid");
    item.nametag = text(object, "nametag");
    item.authuser = text(object, "authuser");
    item.authcode = text(object, "authcode");
    item.byAccount = item.authcode.isEmpty() ? 1 : 0;
    item.authority = text(object, "authority").toInt();
    item.expiretime = text(object, "expiretime").toLongLong();
    item.status = text(object, "status").toInt();
    return item;
}

QList<AuthorizationItem> readItems(const QJsonArray &array)
{
    QList<AuthorizationItem> items;
    for (const QJsonValue &value : array)
        items.append(readItem(value.toObject()));
    return items;
}
} // namespace

QString expireDays(const QString &typed)
{
    return QString::number(typed.toLongLong(nullptr, 10));
}

QStringList authorizeParams(const QStringList &uuids, bool toAccount, const QString &authorizedUser,
                            const QString &daysText)
{
    return commonParams(QStringLiteral("authorize"))
        << pair("guestuuid", uuids.join(QLatin1Char('-')))
        << pair("authorize_type", toAccount ? QStringLiteral("account") : QStringLiteral("authcode"))
        << pair("authorized_user", toAccount ? authorizedUser : QString()) << pair("authority", QStringLiteral("1"))
        << pair("expire_time", expireDays(daysText));
}

QStringList authListParams()
{
    return commonParams(QStringLiteral("authList"));
}

QStringList acceptParams(const QString &guestuuid)
{
    return commonParams(QStringLiteral("accept")) << pair("guestuuid", guestuuid);
}

QStringList refuseParams(const QStringList &uuids)
{
    return commonParams(QStringLiteral("refuse")) << pair("guestuuid", uuids.join(QLatin1Char('-')));
}

QStringList revertParams(const QStringList &uuids)
{
    return commonParams(QStringLiteral("revert")) << pair("guestuuid", uuids.join(QLatin1Char('-')));
}

QString authCodeValue(const QString &typedCodes)
{
    QString codes = typedCodes.trimmed();
    codes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    codes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    codes.replace(QLatin1Char('\n'), QLatin1Char('-'));
    return codes;
}

QStringList activationCodeParams(const QString &typedCodes)
{
    return commonParams(QStringLiteral("activationCode")) << pair("auth_code", authCodeValue(typedCodes));
}

QNetworkReply *post(QNetworkAccessManager *manager, const QStringList &params)
{
    QNetworkRequest request = webApiRequest(kPath);
    request.setTransferTimeout(kTimeoutMs);
    return manager->post(request, signRequestParams(params));
}

AuthLists readAuthList(const QJsonObject &data)
{
    return {readItems(data.value(QLatin1String("authing")).toArray()),
            readItems(data.value(QLatin1String("authed")).toArray())};
}

QStringList readAuthorizeIds(const QJsonObject &data, const char *key)
{
    QStringList ids;
    for (const QJsonValue &value : data.value(QLatin1String(key)).toArray())
        ids.append(text(value.toObject(), "guestuuid"));
    return ids;
}

QList<AuthCodeResult> readActivationResults(const QJsonObject &data)
{
    QList<AuthCodeResult> results;
    for (const QJsonValue &value : data.value(QLatin1String("success")).toArray())
        results.append({value.toString(), 0});
    for (const QJsonValue &value : data.value(QLatin1String("fail")).toArray()) {
        const QJsonObject failure = value.toObject();
        results.append({text(failure, "code"), failure.value(QLatin1String("status")).toInt(0)});
    }
    std::stable_sort(results.begin(), results.end(), [](const AuthCodeResult &a, const AuthCodeResult &b) {
        return a.code.toLower() < b.code.toLower();
    });
    return results;
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &field : fields)
        out.append(csvField(field));
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace AuthorizationRequests
