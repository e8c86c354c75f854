#pragma once

class SimulatorRouter;

// The child-account actions of /accessctrl.php: the list of the account's
// child accounts with their phones, lending phones to one of them, and
// making, removing and giving a new password to a child. Every action needs
// the account's session.
void registerChildAccountActions(SimulatorRouter *router);
