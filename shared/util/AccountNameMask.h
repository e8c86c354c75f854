#pragma once

#include "devod_global.h"

#include <QString>

class QUrl;

// How an account's name is shown where the user may not be the only reader
// (the log): in part, never whole. A mobile number (eleven digits or more)
// keeps its first three and last four; any other name, a shorter number too,
// keeps at most a third of it, and three characters, at each end; a name too
// short to keep any reads "***".
DEVOD_EXPORT QString maskedAccountName(const QString &name);
// A mobile number's masked form: its first three digits and last four.
DEVOD_EXPORT QString maskedPhoneNumber(const QString &phone);

// A link as the log may show it: the account name a query names ("username")
// masked as above.
DEVOD_EXPORT QString maskedLink(const QUrl &link);
