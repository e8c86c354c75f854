// The enciphered SQL driver opening a database file of arbitrary bytes, as a
// damaged or planted Config.db would be, and reading every table. Bit 0 of the
// first byte: open with a password (enciphered pages) or without.
#include "FuzzSupport.h"

#include "storage/SQLiteCipherDriver.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::ensureApplication();
    // One folder serves the whole run, and each input overwrites the same file in it.
    static QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("fuzz.db"));
    {
        // The inner scope closes the file, so all bytes are written out before the database opens
        // it.
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        out.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }
    // SQLite would apply a journal or log left by an earlier input to the new file, and the result
    // would no longer depend on this input alone.
    QFile::remove(file + QStringLiteral("-journal"));
    QFile::remove(file + QStringLiteral("-wal"));

    const QString name = QStringLiteral("fuzz");
    {
        // The connection takes ownership of the driver. The scope around it ends the handle and
        // its queries before removeDatabase, which needs them gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(new SQLiteCipherDriver, name);
        db.setDatabaseName(file);
        db.setPassword(data[0] & 1 ? QStringLiteral("fuzz-key") : QString());
        if (db.open()) {
            QSqlQuery tables(db);
            QStringList names;
            if (tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' LIMIT 16"))) {
                while (tables.next())
                    names << tables.value(0).toString();
            }
            for (const QString &table : qAsConst(names)) {
                QSqlQuery rows(db);
                rows.setForwardOnly(data[0] & 2);
                // The table name comes from the file and may hold quotes or spaces, so the driver
                // escapes it. The two limits bound the work to 16 tables of 64 rows, 1024 rows in
                // all.
                const QString sql = QStringLiteral("SELECT * FROM %1 LIMIT 64")
                                        .arg(db.driver()->escapeIdentifier(table, QSqlDriver::TableName));
                // A damaged table may fail to read; the others are still tried.
                if (!rows.exec(sql))
                    continue;
                while (rows.next()) {
                    const QSqlRecord record = rows.record();
                    for (int i = 0; i < record.count(); ++i)
                        rows.value(i).toString();
                }
            }
            db.tables();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return 0;
}
