#pragma once

#include <QJsonObject>
#include <QString>

class SimulatorData;
class SimulatorRouter;
struct SimulatorRequest;

// The prices of new phones and renewals: /calc.php buynew (per phone times
// count) and renew (per selected phone of the account).
void registerShopCalcActions(SimulatorRouter *router);

// The /calc.php reply for the choice of an order's form, whatever its action.
QJsonObject shopOrderPrice(SimulatorData &data, const SimulatorRequest &request);

// The shop's unsigned /service.php actions: calc_product_package (the
// logged-out price of new phones) and get_support_app (the games of a package
// type, with icons under baseUrl). False for any other action.
bool shopServiceReply(const SimulatorData &data, const SimulatorRequest &request, const QString &baseUrl,
                      QJsonObject *reply);
