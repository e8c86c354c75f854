/*
 * Runs one SQLite statement for a Qt query and turns its rows into QVariants. prepare() compiles
 * the text; exec() resets the statement, binds the values and steps it once. That first outcome
 * waits in m_prefetchedRow and m_prefetchStatus until the first readNextRow() call collects it,
 * and later calls step straight into the cache of the base class. Both paths go through stepRow().
 * After a failed bind or reset the statement is gone, and the query must be prepared again.
 */
#include "storage/SQLiteResult.h"

#include "storage/SQLiteCipherDriver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlField>

Q_DECLARE_OPAQUE_POINTER(sqlite3_stmt *)
Q_DECLARE_METATYPE(sqlite3_stmt *)

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("SQLiteResult", text);
}

// Expects UTF-16 text ending in a null character. A null pointer gives an empty string, which
// describeColumns() relies on for columns without a declared type.
QString fromUtf16(const void *text)
{
    return QString(static_cast<const QChar *>(text));
}
} // namespace

// The connection keeps only the message of its latest call, so build the error before calling
// SQLite on it again.
QSqlError makeSqliteError(sqlite3 *connection, const QString &text, QSqlError::ErrorType type,
                          int code)
{
    return QSqlError(text, fromUtf16(sqlite3_errmsg16(connection)), type,
                     code != -1 ? QString::number(code) : QString());
}

// Whole names must match, apart from the numeric prefix: NUMERIC(10,2) gives Double, while
// VARCHAR(20) and other unlisted names give String. The result only labels a column; stepRow()
// picks the type of a value by its storage class.
QVariant::Type columnTypeFromDeclaration(const QString &declared)
{
    const QString type = declared.toLower();
    if (type == QLatin1String("integer") || type == QLatin1String("int"))
        return QVariant::Int;
    if (type == QLatin1String("double") || type == QLatin1String("float") || type == QLatin1String("real")
        || type.startsWith(QLatin1String("numeric")))
        return QVariant::Double;
    if (type == QLatin1String("blob"))
        return QVariant::ByteArray;
    if (type == QLatin1String("boolean") || type == QLatin1String("bool"))
        return QVariant::Bool;
    return QVariant::String;
}

SQLiteResult::SQLiteResult(const SQLiteCipherDriver *driver)
    : SqlCachedResult(driver)
    , m_connection(driver->connectionHandle())
{
}

SQLiteResult::~SQLiteResult()
{
    if (const auto *owner = qobject_cast<const SQLiteCipherDriver *>(driver()))
        owner->forgetResult(this);
    cleanup();
}

QSqlError SQLiteResult::statementError(const char *text, QSqlError::ErrorType type, int code) const
{
    return makeSqliteError(m_connection, translated(text), type, code);
}

