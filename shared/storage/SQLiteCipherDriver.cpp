/*
 * Lets Qt's SQL classes work on SQLite files that may be enciphered. open() reads the connect
 * options, opens the file and leaves the key to applyKey(), which sets, creates, changes or
 * removes it. createResult() records the results it hands out, so that close() can finalize their
 * statements before it closes the connection. The transaction and schema methods run their own
 * queries through createResult() and thus fall under the same bookkeeping.
 */
#include "storage/SQLiteCipherDriver.h"

#include "storage/SQLiteResult.h"

#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVector>

// sqlite3 is an incomplete type to its users, and Qt needs this declaration before handle() can
// put a pointer to it into a QVariant.
Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_METATYPE(sqlite3 *)

struct SQLiteCipherDriver::Private
{
    // Null while no file is open. It must be cleared whenever the connection is closed.
    sqlite3 *connection = nullptr;
    // Kept for close() and not owned: the queries that use the results delete them, and
    // forgetResult() takes one off the list.
    QVector<SQLiteResult *> results;
};

namespace {
// What open() is to do with the password: use it as the existing key, encipher a plain file with
// it, or use it and then change or remove the key.
enum KeyOption { NoKeyOption, CreateKey, UpdateKey, RemoveKey };

// The "=" belongs to the prefix, so cutting off its length leaves just the value.
const QLatin1String busyTimeoutOption("QSQLITE_BUSY_TIMEOUT=");
const QLatin1String updateKeyOption("QSQLITE_UPDATE_KEY=");

// The codec takes the key as UTF-8 but its length in UTF-16 units, as the
// files already stored were keyed: both agree for ASCII keys.
int setKey(sqlite3 *connection, const QString &key)
{
    const QByteArray bytes = key.toUtf8();
    return sqlite3_key(connection, bytes.constData(), key.size());
}

int changeKey(sqlite3 *connection, const QString &key)
{
    // A null key of length 0 tells the codec to store the file in plain, which is how RemoveKey
    // works.
    if (key.isEmpty())
        return sqlite3_rekey(connection, nullptr, 0);
    const QByteArray bytes = key.toUtf8();
    return sqlite3_rekey(connection, bytes.constData(), key.size());
}

QSqlIndex readTableInfo(QSqlQuery &query, const QString &tableName, bool onlyPrimaryKey,
                        const SQLiteCipherDriver &driver)
{
    QString schema;
    QString table = tableName;
    const int separator = tableName.indexOf(QLatin1Char('.'));
    if (separator > -1) {
        schema = tableName.left(separator + 1);
        table = tableName.mid(separator + 1);
    }
    query.exec(QLatin1String("PRAGMA ") + schema + QLatin1String("table_info (")
               + driver.escapeIdentifier(table, QSqlDriver::TableName) + QLatin1Char(')'));

    QSqlIndex index;
    while (query.next()) {
        // This column holds the position within the primary key, counted from 1, and 0 for other
        // columns, so the test also finds the later columns of a composite key.
        const bool primaryKey = query.value(5).toInt() != 0;
        if (onlyPrimaryKey && !primaryKey)
            continue;
        const QString declared = query.value(2).toString().toLower();
        QSqlField field(query.value(1).toString(), columnTypeFromDeclaration(declared));
        // SQLite fills in a primary key by itself when it is declared as exactly "integer"; the
        // declaration was put in lower case above so that INTEGER matches too.
        if (primaryKey && declared == QLatin1String("integer"))
            field.setAutoValue(true);
        field.setRequired(query.value(3).toInt() != 0);
        field.setDefaultValue(query.value(4));
        index.append(field);
    }
    return index;
}
} // namespace

SQLiteCipherDriver::SQLiteCipherDriver(QObject *parent)
    : QSqlDriver(parent)
    , d(new Private)
{
}

// Wraps a connection that is open already, so neither options nor a key are applied. close() will
// close it like one opened here.
SQLiteCipherDriver::SQLiteCipherDriver(sqlite3 *connection, QObject *parent)
    : QSqlDriver(parent)
    , d(new Private)
{
    d->connection = connection;
    setOpen(true);
    setOpenError(false);
}

SQLiteCipherDriver::~SQLiteCipherDriver()
{
    delete d;
}

bool SQLiteCipherDriver::hasFeature(DriverFeature feature) const
{
    // Features left out shape how Qt behaves: without NamedPlaceholders it rewrites names such as
    // :username to positions, and without QuerySize models fetch their rows in batches.
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case SimpleLocking:
    case LowPrecisionNumbers:
    case FinishQuery:
        return true;
    default:
        return false;
    }
}

