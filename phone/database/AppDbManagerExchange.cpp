// Exchange files: an app's configurations written to a file of the user's
// choice, and such files merged into the user's table.
#include "database/AppDbManager.h"

#include "database/DbConnections.h"
#include "database/KeymapColumns.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cstdio>

namespace {
// Both directions attach the file they read from under this name: the user's table on export, the
// chosen file on import. The statements below spell the name out again, so the two must change
// together.
const char kSourceAlias[] = "copyTableSrc";

QString quoted(const QString &identifier)
{
    // A quote inside the name is doubled, so a"b becomes "a""b" and stays one identifier. The name
    // is copied first because replace() works in place.
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
        QLatin1Char('"');
}

struct TableColumn
{
    QString name;
    QString type;
};

// "pragma table_info" of a table in schema; false when it fails.
bool tableColumns(QSqlQuery &query, const QString &schema, QList<TableColumn> *columns)
{
    columns->clear();
    if (!query.exec(QStringLiteral("pragma %1.table_info('keymappings');").arg(schema)))
        return false;
    while (query.next()) {
        const SqlRow row(query);
        columns->append({ row.value(QStringLiteral("name")).toString(), row.value(QStringLiteral("type")).toString() });
    }
    query.finish();
    return true;
}

// Compares without regard to case, as SQLite does for column names. The pointer leads into the
// caller's list and holds only while that list is unchanged.
const TableColumn *findColumn(const QList<TableColumn> &columns, const QString &name)
{
    for (const TableColumn &column : columns) {
        if (column.name.compare(name, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

// A declared type goes into an ALTER statement: letters, digits, spaces and
// a size only.
QString safeType(const QString &type)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_ (),]*")));
    // The pattern must cover the whole text: "varchar(20)" passes, while a type with a quote or a
    // semicolon gives an empty one. SQLite accepts a column without a type, so the ALTER still
    // works.
    return plain.match(type).hasMatch() ? type : QString();
}
} // namespace

// Builds a new database in a temporary file, copies the app's rows into it from the attached user
// database, then renames it over the target. On failure the target stays as it was and
// m_exchangeError holds the reason.
bool AppDbManager::exportKeymaps(const QString &appName, const QString &path)
{
    m_exchangeError.clear();
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir()) {
        m_exchangeError = QStringLiteral("no file to write");
        return false;
    }
    // Written beside the target, which is replaced only once it is whole.
    QTemporaryFile part(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        m_exchangeError = QStringLiteral("cannot write in %1").arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    // Only the name is needed from here on, as SQLite opens the file itself. The object still
    // removes the temporary file on leaving the function if the rename did not take place.
    part.close();
    // The inner block ends the connection before the rename, so the file is closed and fully
    // written when it is moved.
    bool copied = false;
    {
        NamedConnection connection(QStringLiteral("copyTableDest"), part.fileName());
        QSqlQuery query(connection.database());
        const QString alias = QLatin1String(kSourceAlias);
        if (connection.isOpen() && attachDatabase(query, AppDbFiles::path(localDbPath), alias)) {
            // The condition 1=0 matches no row, so this copies the column names but neither rows
            // nor keys and constraints. The insert then takes the app's rows except those with
            // mouse_navi 2; a null mouse_navi fails the comparison and is left out too. An app
            // without matching rows still gives a file, with an empty table.
            copied = query.exec(QStringLiteral("create table keymappings as select * from copyTableSrc.keymappings "
                                               "where 1=0;"))
                && execBound(query,
                             QStringLiteral("insert into keymappings select * from copyTableSrc.keymappings where "
                                            "appName == ? and mouse_navi != 2;"),
                             { boundText(appName) });
            if (!copied)
                m_exchangeError = query.lastError().text();
            // SQLite refuses to detach a database that a statement is still reading, so the query
            // is ended first.
            query.finish();
            detachDatabase(query, alias);
        } else {
            m_exchangeError = QStringLiteral("the key mappings cannot be read");
        }
    }
    // The temporary file lies in the target's own directory, so the rename stays within one file
    // system and needs no copying.
    if (copied && std::rename(QFile::encodeName(part.fileName()).constData(),
                              QFile::encodeName(target.absoluteFilePath()).constData())
            != 0) {
        m_exchangeError = QStringLiteral("cannot replace %1").arg(QDir::toNativeSeparators(path));
        copied = false;
    }
    if (!copied)
        qWarning().noquote() << "Key mappings not exported:" << m_exchangeError;
    return copied;
}

// Copies the file's rows into a work table in the user's database, renames them there, then adds
// them to keymappings, all in one transaction. The app name argument is not used: rows keep the
// appName they have in the file.
bool AppDbManager::importKeymaps(const QString &, const QString &path)
{
    m_exchangeError.clear();
    const auto refuse = [this](const QString &reason) {
        m_exchangeError = reason;
        qWarning().noquote() << "Key mappings not imported:" << reason;
        return false;
    };
    // SQLite's attach can create a missing file, so a wrong path is turned away before it gets
    // that far.
    if (!QFileInfo(path).isFile())
        return refuse(QStringLiteral("no such file"));

    // Export uses the same connection name, and NamedConnection takes a lock for each name, so an
    // export and an import wait for each other.
    NamedConnection connection(QStringLiteral("copyTableDest"), QLatin1String(AppDbFiles::kLocal));
    QSqlQuery query(connection.database());
    const QString alias = QLatin1String(kSourceAlias);
    if (!connection.isOpen())
        return refuse(connection.database().lastError().text());
    if (!attachDatabase(query, path, alias))
        return refuse(QStringLiteral("not a configuration file"));

    QString reason;
    const auto fail = [&reason](const QString &text) {
        // Some callers pass the text of a query that reported no error, such as an empty local
        // column list, so an empty text gets a general reason.
        reason = text.isEmpty() ? QStringLiteral("the configurations could not be stored") : text;
        return false;
    };
    // The work sits in a lambda so that the transaction ends, by commit or rollback, before the
    // file is detached below. Each failure takes its error text before the rollback runs on the
    // same query.
    const bool imported = [&]() -> bool {
        QList<TableColumn> fileColumns;
        QList<TableColumn> localColumns;
        // A file of another key or no database at all fails here.
        if (!tableColumns(query, alias, &fileColumns))
            return fail(QStringLiteral("not a configuration file"));
        if (fileColumns.isEmpty())
            return fail(QStringLiteral("the file holds no key mappings"));
        // These three columns tell one configuration from another. Were they merely added empty
        // like other missing columns, the rows would belong to no app.
        for (const char *key : { "appName", "name", "mouse_navi" }) {
            if (!findColumn(fileColumns, QLatin1String(key)))
                return fail(QStringLiteral("the file's key mappings have no %1").arg(QLatin1String(key)));
        }
        if (!tableColumns(query, QStringLiteral("main"), &localColumns) || localColumns.isEmpty())
            return fail(query.lastError().text());

        // The copy takes only the columns both tables have, under the local
        // spelling; the rest of the local ones are added empty.
        QStringList shared;
        QStringList missing;
        QStringList all;
        for (const TableColumn &column : qAsConst(localColumns)) {
            all << quoted(column.name);
            if (findColumn(fileColumns, column.name))
                shared << quoted(column.name);
            else
                missing << quoted(column.name) + QLatin1Char(' ') + safeType(column.type);
        }

        // Every change from here on, the work table included, is undone if the lambda returns
        // before the commit.
        SqlTransaction transaction(query);
        if (!transaction.isOpen())
            return fail(query.lastError().text());
        if (!query.exec(QStringLiteral("drop table if exists keymappings_temp;"))
            || !query.exec(QStringLiteral("create table keymappings_temp as select %1 from copyTableSrc.keymappings;")
                               .arg(shared.join(QStringLiteral(", ")))))
            return fail(query.lastError().text());
        for (const QString &definition : qAsConst(missing)) {
            if (!query.exec(QStringLiteral("alter table keymappings_temp add %1;").arg(definition)))
                return fail(query.lastError().text());
        }
        // The app's marked configuration stays the one it was.
        if (!query.exec(QStringLiteral("update keymappings_temp set current = 0;")))
            return fail(query.lastError().text());

        // The work table can hold several rows with equal names, so the rowid is what identifies a
        // row when its new name is written.
        if (!query.exec(QStringLiteral("select rowid, appName, name, mouse_navi from keymappings_temp;")))
            return fail(query.lastError().text());
        struct Imported
        {
            qint64 rowid;
            QString app;
            QString name;
            int mode;
        };
        // The rows are read into a list first because the loop below runs other statements on the
        // same query, which would end this result.
        QList<Imported> rows;
        while (query.next())
            rows.append({ query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toInt() });
        query.finish();

        // Unique against the local rows and the file's other rows alike.
        QSet<QString> given;
        // App, mode and name together make the key, so equal names under another app or mode do
        // not clash.
        const auto key = [](const Imported &row, const QString &name) {
            return row.app + QLatin1Char('\n') + QString::number(row.mode) + QLatin1Char('\n') + name;
        };
        // "Race (Imported)", then "Race (Imported 2)": spaced like the list's "(changed)".
        const QString word = tr("Tips_Import_DB");
        for (const Imported &row : qAsConst(rows)) {
            QString candidate = QStringLiteral("%1 (%2)").arg(row.name, word);
            // With "Race (Imported)" already taken, n = 2 gives "Race (Imported 2)"; if that is
            // taken as well, n = 3 is tried. The loop ends at the first free name or at a failed
            // query.
            for (int n = 2;; ++n) {
                if (!execBound(query,
                               QStringLiteral("select 1 from keymappings where appName == ? and name == ? and "
                                              "mouse_navi == ? limit 1;"),
                               { boundText(row.app), candidate, row.mode }))
                    return fail(query.lastError().text());
                const bool taken = query.next() || given.contains(key(row, candidate));
                query.finish();
                if (!taken)
                    break;
                candidate = QStringLiteral("%1 (%2 %3)").arg(row.name, word).arg(n);
            }
            // The local table does not hold the new rows yet, so names given in this run must be
            // remembered here.
            given.insert(key(row, candidate));
            if (!execBound(query, QStringLiteral("update keymappings_temp set name = ? where rowid == ?;"),
                           { candidate, row.rowid }))
                return fail(query.lastError().text());
        }

        // Columns added by ALTER stand last in the work table, so its order can differ from the
        // local one. Naming the columns on both sides puts each value in its own column.
        const QString list = all.join(QStringLiteral(", "));
        if (!query.exec(QStringLiteral("insert into keymappings (%1) select %1 from keymappings_temp;").arg(list))
            || !query.exec(QStringLiteral("drop table keymappings_temp;")) || !transaction.commit())
            return fail(query.lastError().text());
        return true;
    }();
    // As on export, the statement has to end before the file can be detached.
    query.finish();
    detachDatabase(query, alias);
    return imported || refuse(reason);
}
