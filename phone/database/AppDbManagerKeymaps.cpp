// The keymappings table of the user's database.
#include "database/AppDbManager.h"

#include "database/DbConnections.h"
#include "database/KeymapColumns.h"
#include "keymap/KeyMappingConfig.h"

#include <QSqlQuery>
#include <QSqlTableModel>

namespace {
// The list's own spelling of a column, or an empty text for one it lacks.
QString knownKeymapColumn(const QString &column)
{
    // Matching ignores case, but the list's spelling is what callers put into their statements,
    // never the text they were given.
    for (const QString &name : KeymapColumns::names()) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

// One column of the first row that matches; invalid for a column the table
// does not list.
QVariant firstKeymapValue(QSqlQuery query, const QString &column, const char *where,
                          const QVariantList &values)
{
    // The column and the condition become part of the statement text. The column is checked here,
    // while the condition must be a constant from the code, with one question mark for each entry
    // of values.
    const QString known = knownKeymapColumn(column);
    if (known.isEmpty()
        || !execBound(query,
                      QStringLiteral("select %1 from keymappings where %2").arg(known, QLatin1String(where)),
                      values)
        || !query.next())
        return QVariant();
    return query.value(0);
}
} // namespace

QStringList AppDbManager::keymapColumns() const
{
    return KeymapColumns::names();
}

// Adds a row without looking for an existing one; storeKeymap makes that check first.
bool AppDbManager::insertKeymap(const KeyMappingConfig &record)
{
    QSqlQuery query = localQuery(keymapTableModel);
    if (!query.prepare(insertStatement(QStringLiteral("keymappings"), KeymapColumns::names())))
        return false;
    // rowValues() works on a copy, so the caller's record stays as it was.
    KeyMappingConfig row = record;
    return execRowWrite(query, KeymapColumns::rowValues(row));
}

// A row is found by app, name and mouse mode together, so the same name in another mode is a
// different row and is not touched.
bool AppDbManager::updateKeymap(const KeyMappingConfig &record)
{
    const QString set = setClause(KeymapColumns::names());
    QSqlQuery query = localQuery(keymapTableModel);
    if (!query.prepare(
            QStringLiteral("update keymappings set %1 where appName == ? and name == ? and mouse_navi == ?;")
                .arg(set)))
        return false;
    KeyMappingConfig row = record;
    // The row values fill the set clause and the three key values the where clause. The key is
    // read from the caller's record and not from the copy handed to rowValues().
    return execRowWrite(
        query, KeymapColumns::rowValues(row),
        { boundText(record.getAppName()), boundText(record.getName()), record.getMouseNavi() });
}

// Tells whether a row with this app, name and mouse mode exists. A failed query counts as no row.
bool AppDbManager::hasKeymapRow(const QString &appName, const QString &name, int mouseNavi)
{
    QSqlQuery query = localQuery(keymapTableModel);
    return execBound(query,
                     QStringLiteral("select appName from keymappings where appName == ? and name == ? and "
                                    "mouse_navi == ? limit 1;"),
                     { boundText(appName), boundText(name), mouseNavi })
        && query.next();
}

bool AppDbManager::hasKeymapRow(const KeyMappingConfig &record)
{
    return hasKeymapRow(record.getAppName(), record.getName(), record.getMouseNavi());
}

// Updates the row if its key exists and inserts it otherwise. A record without an app name is
// refused, as it could not be found by app later.
bool AppDbManager::storeKeymap(const KeyMappingConfig &record, bool makeCurrent)
{
    if (record.getAppName().isEmpty())
        return false;
    const bool written = hasKeymapRow(record) ? updateKeymap(record) : insertKeymap(record);
    // Marking comes only after a successful write. setCurrentKeymap first clears the app's marks,
    // so running it for a row that was not stored would leave the app without a current
    // configuration.
    if (written && makeCurrent)
        setCurrentKeymap(record.getAppName(), record.getName(), record.getMouseNavi());
    return written;
}

bool AppDbManager::saveKeymap(const KeyMappingConfig &record, bool makeCurrent)
{
    // storeKeymap makes the same check, but its false alone would not keep the description below
    // from being saved for a record without an app.
    if (record.getAppName().isEmpty())
        return false;
    // The result tells of the row only, not of the description.
    const bool written = storeKeymap(record, makeCurrent);
    if (hasDefaultKeymapDesc(record))
        saveKeymapDesc(record);
    return written;
}

// The first statement clears the mark in all mouse modes of the app and the second sets it on one
// row. With "Race" stored in modes 0 and 1, choosing mode 1 unmarks the row of mode 0. The
// functions for the current configuration rely on this to find a single row.
void AppDbManager::setCurrentKeymap(const QString &appName, const QString &name, int mouseNavi)
{
    QSqlQuery query = localQuery(keymapTableModel);
    execBound(query, QStringLiteral("update keymappings set current = 0 where appName == ?;"),
              { boundText(appName) });
    execBound(query,
              QStringLiteral(
                  "update keymappings set current = 1 where appName == ? and name == ? and mouse_navi == ?;"),
              { boundText(appName), boundText(name), mouseNavi });
}

// Returns false and leaves the record alone when the app has no marked row or the query fails.
bool AppDbManager::loadCurrentKeymap(const QString &appName, KeyMappingConfig *record)
{
    QSqlQuery query = localQuery(keymapTableModel);
    if (!execBound(query, QStringLiteral("select * from keymappings where appName == ? and current == 1"),
                   { boundText(appName) })
        || !query.next())
        return false;
    KeymapColumns::readRow(SqlRow(query), appName, record, false);
    return true;
}

// Gives an invalid QVariant for an unlisted column, a failed query or a missing row alike.
QVariant AppDbManager::keymapField(const QString &appName, const QString &name, int mouseNavi,
                                   const QString &column)
{
    return firstKeymapValue(localQuery(keymapTableModel), column,
                            "appName == ? and name == ? and mouse_navi == ? limit 1;",
                            { boundText(appName), boundText(name), mouseNavi });
}

QVariant AppDbManager::currentKeymapField(const QString &appName, const QString &column)
{
    return firstKeymapValue(localQuery(keymapTableModel), column, "appName == ? and current == 1;",
                            { boundText(appName) });
}

// Writes one column of the app's marked row. The column name is checked against the list because
// it goes into the statement text, while the value is bound. True means the statement ran, even if
// the app has no marked row.
bool AppDbManager::updateCurrentKeymapField(const QString &appName, const QString &column,
                                            const QVariant &value)
{
    const QString known = knownKeymapColumn(column);
    if (known.isEmpty())
        return false;
    QSqlQuery query = localQuery(keymapTableModel);
    if (!query.prepare(
            QStringLiteral("update keymappings set %1 = ? where appName == ? and current == 1;").arg(known)))
        return false;
    // The new value belongs to the first question mark and the app to the second, so these two
    // calls must keep their order.
    query.addBindValue(value);
    query.addBindValue(boundText(appName));
    return query.exec();
}

// Moves all rows of one app to another name in a single statement, whatever their configuration
// name or mouse mode.
bool AppDbManager::renameKeymapApp(const QString &fromApp, const QString &toApp)
{
    QSqlQuery query = localQuery(keymapTableModel);
    return execBound(query, QStringLiteral("update keymappings set appName = ? where appName == ?;"),
                     { boundText(toApp), boundText(fromApp) })
        && succeeded(query);
}
