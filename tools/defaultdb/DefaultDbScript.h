#pragma once

#include <QString>

class QSqlDatabase;

// The default key-mapping database as one checked-in SQL text
// (RaVadurDef.sql). The simulator serves the keyed file built from it; tests
// and benchmarks build their fixtures, old layouts included, the same way.
namespace DefaultDbScript {
// The checked-in text.
QString sql();
// Runs the statements of an SQL text on an open connection in one
// transaction: a statement ends with the ";" that ends its line, and lines
// that begin with "--" are comments. False, with nothing changed, when one
// fails; error names it.
bool run(QSqlDatabase &db, const QString &sql, QString *error = nullptr);
// Writes a database at path (replacing a file there) from sql, enciphered
// with key, or plain when key is empty.
bool build(const QString &path, const QString &sql, const QString &key, QString *error = nullptr);
} // namespace DefaultDbScript