bool SQLiteCipherDriver::open(const QString &db, const QString &, const QString &password,
                              const QString &, int, const QString &connectOptions)
{
    if (isOpen())
        close();

    // Waiting time in milliseconds for a locked database, used unless the options give a valid
    // number.
    int timeOut = 5000;
    bool readOnly = false;
    bool uriNames = false;
    bool sharedCache = false;
    int keyOption = NoKeyOption;
    QString newKey;

    // Spaces are removed and semicolons separate the options, so a new key passed in
    // QSQLITE_UPDATE_KEY can contain neither. If several key options are given, the last one
    // counts.
    const QString options = QString(connectOptions).remove(QLatin1Char(' '));
    const QStringList pieces = options.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        if (piece.startsWith(busyTimeoutOption)) {
            bool ok = false;
            const int value = piece.mid(busyTimeoutOption.size()).toInt(&ok);
            if (ok)
                timeOut = value;
        } else if (piece == QLatin1String("QSQLITE_OPEN_READONLY")) {
            readOnly = true;
        } else if (piece == QLatin1String("QSQLITE_OPEN_URI")) {
            uriNames = true;
        } else if (piece == QLatin1String("QSQLITE_ENABLE_SHARED_CACHE")) {
            sharedCache = true;
        } else if (piece == QLatin1String("QSQLITE_CREATE_KEY")) {
            keyOption = CreateKey;
        } else if (piece.startsWith(updateKeyOption)) {
            keyOption = UpdateKey;
            newKey = piece.mid(updateKeyOption.size());
        } else if (piece == QLatin1String("QSQLITE_REMOVE_KEY")) {
            keyOption = RemoveKey;
        }
    }

    // Affects connections opened afterwards in the whole process, so it has to come before
    // sqlite3_open_v2().
    sqlite3_enable_shared_cache(sharedCache);

    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (uriNames)
        flags |= SQLITE_OPEN_URI;

    const QByteArray fileName = db.toUtf8();
    if (sqlite3_open_v2(fileName.constData(), &d->connection, flags, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. It carries the error text and
        // still has to be closed, in this order.
        setLastError(makeSqliteError(d->connection, tr("Error opening database"), QSqlError::ConnectionError, -1));
        if (d->connection) {
            sqlite3_close(d->connection);
            d->connection = nullptr;
        }
        setOpenError(true);
        return false;
    }

    sqlite3_busy_timeout(d->connection, timeOut);
    setOpen(true);
    setOpenError(false);

    // An empty password opens the file as plain, and the key options are then ignored.
    if (password.isEmpty())
        return true;
    return applyKey(keyOption, password, newKey);
}

