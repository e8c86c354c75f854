#pragma once

class SimulatorRouter;

// The child-account actions of /accessctrl.php: the list of the account's
// child accounts with their phones, and lending phones to one of them. Every
// action needs the account's session.
void registerChildAccountActions(SimulatorRouter *router);
