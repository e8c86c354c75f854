/*
 * Turns shop choices into the "key=value" texts of price requests and orders, and turns the
 * replies into records or refusal texts. Price builders return an unsorted list that the caller
 * joins, except the guest query, while order builders return the finished text, sorted by
 * joinSorted(). Apart from the guest query, each request takes the account from UserManager at the
 * moment it is built, so it has to be built anew after a change of login. Replies pass through
 * readPriceReply() or readAveragePrices(), and orderSubject() reads an order's text back to
 * describe it in the log.
 */
#include "shop/ShopOrderParams.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/LentPhones.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "util/SharedHelpers.h"
#include "web_api/WebApiReply.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

namespace ShopOrderParams {

namespace {
// The value goes in unescaped, so it must not hold an '&': orderSubject() splits the text at each
// one.
QString pair(const char *key, const QString &value)
{
    return QLatin1String(key) + QLatin1Char('=') + value;
}

// Includes the access token, so a text built from this belongs in a request and not in the log;
// orderSubject() gives a summary without it.
QStringList accountParams()
{
    const UserManager *user = UserManager::getInstance();
    return {pair("channel", getChannel()), pair("username", user->username), pair("accesstoken", user->usertoken),
            pair("system", QStringLiteral("windows"))};
}

QString refusedPrice(const QString &answer)
{
    return QCoreApplication::translate("ShopOrderParams", "Lb_PriceRefused").arg(answer);
}

// Only a JSON string counts. A number, a null or a missing key gives an empty text, so a price
// sent as 12.5 without quotes reads as empty.
QString text(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}
} // namespace

// Takes a copy, so the caller's list keeps its order. Whole items are compared: "count=2",
// "amount=5" and "action=renew" become "action=renew&amount=5&count=2".
QString joinSorted(QStringList params)
{
    std::sort(params.begin(), params.end());
    return params.join(QLatin1Char('&'));
}

// Carries no count, unlike windowCountOrderParams(), so the price asked for does not depend on how
// many windows are wanted.
QStringList windowCountPriceParams(const ShopOption &option)
{
    return QStringList{pair("action", QStringLiteral("maxconnect")), pair("productid", option.productId),
                       pair("duration", option.duration)}
        + accountParams();
}

QString windowCountOrderParams(const ShopOption &option, int count, const QString &amount, const PayFields &pay)
{
    return joinSorted(QStringList{pair("action", QStringLiteral("maxconnect")), pair("appid", pay.appId),
                                  pair("productid", option.productId), pair("paytype", pay.payType),
                                  pair("count", QString::number(count)), pair("duration", option.duration),
                                  pair("amount", amount), pair("trade_type", pay.tradeType)}
                      + accountParams());
}

QStringList buyNewPriceParams(const ShopOption &option, int count)
{
    return QStringList{pair("action", QStringLiteral("buynew")), pair("productid", option.productId),
                       pair("count", QString::number(count)), pair("duration", option.duration)}
        + accountParams();
}

QString buyNewGuestPriceQuery(const ShopOption &option, int count)
{
    // Catalogue texts are encoded so that none can add or change a query item.
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // All four values go in with one arg() call. Chained calls would take the percent signs of an
    // encoded value for place markers, such as the "%26" that stands for an '&'.
    return QStringLiteral("action=calc_product_package&channel=%1&count=%2&duration=%3&productid=%4&system=windows")
        .arg(encoded(getChannel()), QString::number(count), encoded(option.duration), encoded(option.productId));
}

// The count is not checked here; buyCountRefusal() is the check for a typed one.
QString buyNewOrderParams(const ShopOption &option, int count, const QString &amount, const PayFields &pay)
{
    return joinSorted(QStringList{pair("action", QStringLiteral("buynew")), pair("appid", pay.appId),
                                  pair("productid", option.productId), pair("paytype", pay.payType),
                                  pair("count", QString::number(count)), pair("duration", option.duration),
                                  pair("amount", amount), pair("trade_type", pay.tradeType)}
                      + accountParams());
}

QString buyCountRefusal(const QString &countText, int limit)
{
    bool ok = false;
    // Empty text, letters and numbers too large for an int leave ok false and are refused like a
    // number out of range. With a limit of 10, "1" and "10" pass while "0" and "11" do not.
    const int count = countText.toInt(&ok);
    if (ok && count >= 1 && count <= limit)
        return QString();
    return QCoreApplication::translate("ShopOrderParams", "Lb_BuyCountRange").arg(limit);
}

// The uuids are joined with '-', and orderSubject() splits them at the same character, so a uuid
// must not contain one itself.
QStringList renewPriceParams(const QStringList &uuids, const ShopOption &option)
{
    return QStringList{pair("action", QStringLiteral("renew")), pair("productid", option.productId),
                       pair("guestuuid", uuids.join(QLatin1Char('-'))), pair("duration", option.duration)}
        + accountParams();
}

QString renewOrderParams(const QStringList &uuids, const ShopOption &option, const QString &amount,
                         const PayFields &pay)
{
    // Building on the price parameters keeps the phones, product and duration of the order the
    // same as those priced. The count is the number of uuids, and the place of the added items
    // does not matter because joinSorted() orders them.
    return joinSorted(renewPriceParams(uuids, option)
                      + QStringList{pair("appid", pay.appId), pair("paytype", pay.payType),
                                    pair("count", QString::number(uuids.size())), pair("amount", amount),
                                    pair("trade_type", pay.tradeType)});
}

QStringList upgradePriceParams(const QStringList &uuids, const QString &productId)
{
    QStringList params{pair("action", QStringLiteral("upgrade")), pair("guestuuid", uuids.join(QLatin1Char('-')))};
    // An empty id leaves the key out altogether instead of sending it without a value.
    if (!productId.isEmpty())
        params << pair("productid", productId);
    return params + accountParams();
}

QString upgradeOrderParams(const QStringList &uuids, const QString &productId, const QString &amount, int restore,
                           const PayFields &pay)
{
    // The empty id keeps upgradePriceParams() from adding a productid, so that the one appended
    // next is the only one in the order.
    QStringList params = upgradePriceParams(uuids, QString());
    params << pair("productid", productId) << pair("appid", pay.appId) << pair("paytype", pay.payType)
           << pair("trade_type", pay.tradeType) << pair("count", QString::number(uuids.size()))
           << pair("amount", amount) << pair("restore", QString::number(restore));
    return joinSorted(params);
}

PriceReply readPriceReply(const QByteArray &body, PaymentDetailInfo *info, int *rc)
{
    *info = PaymentDetailInfo();
    const WebApiReply reply = WebApiReply::parse(body);
    // Set before the early returns, so the caller gets a code for every outcome; a body that is no
    // JSON object counts as kMissingRc.
    if (rc)
        *rc = reply.isObject() ? reply.rc() : WebApiReply::kMissingRc;
    if (!reply.isObject()) {
        info->refusal = refusedPrice(errorCodeText(WebApiReply::kMissingRc));
        return PriceReply::NotJson;
    }
    if (!reply.isSuccess()) {
        // Without an rc there is no code to offer to checkSessionError(), and the refusal is
        // written directly. When that function returns true the refusal stays empty, so a caller
        // must be ready for Refused without a text.
        if (!reply.hasRc() || !checkSessionError(reply.rc()))
            info->refusal = refusedPrice(errorCodeText(reply.rc()));
        return PriceReply::Refused;
    }
    *info = PaymentDetailInfo::fromReplyData(reply.data());
    return PriceReply::Priced;
}

QString lentRenewalRefusal(const QStringList &lentNames)
{
    // The number of names is passed as the plural count, which lets a translation word one phone
    // and several differently.
    return QCoreApplication::translate("ShopOrderParams", "Lb_PriceRefusedLent", nullptr, lentNames.size())
        .arg(LentPhones::joined(lentNames));
}

QString renewalRefusalLogLine(int rc, const QStringList &lentNames)
{
    QString line = QStringLiteral("renewal price refused (rc %1)").arg(rc);
    if (!lentNames.isEmpty())
        line += QStringLiteral(": lent to this account by another: ") + LentPhones::joined(lentNames);
    return line;
}

PaymentDetailInfo unansweredPrice()
{
    PaymentDetailInfo info;
    info.refusal = QCoreApplication::translate("ShopOrderParams", "Lb_PriceNoAnswer");
    return info;
}

// For example, "action=buynew&count=2" gives "2 new phones" and "action=maxconnect&count=1" gives
// "1 more phone window". Other actions are described by the phones in guestuuid.
QString orderSubject(const QByteArray &orderForm)
{
    QHash<QString, QString> values;
    for (const QString &item : QString::fromUtf8(orderForm).split(QLatin1Char('&'))) {
        const int equals = item.indexOf(QLatin1Char('='));
        // Items without '=' or without a key are skipped. The split is at the first '=', so a
        // value may contain more of them, and for a repeated key the last value wins.
        if (equals > 0)
            values.insert(item.left(equals), item.mid(equals + 1));
    }
    const QString action = values.value(QStringLiteral("action"));
    const QString count = values.value(QStringLiteral("count"));
    const QString plural = count == QLatin1String("1") ? QString() : QStringLiteral("s");
    if (action == QLatin1String("buynew"))
        return QStringLiteral("%1 new phone%2").arg(count, plural);
    if (action == QLatin1String("maxconnect"))
        return QStringLiteral("%1 more phone window%2").arg(count, plural);
    QStringList phones;
    for (const QString &uuid : values.value(QStringLiteral("guestuuid")).split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
        // A phone that the manager does not find, or that has no name, is listed by its uuid
        // alone.
        phones << (phone && !phone->nametag.isEmpty() ? QStringLiteral("%1 (%2)").arg(phone->nametag, uuid) : uuid);
    }
    // An action other than these two is shown as it was sent, so the log line still says what was
    // ordered.
    const QString what = action == QLatin1String("renew") ? QStringLiteral("the renewal of ")
        : action == QLatin1String("upgrade")              ? QStringLiteral("the upgrade of ")
                                                          : action + QLatin1Char(' ');
    return what + LentPhones::joined(phones);
}

QString orderRefusalLogLine(const QString &subject, int rc)
{
    return QStringLiteral("order refused for %1: %2 (rc %3)").arg(subject, errorCodeText(rc)).arg(rc);
}

QList<AveragePrice> readAveragePrices(const QJsonValue &data)
{
    QList<AveragePrice> prices;
    // Data that is no object, or has no "package" array, yields an empty list rather than an
    // error. The entries keep the order of the reply.
    for (const QJsonValue &value : data.toObject().value(QLatin1String("package")).toArray()) {
        const QJsonObject package = value.toObject();
        // Filled by position, so the order must match the fields of AveragePrice: product id,
        // average price, notice.
        prices.append({text(package, "productid"), text(package, "avg_price"), text(package, "notice")});
    }
    return prices;
}

} // namespace ShopOrderParams
