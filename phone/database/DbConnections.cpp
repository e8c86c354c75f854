/*
 * Opens named, enciphered SQLite connections and supplies the small helpers that build, bind and
 * run statements on them. A NamedConnection holds its name's lock while it lives, and queries made
 * on it must be gone before it ends. Statement texts carry positional question marks, so the
 * values must be bound in the same order as the columns were listed. A SqlTransaction rolls back
 * on destruction unless its commit succeeded. The driver has to be registered before the first
 * connection is opened.
 */
#include "database/DbConnections.h"

#include "database/AppDbManager.h"
#include "storage/DatabaseHelpers.h"
#include "storage/SQLiteCipherDriver.h"
#include "util/AppFolder.h"

#include <QSqlDriverCreator>
#include <QSqlError>
#include <QSqlRecord>

#include <map>
#include <memory>
#include <mutex>

namespace {
QMutex *connectionNameLock(const QString &name)
{
    static QMutex guard;
    static std::map<QString, std::unique_ptr<QMutex>> locks;
    // This guard covers only the map. The caller locks the returned mutex after it is released, so
    // waiting for one name does not block the others. Entries are never removed, which keeps the
    // pointer valid.
    QMutexLocker lock(&guard);
    std::unique_ptr<QMutex> &entry = locks[name];
    if (!entry)
        entry = std::make_unique<QMutex>();
    return entry.get();
}
} // namespace

QString AppDbFiles::path(const QString &file)
{
    return AppFolder::dataFilePath(file);
}

QString AppDbFiles::connectOptions(const QString &extra)
{
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    if (!extra.isEmpty())
        options += QLatin1Char(';') + extra;
    return options;
}

void AppDbFiles::setBusyTimeout(const QSqlDatabase &db, int ms)
{
    if (db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("pragma busy_timeout = %1;").arg(ms));
}

void AppDbFiles::registerDriver()
{
    static std::once_flag once;
    // Threads may arrive here together; one registers and the others wait until it is done. Qt
    // takes ownership of the creator.
    std::call_once(once, [] {
        QSqlDatabase::registerSqlDriver(QLatin1String(kDriver), new QSqlDriverCreator<SQLiteCipherDriver>);
    });
}

NamedConnection::NamedConnection(const QString &name, const QString &file, const QString &extraOptions)
    : m_lock(connectionNameLock(name))
    , m_name(name)
{
    // Adding a name that is in use would replace that connection, which is why the name's lock is
    // taken first. File, password and options must all be set before open().
    m_db = QSqlDatabase::addDatabase(QLatin1String(AppDbFiles::kDriver), name);
    m_db.setDatabaseName(AppDbFiles::path(file));
    m_db.setPassword(getDatabasePassword());
    // The default database is the console's: read, never made or changed,
    // but for enciphering it in place.
    const bool readOnly = file == QLatin1String(AppDbFiles::kDefault) && extraOptions.isEmpty();
    m_db.setConnectOptions(
        AppDbFiles::connectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : extraOptions));
    m_open = m_db.open();
}

NamedConnection::~NamedConnection()
{
    m_db.close();
    // Qt warns when a connection is removed while a handle to it exists, so the member is emptied
    // first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

SqlRow::SqlRow(const QSqlQuery &query)
    : m_query(query)
{
    const QSqlRecord record = query.record();
    m_index.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QString key = record.fieldName(i).toLower();
        // When two columns share a name, the first one keeps it.
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

QVariant SqlRow::value(const QString &column) const
{
    const auto it = m_index.constFind(column.toLower());
    if (it == m_index.constEnd())
        return QVariant();
    const QVariant value = m_query.value(it.value());
    return value.isNull() ? QVariant() : value;
}

bool execBound(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

QVariant boundText(const QString &text)
{
    // Qt binds a null QString as SQL NULL, and a comparison with NULL matches no row. Binding an
    // empty text instead lets rows with an empty text be found.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // For columns a and b of table t this gives "insert into t(a,b) values(?,?);".
    return QStringLiteral("insert into %1(%2) values(%3);")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QString setClause(const QStringList &columns)
{
    // Columns a and b give "a=?, b=?". The list must not be empty, or a lone "=?" would remain.
    return columns.join(QStringLiteral("=?, ")) + QStringLiteral("=?");
}

// The query must already be prepared, with the marks for row standing before those for key.
bool execRowWrite(QSqlQuery &query, const QVariantList &row, const QVariantList &key)
{
    constexpr int kRowWriteAttempts = 5;
    for (const QVariant &value : row)
        query.addBindValue(value);
    for (const QVariant &value : key)
        query.addBindValue(value);
    return AppDbManager::execWithBusyRetry(query, kRowWriteAttempts);
}

bool succeeded(const QSqlQuery &query)
{
    return query.lastError().type() == QSqlError::NoError;
}

SqlTransaction::SqlTransaction(QSqlQuery &query)
    : m_query(query)
    , m_open(query.exec(QStringLiteral("begin immediate;")))
{
}

SqlTransaction::~SqlTransaction()
{
    if (m_open) {
        m_query.finish();
        m_query.exec(QStringLiteral("rollback;"));
    }
}

bool SqlTransaction::commit()
{
    m_query.finish();
    // If the commit fails, m_open stays true and the destructor still rolls back.
    if (!m_open || !m_query.exec(QStringLiteral("commit;")))
        return false;
    m_open = false;
    return true;
}
