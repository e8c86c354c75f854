#pragma once

class SimulatorRouter;

// The account information of /account.php (action getuserinfo), which the
// console reads after a login and the phone manager page refreshes once a
// minute. Needs the session of the account or of one of its child accounts;
// a child account sees its own name, no phone number and no main-account
// settings.
void registerAccountInfoActions(SimulatorRouter *router);
