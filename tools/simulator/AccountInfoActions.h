#pragma once

class SimulatorRouter;

// The account information of /account.php (action getuserinfo), which the
// phone manager page refreshes once a minute. Needs the account's session.
void registerAccountInfoActions(SimulatorRouter *router);
