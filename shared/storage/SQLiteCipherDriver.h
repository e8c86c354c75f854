#pragma once

#include "devod_global.h"

#include <QSqlDriver>

struct sqlite3;
class SQLiteResult;

// Qt SQL driver over SQLite whose pages are enciphered under the connection's
// password. Register it once per process, e.g.
//   QSqlDatabase::registerSqlDriver("VORNSQLCIPHER", new QSqlDriverCreator<SQLiteCipherDriver>);
// Connect options besides Qt's SQLite ones: QSQLITE_CREATE_KEY (encipher a
// plain file, or key a new one, with the password), QSQLITE_UPDATE_KEY=<key>
// (re-key after opening; an empty key stores the file plain) and
// QSQLITE_REMOVE_KEY (store the file plain after opening).
class DEVOD_EXPORT SQLiteCipherDriver : public QSqlDriver
{
    Q_OBJECT
    friend class SQLiteResult;

public:
    explicit SQLiteCipherDriver(QObject *parent = nullptr);
    // Wraps a connection opened elsewhere; the driver counts as open.
    explicit SQLiteCipherDriver(sqlite3 *connection, QObject *parent = nullptr);
    ~SQLiteCipherDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host,
              int port, const QString &connectOptions) override;
    void close() override;
    QSqlResult *createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString &tableName) const override;
    QSqlIndex primaryIndex(const QString &tableName) const override;
    QVariant handle() const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;

private:
    struct Private;
    bool runTransactionStatement(const QString &statement, const char *failureText);
    bool applyKey(int keyOption, const QString &password, const QString &newKey);
    sqlite3 *connectionHandle() const;
    void forgetResult(SQLiteResult *result) const;

    Private *d;
};
