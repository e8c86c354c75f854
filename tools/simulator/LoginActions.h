#pragma once

#include <QString>

class SimulatorRouter;

// The login and password actions of /account.php and the SMS codes of
// /sendsms.php for the demo account and its child accounts. Passwords are
// checked as the console sends them: MD5 of the typed text and the salt.
void registerLoginActions(SimulatorRouter *router);

// The one SMS code the simulator accepts, for a number it sent a code to.
QString loginDemoSmsCode();
