#pragma once

#include <QString>

class SimulatorData;
class SimulatorRouter;

// The shop's catalogue: /product.php (buynew, renew, maxconnect, upgrade),
// built from the account's packages so that it always fits the phones, and
// the pay-type table of /appauth.php (signed, without an action). Package
// icons and game icons are PNG pages under /sim/shop/; relative
// customized_icon entries of the data become addresses under baseUrl.
void registerShopActions(SimulatorRouter *router, SimulatorData *data, const QString &baseUrl);
