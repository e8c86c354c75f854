#pragma once

#include <QStringList>

class SimulatorRouter;

// The lending actions of /authorize.php: the demo account lends its phones to
// an account or through a code, takes them back, and manages the phones a
// second demo account lends it (one awaiting acceptance, more behind codes).
void registerLendingActions(SimulatorRouter *router);

// The lending codes the second account holds, for the start-up banner.
QStringList lendingDemoCodes();
