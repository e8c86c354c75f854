#pragma once

class SimulatorRouter;

// The actions of /account.php that a logged-in console sends: the account
// information, the heartbeat, the multiple-logins switch and the nickname.
// Each needs the session of the account or of one of its child accounts.
void registerSessionActions(SimulatorRouter *router);