// Runs on a connection that is already open. When the password is wrong or the key cannot be
// changed, it closes that connection again; a failed CreateKey leaves it open for close().
bool SQLiteCipherDriver::applyKey(int keyOption, const QString &password, const QString &newKey)
{
    if (keyOption == CreateKey)
        return changeKey(d->connection, password) == SQLITE_OK;

    setKey(d->connection, password);
    // sqlite3_key() does not check the key. Only reading from the file shows whether it fits, and
    // a new, empty file passes as well.
    if (sqlite3_exec(d->connection, "SELECT count(*) FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        setLastError(makeSqliteError(d->connection, tr("Invalid password"), QSqlError::ConnectionError, -1));
        sqlite3_close(d->connection);
        d->connection = nullptr;
        setOpenError(true);
        return false;
    }

    if (keyOption == NoKeyOption)
        return true;

    // Reached once the old key is proven, which a key change requires. RemoveKey passes an empty
    // string, and changeKey() then removes the cipher.
    const int res = changeKey(d->connection, keyOption == UpdateKey ? newKey : QString());
    if (res == SQLITE_OK)
        return true;
    // The file keeps its old key; a caller told otherwise would lose it.
    setLastError(makeSqliteError(d->connection, tr("Unable to change the key"), QSqlError::ConnectionError, res));
    sqlite3_close(d->connection);
    d->connection = nullptr;
    setOpenError(true);
    return false;
}

void SQLiteCipherDriver::close()
{
    if (!isOpen())
        return;

    // sqlite3_close() refuses to close a connection that still has unfinalized statements, so
    // these go first.
    for (SQLiteResult *result : qAsConst(d->results))
        result->finalize();

    if (sqlite3_close(d->connection) != SQLITE_OK)
        setLastError(makeSqliteError(d->connection, tr("Error closing database"), QSqlError::ConnectionError, -1));
    d->connection = nullptr;
    setOpen(false);
    setOpenError(false);
}

sqlite3 *SQLiteCipherDriver::connectionHandle() const
{
    return d->connection;
}

// Must be called before a recorded result is destroyed, or close() would use a dead pointer.
void SQLiteCipherDriver::forgetResult(SQLiteResult *result) const
{
    d->results.removeOne(result);
}

// Queries within this class have to get their results here too; the QSqlQuery built on a result
// takes ownership of it.
QSqlResult *SQLiteCipherDriver::createResult() const
{
    auto *result = new SQLiteResult(this);
    d->results.append(result);
    return result;
}

// The callers mark failureText with QT_TR_NOOP, so that the translation tools find texts that tr()
// receives here through a variable.
bool SQLiteCipherDriver::runTransactionStatement(const QString &statement, const char *failureText)
{
    if (!isOpen() || isOpenError())
        return false;
    QSqlQuery query(createResult());
    if (!query.exec(statement)) {
        setLastError(QSqlError(tr(failureText), query.lastError().databaseText(), QSqlError::TransactionError));
        return false;
    }
    return true;
}

bool SQLiteCipherDriver::beginTransaction()
{
    return runTransactionStatement(QStringLiteral("BEGIN"), QT_TR_NOOP("Unable to begin transaction"));
}

bool SQLiteCipherDriver::commitTransaction()
{
    return runTransactionStatement(QStringLiteral("COMMIT"), QT_TR_NOOP("Unable to commit transaction"));
}

bool SQLiteCipherDriver::rollbackTransaction()
{
    return runTransactionStatement(QStringLiteral("ROLLBACK"), QT_TR_NOOP("Unable to rollback transaction"));
}

QStringList SQLiteCipherDriver::tables(QSql::TableType type) const
{
    QStringList names;
    if (!isOpen())
        return names;

    QString condition;
    // The condition goes into both halves of the statement, so temporary tables and views are
    // listed with the permanent ones. If neither kind is asked for, it stays empty and no query
    // runs.
    if ((type & QSql::Tables) && (type & QSql::Views))
        condition = QStringLiteral("type='table' OR type='view'");
    else if (type & QSql::Tables)
        condition = QStringLiteral("type='table'");
    else if (type & QSql::Views)
        condition = QStringLiteral("type='view'");

    if (!condition.isEmpty()) {
        QSqlQuery query(createResult());
        query.setForwardOnly(true);
        const QString statement = QStringLiteral("SELECT name FROM sqlite_master WHERE %1 "
                                                 "UNION ALL SELECT name FROM sqlite_temp_master WHERE %1")
                                      .arg(condition);
        if (query.exec(statement)) {
            while (query.next())
                names.append(query.value(0).toString());
        }
    }

    // sqlite_master does not list itself, so its name is added by hand.
    if (type & QSql::SystemTables)
        names.append(QStringLiteral("sqlite_master"));
    return names;
}

QSqlIndex SQLiteCipherDriver::primaryIndex(const QString &tableName) const
{
    if (!isOpen())
        return QSqlIndex();
    // Quotes are taken off first, because readTableInfo() adds its own after splitting off the
    // schema.
    QString table = tableName;
    if (isIdentifierEscaped(tableName, QSqlDriver::TableName))
        table = stripDelimiters(tableName, QSqlDriver::TableName);
    QSqlQuery query(createResult());
    query.setForwardOnly(true);
    return readTableInfo(query, table, true, *this);
}

QSqlRecord SQLiteCipherDriver::record(const QString &tableName) const
{
    if (!isOpen())
        return QSqlRecord();
    QString table = tableName;
    if (isIdentifierEscaped(tableName, QSqlDriver::TableName))
        table = stripDelimiters(tableName, QSqlDriver::TableName);
    QSqlQuery query(createResult());
    query.setForwardOnly(true);
    return readTableInfo(query, table, false, *this);
}

QVariant SQLiteCipherDriver::handle() const
{
    // Registers the type name once, on the first call, so that receivers can recognize the variant
    // by it. While the driver is closed, the variant holds a null pointer.
    static const int type = qRegisterMetaType<sqlite3 *>("sqlite3*");
    Q_UNUSED(type)
    return QVariant::fromValue(d->connection);
}

// Quotes each part of a dotted name: main.loginInfo becomes "main"."loginInfo". A name that starts
// or ends with a quote counts as quoted and is returned unchanged; quotes inside a name are
// doubled.
QString SQLiteCipherDriver::escapeIdentifier(const QString &identifier, IdentifierType) const
{
    if (identifier.isEmpty() || identifier.startsWith(QLatin1Char('"')) || identifier.endsWith(QLatin1Char('"')))
        return identifier;
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    escaped.prepend(QLatin1Char('"')).append(QLatin1Char('"'));
    escaped.replace(QLatin1Char('.'), QLatin1String("\".\""));
    return escaped;
}
