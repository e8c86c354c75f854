// Whole configurations of the keymappings table: lists, deletes, renames, and
// the refresh from newer defaults.
#include "database/AppDbManager.h"

#include "config/VMInfo.h"
#include "database/DbConnections.h"
#include "database/KeymapColumns.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"

#include <QSqlQuery>

#include <cstdlib>

namespace {
// The statements below spell this alias out as "defTable.", so changing it here means changing
// them too.
const char kDefaultAlias[] = "defTable";

// This is the short key that NamedConnection takes, while defaultFilePath() builds a path, which
// attaching a database needs.
QString localFile()
{
    return QLatin1String(AppDbFiles::kLocal);
}

QString defaultFilePath()
{
    return AppDbFiles::path(QLatin1String(AppDbFiles::kDefault));
}

// What the refresh takes from the user's row rather than the default's.
const QStringList &keptColumns()
{
    // updateKeymapsFromDefault() overwrites each column that is not listed here. appName, name and
    // mouse_navi have to stay in the list because they identify the row being updated. version is
    // absent, so it follows the default database.
    static const QStringList columns { "appName",
                                       "keyMappingEnable",
                                       "keyItem_32_x",
                                       "keyItem_32_y",
                                       "keyItem_32_key",
                                       "mouse_navi",
                                       "current",
                                       "name",
                                       "display",
                                       "shoot_view_sen",
                                       "wheel",
                                       "shoot_view_edge",
                                       "shoot_view_edge_ex",
                                       "shoot_view_delay",
                                       "shoot_view_offset_x",
                                       "shoot_view_offset_y",
                                       "shoot_view_repair",
                                       "transparent",
                                       "draw_depandon_db",
                                       "precise_match",
                                       "take_medicine_mode",
                                       "mouse_move_mode",
                                       "sprint_mode",
                                       "modified",
                                       "shoot_view_v_sen" };
    return columns;
}

// The default database's table for a screen with no stored configuration:
// empty with *fits set when the shipped (16:9) one fits, empty without it
// for a ratio that has no table.
QString ratioTable(int width, int height, bool *fits)
{
    *fits = false;
    // Ratios are compared by cross-multiplying, which avoids division, and width is taken as the
    // longer side. 1280x800 gives 12800 - 12800 = 0 and selects the 16:10 table. The tolerance of
    // 1 is narrow: for 16:9, 1920x1080 gives 0 and fits, but 1366x768 gives 12294 - 12288 = 6 and
    // does not.
    if (std::abs(10 * width - 16 * height) <= 1)
        return QStringLiteral("keymappings_16_10");
    if (std::abs(2 * width - 3 * height) <= 1)
        return QStringLiteral("keymappings_3_2");
    if (std::abs(width - 2 * height) <= 1)
        return QStringLiteral("keymappings_2_1");
    *fits = std::abs(9 * width - 16 * height) <= 1;
    return QString();
}
} // namespace

// Looks only in the local database and only for the exact package, without trying parent packages.
// False can also mean that the database could not be opened or read.
bool AppDbManager::hasKeymap(const QString &appName)
{
    NamedConnection connection(QStringLiteral("checkTable"), localFile());
    QSqlQuery query(connection.database());
    // The query object is built before the connection is checked, so isOpen() has to come first in
    // the chain; the short circuit then keeps the statement from running on a closed database.
    return connection.isOpen()
        && execBound(query, QStringLiteral("select appName from keymappings where appName == ? limit 1;"),
                     { boundText(appName) })
        && query.next();
}

// Removes the package's configurations in each mode and under each name. No row count is checked,
// so a package without rows is not reported separately.
bool AppDbManager::deleteAllKeymaps(const QString &appName)
{
    NamedConnection connection(QStringLiteral("resetTable"), localFile());
    QSqlQuery query(connection.database());
    return connection.isOpen()
        && execBound(query, QStringLiteral("delete from keymappings where appName == ?;"),
                     { boundText(appName) });
}

