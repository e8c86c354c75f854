#include "redeem/RedeemRequests.h"

#include "phone_model/UserManager.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiRequest.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace RedeemRequests {
namespace {
const QString kPath = QStringLiteral("/userlisence.php");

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

QStringList texts(const QJsonArray &array)
{
    QStringList out;
    for (const QJsonValue &value : array)
        out.append(value.toString());
    return out;
}
} // namespace

QStringList historyParams(int page)
{
    return commonParams(QStringLiteral("activated_record"))
        << pair("position", QString::number(page * kPageSize)) << pair("pagesize", QString::number(kPageSize));
}

QStringList checkParams(const QString &subject, const QStringList &codes)
{
    return commonParams(QStringLiteral("query_lisences_info"))
        << pair("subject", subject) << pair("lisence", codes.join(QLatin1Char('-')));
}

QString compactCodeArray(const QStringList &codes)
{
    // Through the JSON writer, so that a quote inside a code cannot end its element.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
}

QString escapedCodeArray(const QStringList &codes)
{
    QString escaped = compactCodeArray(codes);
    escaped.replace(QLatin1String("\""), QLatin1String("\\\""));
    return escaped;
}

QStringList renewPairs(const QStringList &codes, const QStringList &uuids)
{
    QStringList pairs;
    for (int i = 0; i < codes.size() && i < uuids.size(); ++i)
        pairs.append(codes.at(i) + QLatin1Char('-') + uuids.at(i));
    return pairs;
}

QByteArray activateBody(const QString &subject, const QStringList &codes, const QString &secret)
{
    const QStringList base = commonParams(QStringLiteral("activate_guest")) << pair("subject", subject);
    return signRequestParams(QStringList(base) << pair("lisence", compactCodeArray(codes)),
                             QStringList(base) << pair("lisence", escapedCodeArray(codes)), secret);
}

QByteArray activateBody(const QString &subject, const QStringList &codes)
{
    return activateBody(subject, codes, requestSignSecret());
}

QNetworkReply *post(QNetworkAccessManager *manager, const QByteArray &body)
{
    QNetworkRequest request = webApiRequest(kPath);
    request.setTransferTimeout(kTimeoutMs);
    return manager->post(request, body);
}

QNetworkReply *post(QNetworkAccessManager *manager, const QStringList &params)
{
    return post(manager, signRequestParams(params));
}

RedeemHistoryPage readHistory(const QJsonObject &reply)
{
    RedeemHistoryPage page;
    page.total = text(reply, "total").toInt();
    for (const QJsonValue &value : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject item = value.toObject();
        page.records.append({text(item, "lisence"), text(item, "guestuuid"), text(item, "subject"),
                             text(item, "duration"), text(item, "paid_time")});
    }
    return page;
}

int pageCount(int total)
{
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

QList<RedeemCheckEntry> readCheck(const QJsonArray &data)
{
    QList<RedeemCheckEntry> entries;
    for (const QJsonValue &value : data) {
        const QJsonObject item = value.toObject();
        RedeemCheckEntry entry;
        entry.code = text(item, "lisence");
        if (entry.code.isEmpty())
            continue;
        entry.module = text(item, "module");
        if (item.contains(QLatin1String("invalid")))
            entry.kind = RedeemCheckEntry::Invalid;
        else if (text(item, "activated").toInt() == 1)
            entry.kind = RedeemCheckEntry::Activated;
        entries.append(entry);
    }
    return entries;
}

QList<QStringList> readActivateResult(const QJsonObject &data)
{
    static const char *const kKeys[ResultListCount] = {"success", "nostock", "fail", "activated", "invalid"};
    QList<QStringList> lists;
    for (const char *key : kKeys)
        lists.append(texts(data.value(QLatin1String(key)).toArray()));
    return lists;
}

} // namespace RedeemRequests
