#pragma once

#include <QString>

// The vocabulary of the web API's result code `rc`: the user-visible text of a
// code, and the reaction every reply handler owes to codes that end the login
// or announce maintenance.
QString errorCodeText(int rc);

// Posts "REQUEST_USER_LOGOUT" (with the code) or
// "REQUEST_SERVER_UNDER_MAINTENANCE" and returns true for the codes that take
// the session away; the caller then stops handling the reply.
bool checkSessionError(int rc);