// One configuration is addressed by package, name and mouse_navi together; the same name may exist
// in another mode and must survive this delete.
bool AppDbManager::deleteKeymap(const QString &appName, const QString &name, int mouseNavi)
{
    NamedConnection connection(QStringLiteral("KeymapTemp"), localFile());
    QSqlQuery query(connection.database());
    return connection.isOpen()
        && execBound(query,
                     QStringLiteral("delete from keymappings where appName == ? and name == ? and mouse_navi == ?;"),
                     { boundText(appName), boundText(name), mouseNavi });
}

bool AppDbManager::renameKeymap(const QString &appName, const QString &oldName, const QString &newName,
                                int mouseNavi)
{
    NamedConnection connection(QStringLiteral("KeymapTemp"), localFile());
    QSqlQuery query(connection.database());
    // The placeholders follow the SQL text, so the new name comes first and the old one third.
    return connection.isOpen()
        && execBound(query,
                     QStringLiteral("update keymappings set name = ? where appName == ? and name == ? and "
                                    "mouse_navi == ?;"),
                     { boundText(newName), boundText(appName), boundText(oldName), mouseNavi });
}

// The statement must return a column labelled "name", since the rows are read by that label. An
// unopened database, a failed statement and no match all give an empty list.
QStringList AppDbManager::queryKeymapNames(const QString &statement, const QVariantList &values,
                                           const QString &file)
{
    QStringList names;
    NamedConnection connection(QStringLiteral("KeymapTemp"), file);
    QSqlQuery query(connection.database());
    if (!connection.isOpen() || !execBound(query, statement, values))
        return names;
    while (query.next()) {
        const QVariant name = SqlRow(query).value(QStringLiteral("name"));
        if (name.isValid())
            names << name.toString();
    }
    return names;
}

// Tries the app's own package first and then each parent package, and stops at the first one that
// has names. Lists of different packages are never merged.
QStringList AppDbManager::findKeymapNames(const QString &appName, const QString &file, const QString &table,
                                          int mouseNavi)
{
    QStringList names;
    // SQL cannot bind a table name, so it is pasted into the text below. This check must come
    // first to limit it to the known keymapping tables.
    if (!KeymapColumns::isKeymapTable(table))
        return names;
    const QString statement
        = QStringLiteral("select distinct(name) as name from %1 where appName == ? and mouse_navi == ?;").arg(table);
    for (QString candidate = appName; !candidate.isEmpty() && names.isEmpty();
         candidate = KeyMappingCache::parentPackageName(candidate))
        names = queryKeymapNames(statement, { candidate, mouseNavi }, file);
    return names;
}

// The default database is searched through parent packages as well, while the local one is asked
// for the exact package only.
QStringList AppDbManager::keymapNames(const QString &appName, bool fromDefault, int mouseNavi)
{
    const QString table = QStringLiteral("keymappings");
    if (fromDefault)
        return findKeymapNames(appName, QLatin1String(AppDbFiles::kDefault), table, mouseNavi);
    return queryKeymapNames(
        QStringLiteral("select distinct(name) as name from keymappings where appName == ? and mouse_navi == ?;"),
        { boundText(appName), mouseNavi }, localFile());
}

