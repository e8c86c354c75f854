// The shop catalogue's readers and the price reply: every reply kind, and the
// input once more as the specification text inside a package. Whatever the
// input, a list is either empty or made of records, and the upgrade list
// survives anything that is no success.
#include "FuzzSupport.h"

#include "shop/PaymentDetailInfo.h"
#include "shop/PaymentManager.h"
#include "web_api/WebApiReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray body = FuzzSupport::bytes(data, size);
    PaymentManager *shop = PaymentManager::getInstance();
    const WebApiReply reply = WebApiReply::parse(body);

    shop->parseBuyNewList(body);
    shop->parseRenewList(body);
    shop->parseWindowCountList(body);
    shop->parsePaymentInfo(body);
    if (!reply.isSuccess() && (!shop->buyNewPackages().isEmpty() || !shop->payTypes().isEmpty()))
        FuzzSupport::fail("a failed reply left a list filled");

    const QList<UpgradePackage> before = shop->upgradePackages();
    shop->parseUpgradeList(body);
    if (!reply.isSuccess() && shop->upgradePackages().size() != before.size())
        FuzzSupport::fail("a failed upgrade reply changed the upgrade list");

    const PaymentDetailInfo price = PaymentDetailInfo::fromReplyData(reply.data());
    if (!reply.data().isObject() && !price.isEmpty())
        FuzzSupport::fail("a price from data that is no object");

    const QJsonObject package{{"package_name", "p"}, {"specification", QString::fromUtf8(body)}};
    shop->parseBuyNewList(QJsonDocument(QJsonObject{{"rc", 0}, {"data", QJsonArray{package}}}).toJson());
    if (shop->buyNewPackages().size() != 1)
        FuzzSupport::fail("a package was lost to its specification");
    shop->clear();
    return 0;
}
