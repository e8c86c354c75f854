#pragma once

#include <QStringList>

class SimulatorRouter;

// The redeem-code actions of /userlisence.php for the demo account: checking
// codes, using them for new phones or renewals, and the history of used
// codes. The codes are fixed so that they can be printed at start.
void registerRedeemActions(SimulatorRouter *router);

// "kind code" lines for the start-up banner.
QStringList redeemDemoCodes();