// Returns 1 when a local row exists and compareVersion(local, shipped) gives 1. Returns 2 when
// there is no local row, the shipped row asks for a precise match and the screen ratio has no
// table or no row for the app. Returns -1 on a database error, or when the ratio's table lacks the
// app and no precise match is asked for. Everything else gives 0, including an app that the
// default database does not know.
int AppDbManager::compareWithDefault(const QString &appName, QString *defaultVersion)
{
    QString localVersion = QStringLiteral("1.0");
    QString shippedVersion = QStringLiteral("1.0");
    // The lambda gives the many early exits one common end, so defaultVersion is filled on each
    // path. It reports "1.0" when no shipped row could be read.
    const int result = [&] {
        NamedConnection connection(QStringLiteral("adjustTable"), localFile());
        QSqlQuery query(connection.database());
        if (!connection.isOpen() || !attachDatabase(query, defaultFilePath(), QLatin1String(kDefaultAlias)))
            return -1;
        // Exits after a successful attach have to go through here. SQLite refuses to detach a
        // database that a statement is still reading, so finish() comes before the detach.
        const auto answer = [&query](int code) {
            query.finish();
            detachDatabase(query, QLatin1String(kDefaultAlias));
            return code;
        };
        if (!execBound(query,
                       QStringLiteral("select version, precise_match from defTable.keymappings where appName == ? "
                                      "limit 1;"),
                       { boundText(appName) }))
            return answer(-1);
        if (!query.next())
            return answer(0);
        // Both values are copied out now because the next execBound() reuses the query and
        // discards this row.
        shippedVersion = query.value(0).toString();
        const bool preciseMatch = query.value(1).toBool();

        // Without a prefix the table name resolves to the local file, since SQLite searches the
        // main database before attached ones.
        if (!execBound(query, QStringLiteral("select version from keymappings where appName == ? limit 1;"),
                       { boundText(appName) }))
            return answer(-1);
        if (query.next()) {
            localVersion = query.value(0).toString();
            return answer(compareVersion(localVersion, shippedVersion) == 1 ? 1 : 0);
        }

        // Reached only when the app has no local row, so the screen ratio plays no part once a
        // configuration is stored. The instance may be null, hence the fallback size.
        const VMInfo *info = VMInfo::mInstance;
        bool fits = false;
        const QString table = ratioTable(info ? info->phoneWidth : 720, info ? info->phoneHeight : 1280, &fits);
        // An empty name has two meanings, told apart by fits: the standard table suits the screen,
        // or no table exists for this ratio.
        if (table.isEmpty())
            return answer(fits ? 0 : (preciseMatch ? 2 : 0));
        if (!execBound(query,
                       QStringLiteral("select version from defTable.%1 where appName == ? limit 1;").arg(table),
                       { boundText(appName) }))
            return answer(-1);
        if (query.next())
            return answer(0);
        return answer(preciseMatch ? 2 : -1);
    }();
    if (defaultVersion)
        *defaultVersion = shippedVersion;
    return result;
}

