/*
 * Builds an SQLite database from SQL text, enciphered or plain. build opens a private connection
 * on a fresh file and hands it to run, which cuts the text into statements and executes them
 * between one begin and one commit. The first statement that fails rolls everything back, and its
 * text reaches the caller through error.
 */
#include "DefaultDbScript.h"

#include "storage/SQLiteCipherDriver.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {
// Cuts only at line ends, so "a; b;" on one line stays one statement.
QStringList statementsOf(const QString &sql)
{
    QStringList statements;
    QString current;
    for (const QString &line : sql.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Blank lines are dropped only between statements; inside one they are kept.
        if (trimmed.startsWith(QLatin1String("--")) || (trimmed.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            statements << current;
            current.clear();
        }
    }
    // A last statement without its ";" still runs.
    if (!current.trimmed().isEmpty())
        statements << current;
    return statements;
}
} // namespace

// Outside every namespace: the resource's registration function is global.
static void initDefaultDbResources()
{
    Q_INIT_RESOURCE(defaultdb);
}

QString DefaultDbScript::sql()
{
    initDefaultDbResources();
    QFile file(QStringLiteral(":/defaultdb/RaVadurDef.sql"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool DefaultDbScript::run(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("begin;"))) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    for (const QString &statement : statementsOf(sql)) {
        if (!query.exec(statement)) {
            // The message is taken before the rollback, which reuses the query and would replace
            // its last error.
            if (error)
                *error = statement.left(120) + QStringLiteral(": ") + query.lastError().text();
            query.exec(QStringLiteral("rollback;"));
            return false;
        }
    }
    return query.exec(QStringLiteral("commit;"));
}

bool DefaultDbScript::build(const QString &path, const QString &sql, const QString &key, QString *error)
{
    static QAtomicInt serial;
    // A connection name of its own per call keeps two builds from sharing a connection.
    const QString name = QStringLiteral("DefaultDbScript-%1").arg(serial.fetchAndAddRelaxed(1));
    QFile::remove(path);
    bool ok = false;
    {
        // The handle must go out of scope before removeDatabase, since Qt warns about a connection
        // still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(new SQLiteCipherDriver, name);
        db.setDatabaseName(path);
        db.setPassword(key);
        if (!key.isEmpty())
            db.setConnectOptions(QStringLiteral("QSQLITE_CREATE_KEY"));
        if (db.open()) {
            ok = run(db, sql, error);
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
