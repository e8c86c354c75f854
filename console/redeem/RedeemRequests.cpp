/*
 * Builds the parameters of the redeem requests, signs and posts them, and turns the replies into
 * plain records. A parameter builder extends the session parameters, and post signs that list and
 * sends it. The exchange instead signs in activateBody, because its signed text differs from its
 * sent text, and uses the post that takes finished bytes. The readers report no errors: a missing
 * or mistyped field becomes an empty value.
 */
#include "redeem/RedeemRequests.h"

#include "web_api/RequestSigner.h"
#include "web_api/SessionParams.h"
#include "web_api/WebApiRequest.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace RedeemRequests {
namespace {
const QString kRedeemPath = QStringLiteral("/userlisence.php");

QString redeemParam(const char *key, const QString &value)
{
    return QLatin1String(key) + QLatin1Char('=') + value;
}

QString redeemText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// Accepts a JSON boolean, number or string. The text comparison is case-sensitive, and a missing
// key ends up as empty text, which reads as false.
bool redeemFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    return value.toString() == QLatin1String("1") || value.toString() == QLatin1String("true");
}

QStringList redeemTexts(const QJsonArray &array)
{
    QStringList out;
    for (const QJsonValue &value : array)
        out.append(value.toString());
    return out;
}
} // namespace

QStringList historyParams(int page)
{
    // The position is a record offset and pages count from zero: page 2 with 8 records a page asks
    // for position 16.
    return sessionParams(QStringLiteral("activated_record"))
        << redeemParam("position", QString::number(page * kPageSize)) << redeemParam("pagesize", QString::number(kPageSize));
}

QStringList checkParams(const QString &subject, const QStringList &codes)
{
    return sessionParams(QStringLiteral("query_lisences_info"))
        << redeemParam("subject", subject) << redeemParam("lisence", codes.join(QLatin1Char('-')));
}

QString compactCodeArray(const QStringList &codes)
{
    // Through the JSON writer, so that a quote inside a code cannot end its element.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
}

QString escapedCodeArray(const QStringList &codes)
{
    QString escaped = compactCodeArray(codes);
    // The array ["A"] becomes [\"A\"]; backslashes already in the text are not doubled.
    escaped.replace(QLatin1String("\""), QLatin1String("\\\""));
    return escaped;
}

QStringList renewPairs(const QStringList &codes, const QStringList &uuids)
{
    QStringList pairs;
    // Stops at the shorter list, so three codes with two uuids give two pairs and the third code
    // is left out.
    for (int i = 0; i < codes.size() && i < uuids.size(); ++i)
        pairs.append(codes.at(i) + QLatin1Char('-') + uuids.at(i));
    return pairs;
}

QByteArray activateBody(const QString &subject, const QStringList &codes, const QString &secret)
{
    // The session parameters are fetched once and copied into both lists, so the sent and the
    // signed parameters differ only in lisence.
    const QStringList base = sessionParams(QStringLiteral("activate_guest")) << redeemParam("subject", subject);
    return signRequestParams(QStringList(base) << redeemParam("lisence", compactCodeArray(codes)),
                             QStringList(base) << redeemParam("lisence", escapedCodeArray(codes)), secret);
}

QByteArray activateBody(const QString &subject, const QStringList &codes)
{
    return activateBody(subject, codes, requestSignSecret());
}

QNetworkReply *post(QNetworkAccessManager *manager, const QByteArray &body)
{
    QNetworkRequest request = webApiRequest(kRedeemPath);
    // A stalled transfer is aborted after this time, so the reply still finishes, with an error.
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
    page.total = redeemText(reply, "total").toInt();
    for (const QJsonValue &value : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject item = value.toObject();
        page.records.append({redeemText(item, "lisence"), redeemText(item, "guestuuid"), redeemText(item, "subject"),
                             redeemText(item, "duration"), redeemText(item, "paid_time")});
    }
    return page;
}

int pageCount(int total)
{
    // Rounds up, so a partly filled page counts: 16 records give 23 / 8 = 2 pages, 17 give 24 / 8
    // = 3.
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

QList<RedeemCheckEntry> readCheck(const QJsonArray &data)
{
    QList<RedeemCheckEntry> entries;
    for (const QJsonValue &value : data) {
        const QJsonObject item = value.toObject();
        RedeemCheckEntry entry;
        entry.code = redeemText(item, "lisence");
        if (entry.code.isEmpty())
            continue;
        entry.module = redeemText(item, "module");
        // Either field can mark expiry, and the word is matched in any letter case. Expiry is
        // tested before activation below, so a code both expired and activated becomes Invalid.
        entry.expired = redeemFlag(item.value(QLatin1String("expired")))
            || item.value(QLatin1String("invalid")).toString().compare(QLatin1String("expired"), Qt::CaseInsensitive) == 0;
        // A code the service calls expired is not usable, "invalid" or not.
        if (item.contains(QLatin1String("invalid")) || entry.expired)
            entry.kind = RedeemCheckEntry::Invalid;
        else if (redeemText(item, "activated").toInt() == 1)
            entry.kind = RedeemCheckEntry::Activated;
        entries.append(entry);
    }
    return entries;
}

QList<QStringList> readActivateResult(const QJsonObject &data)
{
    // The keys must stay in the order of ResultList, since callers index the result by that enum.
    // A key absent from the reply still adds an empty list, which keeps the later positions right.
    static const char *const kKeys[ResultListCount] = {"success", "nostock", "fail", "activated", "invalid"};
    QList<QStringList> lists;
    for (const char *key : kKeys)
        lists.append(redeemTexts(data.value(QLatin1String(key)).toArray()));
    return lists;
}

} // namespace RedeemRequests