// Returns 0 when at least one local row was refreshed and the commit succeeded, otherwise -1.
// Local configurations without a shipped counterpart keep their contents and only receive the new
// version.
int AppDbManager::updateKeymapsFromDefault(const QString &appName, const QString &defaultTable,
                                           const QString &localTable)
{
    if (!KeymapColumns::isKeymapTable(defaultTable) || !KeymapColumns::isKeymapTable(localTable))
        return -1;
    NamedConnection connection(QStringLiteral("updateTable"), localFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen() || !attachDatabase(query, defaultFilePath(), QLatin1String(kDefaultAlias)))
        return -1;
    const int result = [&] {
        if (!execBound(query, QStringLiteral("select name, mouse_navi from %1 where appName == ?;").arg(localTable),
                       { boundText(appName) }))
            return -1;
        // A local copy of the shipped configuration carries its shown name.
        const QString shownDefault = tr("Lb_Default");
        // The names are collected before any update because the same query object runs the
        // statements that follow.
        QList<QPair<QString, int>> pairs;
        while (query.next()) {
            // Turns the shown name back into the stored one for the lookup. If the translation
            // were "Standard", a local "Standard" would be searched as "Default". The emptiness
            // check matters because QString::replace() with an empty search text inserts the
            // replacement around every character.
            QString name = query.value(0).toString();
            if (!shownDefault.isEmpty())
                name.replace(shownDefault, QStringLiteral("Default"));
            pairs.append({ name, query.value(1).toInt() });
        }
        query.finish();
        if (pairs.isEmpty())
            return -1;

        // columns and indexes run in parallel. With names a, appName, b they become {a, b} and {0,
        // 2}, and the indexes later pick the matching entries from rowValues(), which must
        // therefore keep the order of names().
        QStringList columns;
        QList<int> indexes;
        const QStringList all = KeymapColumns::names();
        for (int i = 0; i < all.size(); ++i) {
            if (!keptColumns().contains(all.at(i))) {
                columns << all.at(i);
                indexes << i;
            }
        }
        const QString update = QStringLiteral("update %1 set %2 where appName == ? and name == ? and mouse_navi == ?;")
                                   .arg(localTable, setClause(columns));

        // The transaction lives inside the lambda so that it has ended before the detach below;
        // SQLite cannot detach a database in the middle of a transaction.
        SqlTransaction transaction(query);
        if (!transaction.isOpen())
            return -1;
        int refreshed = -1;
        QString version;
        for (const auto &pair : qAsConst(pairs)) {
            if (!execBound(query,
                           QStringLiteral("select * from defTable.%1 where appName == ? and name == ? and "
                                          "mouse_navi == ?;")
                               .arg(defaultTable),
                           { boundText(appName), boundText(pair.first), pair.second }))
                return -1;
            // This configuration has no shipped counterpart, for example one the user named, so
            // its row is skipped and does not count as refreshed.
            if (!query.next())
                continue;
            KeyMappingConfig record;
            // The final true matches the flag readKeymapQuery() passes for rows from the default
            // database.
            KeymapColumns::readRow(SqlRow(query), appName, &record, true);
            query.finish();
            // The first non-empty shipped version is used for the whole app.
            if (version.isEmpty())
                version = record.getVersion();
            const QVariantList row = KeymapColumns::rowValues(record);
            QVariantList values;
            for (int index : qAsConst(indexes))
                values << row.at(index);
            // These three fill the where clause and must follow the set values. The name comes
            // from the record just read, not from the pair used for the lookup.
            values << boundText(appName) << boundText(record.getName()) << record.getMouseNavi();
            if (!execBound(query, update, values))
                return -1;
            refreshed = 0;
        }
        // All rows of the app get the same version, skipped ones included. compareWithDefault()
        // reads the version from a single row without choosing which, so mixed versions would make
        // its answer depend on chance.
        if (!version.isEmpty()
            && !execBound(query, QStringLiteral("update %1 set version = ? where appName == ?;").arg(localTable),
                          { version, boundText(appName) }))
            return -1;
        return transaction.commit() ? refreshed : -1;
    }();
    // Runs for each outcome once the attach has succeeded. The lambda's early returns rely on it,
    // and an open select would block the detach.
    query.finish();
    detachDatabase(query, QLatin1String(kDefaultAlias));
    return result;
}

// Creates the local table with the columns of the default one but no rows. "create table as
// select" does not carry over keys, defaults or constraints, and it fails if the table already
// exists.
bool AppDbManager::createTableFromDefault(const QString &table)
{
    if (!KeymapColumns::isKeymapTable(table))
        return false;
    NamedConnection connection(QStringLiteral("copyTableDest"), localFile());
    QSqlQuery query(connection.database());
    const QString alias = QStringLiteral("copyTableSrc");
    if (!connection.isOpen() || !attachDatabase(query, defaultFilePath(), alias))
        return false;
    const bool created
        = query.exec(QStringLiteral("create table %1 as select * from copyTableSrc.%1 where 1=0;").arg(table));
    // Preparing a select on a missing column fails, so this statement serves as the test for
    // whether version has to be added.
    if (created && !query.exec(QStringLiteral("select version from %1 limit 1;").arg(table))) {
        query.exec(QStringLiteral("alter table %1 add version varchar(50);").arg(table));
        query.exec(QStringLiteral("update %1 set version = '1.0';").arg(table));
    }
    query.finish();
    detachDatabase(query, alias);
    return created;
}
