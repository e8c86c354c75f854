#pragma once

class SimulatorRouter;

// The actions of /account.php that keep a console's login going: the
// heartbeat (for the account and its child accounts), the multiple-logins
// switch and the nickname (main account only).
void registerSessionActions(SimulatorRouter *router);
