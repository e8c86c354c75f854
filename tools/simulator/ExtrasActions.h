#pragma once

#include <QString>

class SimulatorRouter;

// The unsigned service pages of adverts, popup notice, QR code, client update
// and cloud definitions, the files they point to (under baseUrl, the
// simulator's own address), and the signed purchase history of
// /getpayment.php. An update is offered only when the environment variable
// SIMULATOR_OFFER_UPGRADE names a version, so that a console run against the
// simulator is not held by the mandatory update dialog.
void registerExtrasActions(SimulatorRouter *router, const QString &baseUrl);