// Clearing the pointer lets the failure paths, cleanup() and the destructor all call this without
// finalizing a statement twice.
void SQLiteResult::finalize()
{
    if (!m_statement)
        return;
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

void SQLiteResult::cleanup()
{
    finalize();
    m_columns.clear();
    m_prefetchPending = false;
    m_prefetchStatus = false;
    setAt(QSql::BeforeFirstRow);
    setActive(false);
    clearCache();
}

QVariant SQLiteResult::handle() const
{
    static const int type = qRegisterMetaType<sqlite3_stmt *>("sqlite3_stmt*");
    Q_UNUSED(type)
    return QVariant::fromValue(m_statement);
}

bool SQLiteResult::reset(const QString &query)
{
    if (!prepare(query))
        return false;
    return exec();
}

bool SQLiteResult::prepare(const QString &query)
{
    const auto *owner = qobject_cast<const SQLiteCipherDriver *>(driver());
    if (!owner || !owner->isOpen() || owner->isOpenError())
        return false;

    // Must come before the new compile, which overwrites m_statement: the old statement would
    // otherwise never be finalized.
    cleanup();
    setSelect(false);
    // A result made while its driver was closed must not keep that stale handle.
    m_connection = owner->connectionHandle();

    const void *tail = nullptr;
    // The length is in bytes and includes the terminator: a 10-character query passes 22. An empty
    // query compiles to a null statement without error, so it is stepRow() that later reports "No
    // query".
    const int res = sqlite3_prepare16_v2(m_connection, query.constData(),
                                         int((query.size() + 1) * sizeof(QChar)), &m_statement, &tail);
    if (res != SQLITE_OK) {
        setLastError(statementError(QT_TRANSLATE_NOOP("SQLiteResult", "Unable to execute statement"),
                                    QSqlError::StatementError, res));
        finalize();
        return false;
    }
    // SQLite compiles only the first statement and points tail at the rest. "SELECT 1; " passes
    // because the rest is blank; "SELECT 1; SELECT 2" is refused, as is a comment after the
    // semicolon.
    if (tail && !fromUtf16(tail).trimmed().isEmpty()) {
        setLastError(statementError(
            QT_TRANSLATE_NOOP("SQLiteResult", "Unable to execute multiple statements at a time"),
            QSqlError::StatementError, SQLITE_MISUSE));
        finalize();
        return false;
    }
    return true;
}

bool SQLiteResult::bindValues()
{
    for (int i = 0; i < m_bound.size(); ++i) {
        const QVariant &value = m_bound.at(i);
        int res = SQLITE_OK;
        if (value.isNull()) {
            res = sqlite3_bind_null(m_statement, i + 1);
        } else {
            switch (value.userType()) {
            case QMetaType::QByteArray: {
                const auto *bytes = static_cast<const QByteArray *>(value.constData());
                // SQLITE_STATIC makes SQLite keep this pointer instead of copying, so it must
                // point into m_bound. The cases that build a local text pass SQLITE_TRANSIENT,
                // because that text dies before the statement is stepped.
                res = sqlite3_bind_blob(m_statement, i + 1, bytes->constData(), bytes->size(), SQLITE_STATIC);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                res = sqlite3_bind_int(m_statement, i + 1, value.toInt());
                break;
            case QMetaType::Double:
                res = sqlite3_bind_double(m_statement, i + 1, value.toDouble());
                break;
            // Bound as 64 bits because an unsigned value such as 4294967295 does not fit a signed
            // 32-bit int. Unsigned 64-bit values have no case here and are bound as text by
            // default.
            case QMetaType::UInt:
            case QMetaType::LongLong:
                res = sqlite3_bind_int64(m_statement, i + 1, value.toLongLong());
                break;
            case QMetaType::QDateTime: {
                const QString text = value.toDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"));
                res = sqlite3_bind_text16(m_statement, i + 1, text.utf16(), int(text.size() * sizeof(QChar)),
                                          SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QTime: {
                const QString text = value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
                res = sqlite3_bind_text16(m_statement, i + 1, text.utf16(), int(text.size() * sizeof(QChar)),
                                          SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString: {
                const auto *text = static_cast<const QString *>(value.constData());
                res = sqlite3_bind_text16(m_statement, i + 1, text->utf16(), int(text->size() * sizeof(QChar)),
                                          SQLITE_STATIC);
                break;
            }
            default: {
                const QString text = value.toString();
                res = sqlite3_bind_text16(m_statement, i + 1, text.utf16(), int(text.size() * sizeof(QChar)),
                                          SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (res != SQLITE_OK) {
            setLastError(statementError(QT_TRANSLATE_NOOP("SQLiteResult", "Unable to bind parameters"),
                                        QSqlError::StatementError, res));
            finalize();
            return false;
        }
    }
    return true;
}

bool SQLiteResult::exec()
{
    const QVector<QVariant> values = boundValues();

    // Drop what an earlier run left behind. Empty m_columns makes stepRow() describe the result
    // again, which also calls initCache() and so picks up the current forward-only setting.
    m_prefetchPending = false;
    m_prefetchStatus = false;
    m_columns.clear();
    rewindCache();
    setLastError(QSqlError());

    // Must precede binding: SQLite refuses to bind to a statement that is still being stepped.
    // With a null statement the call does nothing and returns SQLITE_OK.
    const int res = sqlite3_reset(m_statement);
    if (res != SQLITE_OK) {
        setLastError(statementError(QT_TRANSLATE_NOOP("SQLiteResult", "Unable to reset statement"),
                                    QSqlError::StatementError, res));
        finalize();
        return false;
    }

    // The statement is kept here, so the caller can supply the right number of values and run
    // exec() again.
    if (sqlite3_bind_parameter_count(m_statement) != values.size()) {
        setLastError(QSqlError(translated(QT_TRANSLATE_NOOP("SQLiteResult", "Parameter count mismatch")),
                               QString(), QSqlError::StatementError));
        return false;
    }
    // Only now: the statement, reset above, no longer reads the values bound before.
    m_bound = values;
    if (!bindValues())
        return false;

    // A statement such as a plain INSERT does all its work in this step. If a row comes back, the
    // position stays before the first row.
    m_prefetchStatus = stepRow(m_prefetchedRow, 0, true);
    // A false status alone is no failure, since it also means that there were no rows; the
    // recorded error tells the two apart.
    if (lastError().isValid()) {
        setSelect(false);
        setActive(false);
        return false;
    }
    setSelect(!m_columns.isEmpty());
    setActive(true);
    return true;
}

bool SQLiteResult::readNextRow(ValueCache &values, int index)
{
    return stepRow(values, index, false);
}

bool SQLiteResult::stepRow(ValueCache &values, int index, bool initialFetch)
{
    // Hands over the outcome of the step made by exec() instead of stepping again. This row is the
    // first one, so it belongs at slot 0 whatever index says. After an INSERT the stored false is
    // returned; stepping the reset statement would insert again.
    if (m_prefetchPending) {
        m_prefetchPending = false;
        const int n = qMin(m_prefetchedRow.size(), values.size());
        for (int i = 0; i < n; ++i)
            values[i] = m_prefetchedRow.at(i);
        return m_prefetchStatus;
    }

    m_prefetchPending = initialFetch;
    if (initialFetch) {
        m_prefetchedRow.clear();
        m_prefetchedRow.resize(sqlite3_column_count(m_statement));
    }

    if (!m_statement) {
        setLastError(QSqlError(translated(QT_TRANSLATE_NOOP("SQLiteResult", "Unable to fetch row")),
                               translated(QT_TRANSLATE_NOOP("SQLiteResult", "No query")),
                               QSqlError::ConnectionError));
        setAt(QSql::AfterLastRow);
        return false;
    }

    int res = sqlite3_step(m_statement);
    switch (res) {
    case SQLITE_ROW:
        if (m_columns.isEmpty())
            describeColumns(false);
        // fetch() passes -1 for rows it skips in a forward-only result, so their values need no
        // conversion.
        if (index < 0 && !initialFetch)
            return true;
        for (int i = 0; i < m_columns.count(); ++i) {
            QVariant &slot = values[index + i];
            switch (sqlite3_column_type(m_statement, i)) {
            case SQLITE_INTEGER:
                slot = qint64(sqlite3_column_int64(m_statement, i));
                break;
            case SQLITE_FLOAT:
                switch (numericalPrecisionPolicy()) {
                case QSql::LowPrecisionInt32:
                    slot = sqlite3_column_int(m_statement, i);
                    break;
                case QSql::LowPrecisionInt64:
                    slot = qint64(sqlite3_column_int64(m_statement, i));
                    break;
                default:
                    slot = sqlite3_column_double(m_statement, i);
                    break;
                }
                break;
            case SQLITE_NULL:
                slot = QVariant(QVariant::String);
                break;
            case SQLITE_BLOB:
                slot = QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, i)),
                                  sqlite3_column_bytes(m_statement, i));
                break;
            default:
                // The size comes in bytes, so 6 bytes make 3 characters. Passing it keeps text
                // with embedded null characters whole.
                slot = QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, i)),
                               sqlite3_column_bytes16(m_statement, i) / int(sizeof(QChar)));
                break;
            }
        }
        return true;
    case SQLITE_DONE:
        if (m_columns.isEmpty())
            describeColumns(true);
        setAt(QSql::AfterLastRow);
        // Ends the run, so that SQLite can release its locks and the statement can be executed
        // again.
        sqlite3_reset(m_statement);
        return false;
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
        // The step reports only that it failed; the reset tells why.
        res = sqlite3_reset(m_statement);
        setLastError(statementError(QT_TRANSLATE_NOOP("SQLiteResult", "Unable to fetch row"),
                                    QSqlError::ConnectionError, res));
        setAt(QSql::AfterLastRow);
        return false;
    default:
        setLastError(statementError(QT_TRANSLATE_NOOP("SQLiteResult", "Unable to fetch row"),
                                    QSqlError::ConnectionError, res));
        sqlite3_reset(m_statement);
        setAt(QSql::AfterLastRow);
        return false;
    }
}

void SQLiteResult::describeColumns(bool emptyResult)
{
    const int count = sqlite3_column_count(m_statement);
    if (count <= 0)
        return;

    initCache(count);
    for (int i = 0; i < count; ++i) {
        const QString name = fromUtf16(sqlite3_column_name16(m_statement, i)).remove(QLatin1Char('"'));
        const QString declared = fromUtf16(sqlite3_column_decltype16(m_statement, i));
        // A storage class exists only while the statement stands on a row, hence -1 for an empty
        // result.
        const int storageClass = emptyResult ? -1 : sqlite3_column_type(m_statement, i);

        QVariant::Type type = QVariant::Invalid;
        // The declaration wins. An expression such as count(*) has none, so the first row decides:
        // an integer gives Int. If that row holds NULL or there is no row, the type stays Invalid.
        if (!declared.isEmpty()) {
            type = columnTypeFromDeclaration(declared);
        } else {
            switch (storageClass) {
            case SQLITE_INTEGER:
                type = QVariant::Int;
                break;
            case SQLITE_FLOAT:
                type = QVariant::Double;
                break;
            case SQLITE_BLOB:
                type = QVariant::ByteArray;
                break;
            case SQLITE_TEXT:
                type = QVariant::String;
                break;
            default:
                break;
            }
        }
        QSqlField field(name, type);
        field.setSqlType(storageClass);
        m_columns.append(field);
    }
}

int SQLiteResult::size()
{
    return -1;
}

int SQLiteResult::numRowsAffected()
{
    // The count belongs to the connection: it covers the latest INSERT, UPDATE or DELETE there,
    // even one run by another result.
    return m_connection ? sqlite3_changes(m_connection) : 0;
}

QVariant SQLiteResult::lastInsertId() const
{
    if (isActive() && m_connection) {
        const qint64 id = sqlite3_last_insert_rowid(m_connection);
        if (id)
            return id;
    }
    return QVariant();
}

QSqlRecord SQLiteResult::record() const
{
    if (!isActive() || !isSelect())
        return QSqlRecord();
    return m_columns;
}

void SQLiteResult::detachFromResultSet()
{
    // Ends a half-read SELECT so that its locks can go, but keeps the statement compiled for
    // another exec(). The base class version is not called, so cached rows stay.
    if (m_statement)
        sqlite3_reset(m_statement);
}

void SQLiteResult::virtual_hook(int id, void *data)
{
    SqlCachedResult::virtual_hook(id, data);
}
