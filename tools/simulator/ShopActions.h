#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class SimulatorData;
class SimulatorRouter;
struct SimulatorRequest;

// The shop's catalogue: /product.php (buynew, renew, maxconnect, upgrade),
// built from the account's packages so that it always fits the phones, and
// the pay-type table of /appauth.php (signed, without an action). Package
// icons and game icons are PNG pages under /sim/shop/; relative
// customized_icon entries of the data become addresses under baseUrl. A
// child account's session may read the catalogue; only the main account orders.
void registerShopActions(SimulatorRouter *router, SimulatorData *data, const QString &baseUrl);

// The catalogue's packages, one per model of the data; withApps adds each
// package's supported games.
QJsonArray shopProductPackages(const QJsonArray &modules, const QString &baseUrl, bool withApps);
// The "data" of a price reply: one payment line of count at price.
QJsonObject shopPriceData(const QString &name, double price, int count, const QString &duration);
// A catalogue price as the service asks it now: a tenth more for every rise
// since the start, to the cent.
double shopPriceNow(const SimulatorData &data, double listPrice);
// The /calc.php reply of a window-count or upgrade choice.
QJsonObject shopWindowOrUpgradePrice(SimulatorData &data, const SimulatorRequest &request);
// Windows one window-count option of this duration adds (negative: removes).
int shopWindowsOf(const QString &duration);
// The uuids of a "-"-joined list that name phones of the account.
QStringList shopKnownPhones(const SimulatorData &data, const QString &joined);
