#pragma once

#include "storage/SqlCachedResult.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QVector>

#include "sqlite3.h"

class SQLiteCipherDriver;

// Builds the error of a failed SQLite call: the given text, the connection's
// own message, and the code (none when code is -1).
QSqlError makeSqliteError(sqlite3 *connection, const QString &text, QSqlError::ErrorType type,
                          int code);

// Maps a declared column type to the Qt type of its values.
QVariant::Type columnTypeFromDeclaration(const QString &declared);

// One statement of a SQLiteCipherDriver connection. exec() steps it once, so
// that the first row and the column description are ready on return.
class SQLiteResult : public SqlCachedResult
{
    friend class SQLiteCipherDriver;

public:
    explicit SQLiteResult(const SQLiteCipherDriver *driver);
    ~SQLiteResult() override;

    QVariant handle() const override;

protected:
    bool readNextRow(ValueCache &values, int index) override;
    bool reset(const QString &query) override;
    bool prepare(const QString &query) override;
    bool exec() override;
    int size() override;
    int numRowsAffected() override;
    QVariant lastInsertId() const override;
    QSqlRecord record() const override;
    void detachFromResultSet() override;
    void virtual_hook(int id, void *data) override;

private:
    bool stepRow(ValueCache &values, int index, bool initialFetch);
    void describeColumns(bool emptyResult);
    bool bindValues();
    void cleanup();
    void finalize();
    QSqlError statementError(const char *text, QSqlError::ErrorType type, int code) const;

    sqlite3 *m_connection = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_prefetchStatus = false;
    bool m_prefetchPending = false;
    QSqlRecord m_columns;
    ValueCache m_prefetchedRow;
    // SQLite reads text and blob parameters in place, for as long as the
    // statement runs: this copy keeps them alive whatever the caller rebinds.
    QVector<QVariant> m_bound;
};
