/*
 * Prices new phones and renewals by finding one catalogue option and turning its list price into a
 * reply of rc and data. A request passes through findOption, then shopPriceNow for the current
 * price, then shopPriceData for the payment line. The signed /calc.php route and shopOrderPrice
 * share newPhoneOrRenewalPrice, so a quote and a later check of an order's amount come from the
 * same calculation. shopServiceReply takes its input from the query instead of the form and reuses
 * buyNewPrice.
 */
#include "ShopCalcActions.h"

#include "ShopActions.h"
#include "SimulatorRouter.h"

#include <QJsonArray>

namespace {
// The option of the catalogue with this product id and duration, and the name
// of its package (what the order's detail row names).
bool findOption(const QJsonArray &modules, const QString &productId, const QString &duration, QJsonObject *option,
                QString *packageName)
{
    // The catalogue is built anew on each call, so it follows the modules passed in. The base URL
    // may be empty and the games left out because only ids, durations, names and prices are read
    // here.
    for (const QJsonValue &package : shopProductPackages(modules, QString(), false)) {
        for (const QJsonValue &module : package.toObject().value("module_list").toArray()) {
            if (module.toObject().value("productid").toString() != productId)
                continue;
            for (const QJsonValue &value : module.toObject().value("option").toArray()) {
                if (value.toObject().value("duration").toString() == duration) {
                    *option = value.toObject();
                    *packageName = package.toObject().value("package_name").toString();
                    // The first match wins. The two outputs are written only on this path, so
                    // after false they still hold what the caller put there.
                    return true;
                }
            }
        }
    }
    return false;
}

QJsonObject buyNewPrice(const SimulatorData &data, const QString &productId, const QString &duration,
                        const QString &countText)
{
    bool ok = false;
    const int count = countText.toInt(&ok);
    QJsonObject option;
    QString packageName;
    // toInt leaves ok false for empty or non-numeric text, so "", "abc" and "0" all end here
    // before the catalogue is searched.
    if (!ok || count < 1 || !findOption(data.moduleList(), productId, duration, &option, &packageName))
        return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
    return QJsonObject{{"rc", 0},
                       {"data", shopPriceData(packageName, shopPriceNow(data, option.value("price").toString().toDouble()),
                                              count, option.value("name").toString())}};
}

QJsonObject newPhoneOrRenewalPrice(SimulatorData &data, const SimulatorRequest &request)
{
    const QString productId = request.value("productid");
    const QString duration = request.value("duration");
    if (request.value("action") == QLatin1String("buynew"))
        return buyNewPrice(data, productId, duration, request.value("count"));
    // Ids that name no phone of the account drop out here, and the price counts what is left: two
    // known ids and one unknown are priced as two phones.
    const QStringList uuids = shopKnownPhones(data, request.value("guestuuid"));
    QJsonObject option;
    QString packageName;
    // A phone lent to the account is its owner's to renew.
    if (!data.lentToAccount(uuids).isEmpty())
        return SimulatorReply::rcObject(SimulatorRouter::kNotOwnPhone);
    // With no known phone left there is nothing to renew, so the reply is an error and not a price
    // for zero phones.
    if (uuids.isEmpty() || !findOption(data.moduleList(), productId, duration, &option, &packageName))
        return SimulatorReply::rcObject(SimulatorRouter::kArgumentInvalid);
    return QJsonObject{{"rc", 0},
                       {"data", shopPriceData(QStringLiteral("Renewal, %1").arg(packageName),
                                              shopPriceNow(data, option.value("price").toString().toDouble()),
                                              uuids.size(), option.value("name").toString())}};
}

// Six games per known package type; the icons cycle through four pictures.
QJsonArray supportedGames(const SimulatorData &data, const QString &packageType, const QString &baseUrl)
{
    QJsonArray games;
    for (const QJsonValue &module : data.moduleList()) {
        if (module.toObject().value("package_type").toString() != packageType)
            continue;
        // The picture number is the game index modulo 4, so "Game 5" (index 4) shows game0.png
        // again.
        for (int game = 0; game < 6; ++game)
            games.append(QJsonObject{{"name", QStringLiteral("Game %1").arg(game + 1)},
                                     {"icon", QStringLiteral("%1/sim/shop/game%2.png").arg(baseUrl).arg(game % 4)}});
        // Several modules may share a package type; stopping at the first keeps the list at six
        // games. An unknown type gives an empty list.
        break;
    }
    return games;
}
} // namespace

void registerShopCalcActions(SimulatorRouter *router)
{
    for (const char *action : {"buynew", "renew"})
        router->addAction(QStringLiteral("/calc.php"), QString::fromLatin1(action),
                          SimulatorRouter::withAccountOrChildSession(newPhoneOrRenewalPrice));
}

QJsonObject shopOrderPrice(SimulatorData &data, const SimulatorRequest &request)
{
    const QString action = request.value("action");
    if (action == QLatin1String("buynew") || action == QLatin1String("renew"))
        return newPhoneOrRenewalPrice(data, request);
    return shopWindowOrUpgradePrice(data, request);
}

bool shopServiceReply(const SimulatorData &data, const SimulatorRequest &request, const QString &baseUrl,
                      QJsonObject *reply)
{
    const QString action = request.queryValue(QStringLiteral("action"));
    if (action == QLatin1String("calc_product_package")) {
        *reply = buyNewPrice(data, request.queryValue(QStringLiteral("productid")),
                             request.queryValue(QStringLiteral("duration")), request.queryValue(QStringLiteral("count")));
        return true;
    }
    if (action == QLatin1String("get_support_app")) {
        *reply = QJsonObject{{"rc", 0},
                             {"data", supportedGames(data, request.queryValue(QStringLiteral("package_type")), baseUrl)}};
        return true;
    }
    // The reply is left untouched here, so the caller can go on to answer the action itself.
    return false;
}
