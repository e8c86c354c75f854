#pragma once

#include "shop/PaymentDetailInfo.h"
#include "shop/ShopRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The parameter texts of the window-count and upgrade pages' price requests
// and orders, and the reading of their replies. The logged-in account comes
// from UserManager; texts are "key=value", values as they are.
namespace ShopOrderParams {

struct PayFields
{
    QString appId;
    QString payType;
    QString tradeType;
};

QString joinSorted(QStringList params);

QStringList windowCountPriceParams(const ShopOption &option);
QString windowCountOrderParams(const ShopOption &option, int count, const QString &amount, const PayFields &pay);

// The buy-new page: the signed /calc.php form, the unsigned query of the
// logged-out price page, and the order.
QStringList buyNewPriceParams(const ShopOption &option, int count);
QString buyNewGuestPriceQuery(const ShopOption &option, int count);
QString buyNewOrderParams(const ShopOption &option, int count, const QString &amount, const PayFields &pay);
// Why the count typed cannot be ordered (the range allowed); empty when it can.
QString buyCountRefusal(const QString &countText, int limit);

// The renewal page, for the selected phones' uuids.
QStringList renewPriceParams(const QStringList &uuids, const ShopOption &option);
QString renewOrderParams(const QStringList &uuids, const ShopOption &option, const QString &amount,
                         const PayFields &pay);

// Without a product id: the per-option average prices of /product.php.
QStringList upgradePriceParams(const QStringList &uuids, const QString &productId);
QString upgradeOrderParams(const QStringList &uuids, const QString &productId, const QString &amount, int restore,
                           const PayFields &pay);

enum class PriceReply
{
    NotJson,
    // Not an integer rc of 0; the session reaction has run for a real code.
    Refused,
    Priced
};
// Without a price the record says why, unless the session reaction took the
// reply (the main window then tells the user). rc, when given, gets the
// reply's code.
PriceReply readPriceReply(const QByteArray &body, PaymentDetailInfo *info, int *rc = nullptr);
// Why a renewal of phones lent to this account has no price: their owner
// renews them, whatever code the service gave.
QString lentRenewalRefusal(const QStringList &lentNames);
// The log's line for a refused renewal price.
QString renewalRefusalLogLine(int rc, const QStringList &lentNames);
// The record of a price query whose resends all went unanswered.
PaymentDetailInfo unansweredPrice();
// What an order's form buys, for the log: the phones renewed or upgraded
// (name and id), or how many new phones or windows.
QString orderSubject(const QByteArray &orderForm);
// The log's line for an order the service refused: what it was for, the
// service's reason in the user's words and its code.
QString orderRefusalLogLine(const QString &subject, int rc);

struct AveragePrice
{
    QString productId;
    QString avgPrice;
    QString notice;
};
// The "package" array of a per-option price reply's data.
QList<AveragePrice> readAveragePrices(const QJsonValue &data);

} // namespace ShopOrderParams
