#pragma once

#include <QString>

class SimulatorData;
class SimulatorRouter;

struct ShopPayOptions
{
    // An unpaid order pays itself this long after it was made; negative
    // leaves it unpaid until its pay page is opened.
    int payDelayMs = -1;
    // Every order costs nothing: no QR code, completed at once.
    bool freeOrders = false;
};

// Orders of the shop: /pay.php (buynew, renew, maxconnect, upgrade),
// /paycharge.php refreshpayment and /payresult.php (signed, no action). Each
// order's QR code is the picture /sim/qr.png; its pay page /sim/pay/<orderno>
// marks it paid. A completed order changes the account: new phones, later
// end times, more windows or an upgraded model.
void registerShopPayActions(SimulatorRouter *router, const QString &baseUrl, const ShopPayOptions &options);
