#pragma once

#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The phone window's database files, in the installation folder whatever the
// working folder.
namespace AppDbFiles {
inline constexpr char kDriver[] = "VORNSQLCIPHER";
inline constexpr char kLocal[] = "Cloud.db";
inline constexpr char kDefault[] = "RaVadurDef.db";
// The local database's former name.
inline constexpr char kFormer[] = "Rode.db";
// Another phone window writing the same file holds its lock for
// milliseconds; a writer waits this long per attempt before it gives up.
inline constexpr int kBusyTimeoutMs = 250;
// Start-up creates and upgrades tables once, with no later attempt: it waits
// out another window's upgrade, or a reader held up on a loaded machine,
// rather than leave the file without tables for the whole session.
inline constexpr int kStartupBusyTimeoutMs = 10000;

QString path(const QString &file);
// Connect options of every connection; extra ones are appended.
QString connectOptions(const QString &extra = QString());
// How long statements on the connection wait for a lock another holds.
void setBusyTimeout(const QSqlDatabase &db, int ms);
// Registers the encrypting driver once per process.
void registerDriver();
} // namespace AppDbFiles

// A connection of the encrypting driver under a fixed name for the length of
// one call, keyed with the database key; the default database opens read
// only unless options are given. Calls that use the same name wait
// for each other (macro threads read the default database too). Queries made
// on it must be gone before it: declare them after it.
class NamedConnection
{
public:
    NamedConnection(const QString &name, const QString &file, const QString &extraOptions = QString());
    ~NamedConnection();
    NamedConnection(const NamedConnection &) = delete;
    NamedConnection &operator=(const NamedConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase database() const { return m_db; }

private:
    QMutexLocker m_lock;
    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};

// The current row of a query by column name, compared without regard to
// case. A column the result lacks, or a NULL, reads as an invalid value, so a
// record's group setters keep their field.
class SqlRow
{
public:
    explicit SqlRow(const QSqlQuery &query);

    QVariant value(const QString &column) const;
    bool has(const QString &column) const { return m_index.contains(column.toLower()); }

private:
    const QSqlQuery &m_query;
    QHash<QString, int> m_index;
};

// Prepares the statement, binds the values in order and executes it.
bool execBound(QSqlQuery &query, const QString &statement, const QVariantList &values = QVariantList());
// A text to bind: a null text would be stored as NULL, which no key matches.
QVariant boundText(const QString &text);
// "insert into <table>(a,b,...) values(?,?,...);"
QString insertStatement(const QString &table, const QStringList &columns);
// "a=?, b=?, ..." for an update of every column.
QString setClause(const QStringList &columns);
// Binds a row's values, then its key's, to a prepared insert or update and
// executes it, up to five times while SQLite answers busy.
bool execRowWrite(QSqlQuery &query, const QVariantList &row, const QVariantList &key = QVariantList());
// Whether a prepared or executed statement has no error.
bool succeeded(const QSqlQuery &query);

// "begin immediate" on the query's connection, rolled back unless committed.
class SqlTransaction
{
public:
    explicit SqlTransaction(QSqlQuery &query);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    bool isOpen() const { return m_open; }
    bool commit();

private:
    QSqlQuery &m_query;
    bool m_open;
};
