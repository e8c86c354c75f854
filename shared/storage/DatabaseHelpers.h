#pragma once

#include "devod_global.h"

#include <QString>

class QSqlTableModel;

// The key of every encrypted database of the system: setting
// "security/database_password" of config.ini, or the built-in default when
// that is missing or empty. Read anew at each call, so callers fetch it right
// before each open.
DEVOD_EXPORT QString getDatabasePassword();

// Fetches every row a table model can still fetch; a null model does nothing.
DEVOD_EXPORT void fetchAllRows(QSqlTableModel *model);
