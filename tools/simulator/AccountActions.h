#pragma once

class SimulatorRouter;

// The account's own management on /account.php (rebindphone, destroyaccount,
// thirdpartylogin, bindthirdparty, unbindthirdparty) and the outside
// providers' unsigned pages: the start page, which sends the browser back to
// itself with "?code=..." as a provider would after the user agreed, and the
// code-exchange page, which answers the provider's access token and openid.
//
// SMS codes: any 4 to 8 digits pass except "000000", which the simulator
// refuses as a wrong code. Provider accounts: one per provider, its openid
// fixed, so a bound provider logs in to the demo account again.
void registerAccountActions(SimulatorRouter *router);
