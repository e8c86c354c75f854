#pragma once

#include "devod_global.h"

#include <QString>

class QSqlError;
class QSqlTableModel;

// The key of every encrypted database of the system: setting
// "security/database_password" of config.ini, or the built-in default when
// that is missing or empty. Read anew at each call, so callers fetch it right
// before each open.
DEVOD_EXPORT QString getDatabasePassword();

// Fetches every row a table model can still fetch; a null model does nothing.
DEVOD_EXPORT void fetchAllRows(QSqlTableModel *model);

// The message of a database that could not be set up: tip is the translated
// "Tips_DatabaseInitializationErrorWithSomeErrInfo", whose first place takes
// the native error code (0 when it is no number) and the second the error
// text.
DEVOD_EXPORT QString databaseInitErrorText(const QString &tip, const QSqlError &error);
