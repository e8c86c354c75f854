/*
 * Builds the parameter lists of the lending calls, posts them signed and turns the JSON replies
 * into items, id lists and sorted results. Every request list starts from sessionParams with the
 * action's name and gains its own "key=value" strings; post then signs the list and hands back the
 * pending reply. The readers work on an already parsed data object and know nothing of the request
 * that led to it. The CSV functions at the end only format text. Nothing is kept between calls.
 */
#include "lending/AuthorizationRequests.h"

#include "web_api/RequestSigner.h"
#include "web_api/SessionParams.h"
#include "web_api/WebApiRequest.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace AuthorizationRequests {
namespace {
const QString kLendingPath = QStringLiteral("/authorize.php");

QString lendingParam(const char *key, const QString &value)
{
    // The value is joined as it stands, so an empty one gives "key=" and the key is still present.
    return QLatin1String(key) + QLatin1Char('=') + value;
}

QString lendingText(const QJsonObject &object, const char *key)
{
    // A missing key or a value that is not a JSON string reads as empty, which is why the number
    // fields of an item are expected as strings.
    return object.value(QLatin1String(key)).toString();
}

AuthorizationItem readLending(const QJsonObject &object)
{
    AuthorizationItem item;
    item.guestuuid = lendingText(object, "guestuuid");
    item.nametag = lendingText(object, "nametag");
    item.authuser = lendingText(object, "authuser");
    item.authcode = lendingText(object, "authcode");
    // Derived, not read: an item without a code counts as lent by account, so "" gives 1 and "abc"
    // gives 0.
    item.byAccount = item.authcode.isEmpty() ? 1 : 0;
    item.authority = lendingText(object, "authority").toInt();
    item.expiretime = lendingText(object, "expiretime").toLongLong();
    item.status = lendingText(object, "status").toInt();
    return item;
}

QList<AuthorizationItem> readLendings(const QJsonArray &array)
{
    QList<AuthorizationItem> items;
    // An element that is no object still yields an item with blank fields, so the list keeps the
    // array's length and order.
    for (const QJsonValue &value : array)
        items.append(readLending(value.toObject()));
    return items;
}
} // namespace

QString expireDays(const QString &typed)
{
    // Parsing and printing again normalises the text: "007" becomes "7", while "12x" or a number
    // beyond 64 bits becomes "0". A minus sign survives, so "-3" stays "-3".
    return QString::number(typed.toLongLong(nullptr, 10));
}

QStringList authorizeParams(const QStringList &uuids, bool toAccount, const QString &authorizedUser,
                            const QString &daysText)
{
    // Several ids share one value, so a and b go out as "guestuuid=a-b". The key authorized_user
    // is present in both modes and is empty in authcode mode; authority is fixed at 1.
    return sessionParams(QStringLiteral("authorize"))
        << lendingParam("guestuuid", uuids.join(QLatin1Char('-')))
        << lendingParam("authorize_type", toAccount ? QStringLiteral("account") : QStringLiteral("authcode"))
        << lendingParam("authorized_user", toAccount ? authorizedUser : QString()) << lendingParam("authority", QStringLiteral("1"))
        << lendingParam("expire_time", expireDays(daysText));
}

QStringList authListParams()
{
    return sessionParams(QStringLiteral("authList"));
}

QStringList acceptParams(const QString &guestuuid)
{
    return sessionParams(QStringLiteral("accept")) << lendingParam("guestuuid", guestuuid);
}

QStringList refuseParams(const QStringList &uuids)
{
    return sessionParams(QStringLiteral("refuse")) << lendingParam("guestuuid", uuids.join(QLatin1Char('-')));
}

QStringList revertParams(const QStringList &uuids)
{
    return sessionParams(QStringLiteral("revert")) << lendingParam("guestuuid", uuids.join(QLatin1Char('-')));
}

QString authCodeValue(const QString &typedCodes)
{
    // Trimming comes first, so a final line break leaves no "-" at the end. "\r\n" has to be
    // replaced before the single "\r", or each Windows line break would turn into two separators.
    // "A1\r\nB2\n" is trimmed to "A1\r\nB2", becomes "A1\nB2" and ends as "A1-B2". A blank line
    // between two codes gives "--".
    QString codes = typedCodes.trimmed();
    codes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    codes.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    codes.replace(QLatin1Char('\n'), QLatin1Char('-'));
    return codes;
}

QStringList activationCodeParams(const QString &typedCodes)
{
    return sessionParams(QStringLiteral("activationCode")) << lendingParam("auth_code", authCodeValue(typedCodes));
}

QNetworkReply *post(QNetworkAccessManager *manager, const QStringList &params)
{
    QNetworkRequest request = webApiRequest(kLendingPath);
    // A transfer on which nothing moves for this long is aborted, and the reply then finishes with
    // an error.
    request.setTransferTimeout(kTimeoutMs);
    // The reply is returned unfinished; the caller waits for it and releases it with deleteLater.
    return manager->post(request, signRequestParams(params));
}

AuthLists readAuthList(const QJsonObject &data)
{
    // The braces fill AuthLists in field order, "authing" into lentOut and "authed" into borrowed,
    // so reordering the struct would swap the lists. A missing key gives an empty list.
    return {readLendings(data.value(QLatin1String("authing")).toArray()),
            readLendings(data.value(QLatin1String("authed")).toArray())};
}

QStringList readAuthorizeIds(const QJsonObject &data, const char *key)
{
    QStringList ids;
    // An entry without an id adds an empty string and is not skipped.
    for (const QJsonValue &value : data.value(QLatin1String(key)).toArray())
        ids.append(lendingText(value.toObject(), "guestuuid"));
    return ids;
}

QList<AuthCodeResult> readActivationResults(const QJsonObject &data)
{
    QList<AuthCodeResult> results;
    // Successes are plain strings and get status 0; failures are objects with their own code and
    // numeric status.
    for (const QJsonValue &value : data.value(QLatin1String("success")).toArray())
        results.append({value.toString(), 0});
    for (const QJsonValue &value : data.value(QLatin1String("fail")).toArray()) {
        const QJsonObject failure = value.toObject();
        results.append({lendingText(failure, "code"), failure.value(QLatin1String("status")).toInt(0)});
    }
    // Stability keeps a success ahead of a failure whose code differs only in case: success "b1"
    // with failures "A2" and "B1" gives A2, b1, B1.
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
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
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
