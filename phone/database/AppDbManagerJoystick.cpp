// The joystick table: gamepad configurations.
#include "database/AppDbManager.h"

#include "database/DbConnections.h"
#include "database/JoystickColumns.h"

#include <QSqlQuery>
#include <QSqlTableModel>

namespace {
// Loading and listing may ask for either file, while deleting and renaming pass false and so work
// on the user's own. NamedConnection opens the default file read-only when no extra options are
// given.
QString joystickFile(bool fromDefault)
{
    return QLatin1String(fromDefault ? AppDbFiles::kDefault : AppDbFiles::kLocal);
}
} // namespace

// Reads the row that setCurrentConfig marked. With no marked row, or when the query fails, it
// returns false and leaves the record untouched.
bool AppDbManager::loadCurrentJoystickConfig(const QString &pkgName, JoystickConfig *record)
{
    QSqlQuery query = localQuery(joystickTableModel);
    if (!execBound(query, QStringLiteral("select * from joystick where pkgName == ? and current == 1;"),
                   { boundText(pkgName) })
        || !query.next())
        return false;
    JoystickColumns::readRow(SqlRow(query), record);
    return true;
}

// An empty name means whichever row of the package SQLite returns first, as the query sets no
// order. The record is filled only when a row was found.
bool AppDbManager::loadJoystickConfig(const QString &pkgName, const QString &name, JoystickConfig &record,
                                      bool fromDefault)
{
    // The functions that use this connection name take turns through its lock. None of them may
    // call another while its connection lives, or it would wait for itself.
    NamedConnection connection(QStringLiteral("JoyTemp"), joystickFile(fromDefault));
    QSqlQuery query(connection.database());
    // The steps are chained so that a connection that did not open is never queried and next()
    // runs only after a successful select.
    const bool found = connection.isOpen()
        && (name.isEmpty()
                ? execBound(query, QStringLiteral("select * from joystick where pkgName == ? limit 1;"),
                            { boundText(pkgName) })
                : execBound(
                    query, QStringLiteral("select * from joystick where pkgName == ? and name == ? limit 1;"),
                    { boundText(pkgName), boundText(name) }))
        && query.next();
    if (found)
        JoystickColumns::readRow(SqlRow(query), &record);
    return found;
}

// Lists the distinct names of a package after translateConfigName, so the entries are what that
// function returns and not the raw column. An empty list can mean no configurations as well as a
// failed open or query.
QStringList AppDbManager::joystickConfigNames(const QString &pkgName, bool fromDefault)
{
    QStringList names;
    NamedConnection connection(QStringLiteral("JoyTemp"), joystickFile(fromDefault));
    QSqlQuery query(connection.database());
    if (!connection.isOpen()
        || !execBound(query, QStringLiteral("select distinct(name) from joystick where pkgName == ?;"),
                      { boundText(pkgName) }))
        return names;
    while (query.next()) {
        const QVariant name = query.value(0);
        // A row with a null name adds no entry.
        if (name.isValid() && !name.isNull())
            names << translateConfigName(name.toString(), false);
    }
    return names;
}

// Reads one column of one configuration. An unknown column, a failed query and a missing row all
// give an invalid QVariant, so a caller cannot tell them apart.
QVariant AppDbManager::joystickField(const QString &pkgName, const QString &name, const QString &column)
{
    QString known;
    // A column name cannot be bound like a value and has to go into the statement text. It is
    // therefore matched against this list, and the list's spelling is used: "CURRENT" becomes
    // "current", and text that is not listed never reaches the statement.
    for (const QString &candidate : JoystickColumns::names() + QStringList { QStringLiteral("current") }) {
        if (candidate.compare(column, Qt::CaseInsensitive) == 0)
            known = candidate;
    }
    if (known.isEmpty())
        return QVariant();
    QSqlQuery query = localQuery(joystickTableModel);
    if (!execBound(
            query,
            QStringLiteral("select %1 from joystick where pkgName == ? and name == ? limit 1;").arg(known),
            { boundText(pkgName), boundText(name) })
        || !query.next())
        return QVariant();
    return query.value(0);
}

// The selected value does not matter; next() succeeding shows that a row exists. A failed query
// also gives false, which saveJoystickConfig treats as a row to insert.
bool AppDbManager::hasJoystickConfig(const QString &pkgName, const QString &name)
{
    QSqlQuery query = localQuery(joystickTableModel);
    return execBound(query,
                     QStringLiteral("select pkgName from joystick where pkgName == ? and name == ? limit 1;"),
                     { boundText(pkgName), boundText(name) })
        && query.next();
}

QStringList AppDbManager::joystickColumns() const
{
    return JoystickColumns::names();
}

bool AppDbManager::insertJoystickRow(const JoystickConfig &record)
{
    QSqlQuery query = localQuery(joystickTableModel);
    // The question marks are filled by position, so rowValues() must give one value for each of
    // names(), in the same order.
    if (!query.prepare(insertStatement(QStringLiteral("joystick"), JoystickColumns::names())))
        return false;
    return execRowWrite(query, JoystickColumns::rowValues(record));
}

// Rewrites the listed columns of the row with the record's own pkgName and name. A record whose
// name was changed would look for a row under the new name; renameJoystickConfig is the way to
// change a name.
bool AppDbManager::updateJoystickRow(const JoystickConfig &record)
{
    const QString set = setClause(JoystickColumns::names());
    QSqlQuery query = localQuery(joystickTableModel);
    if (!query.prepare(QStringLiteral("update joystick set %1 where pkgName == ? and name == ?;").arg(set)))
        return false;
    // The marks of the set clause come before those of the where clause, so the row values are
    // bound first and the two key values last.
    return execRowWrite(query, JoystickColumns::rowValues(record),
                        { boundText(record.pkgName), boundText(record.name) });
}

bool AppDbManager::saveJoystickConfig(const JoystickConfig &record, bool makeCurrent)
{
    // The lookup chooses between update and insert, so saving the same package and name again
    // rewrites the row and adds no second one.
    const bool written = hasJoystickConfig(record.pkgName, record.name) ? updateJoystickRow(record)
                                                                        : insertJoystickRow(record);
    if (makeCurrent)
        setCurrentConfig(record.pkgName, record.name);
    return written;
}

// Inserts without looking for an existing row, unlike saveJoystickConfig. All fields but the
// package and the name keep the defaults of JoystickConfig.
bool AppDbManager::createJoystickConfig(const QString &pkgName, const QString &name, bool makeCurrent)
{
    JoystickConfig record;
    record.pkgName = pkgName;
    record.name = name;
    const bool written = insertJoystickRow(record);
    if (makeCurrent)
        setCurrentConfig(pkgName, name);
    return written;
}

// Clears the mark on all rows of the package, then sets it on the named one, so the old choice
// does not stay marked beside the new. The named row must already exist, or the package ends up
// with none marked.
void AppDbManager::setCurrentConfig(const QString &pkgName, const QString &name)
{
    QSqlQuery query = localQuery(joystickTableModel);
    execBound(query, QStringLiteral("update joystick set current = 0 where pkgName == ?;"),
              { boundText(pkgName) });
    execBound(query, QStringLiteral("update joystick set current = 1 where pkgName == ? and name == ?;"),
              { boundText(pkgName), boundText(name) });
}

// True means the statement ran, even if no row had that name.
bool AppDbManager::deleteJoystickConfig(const QString &pkgName, const QString &name)
{
    NamedConnection connection(QStringLiteral("JoyTemp"), joystickFile(false));
    QSqlQuery query(connection.database());
    return connection.isOpen()
        && execBound(query, QStringLiteral("delete from joystick where pkgName == ? and name == ?;"),
                     { boundText(pkgName), boundText(name) });
}

bool AppDbManager::renameJoystickConfig(const QString &pkgName, const QString &oldName,
                                        const QString &newName)
{
    NamedConnection connection(QStringLiteral("JoyTemp"), joystickFile(false));
    QSqlQuery query(connection.database());
    // The values follow the question marks: the new name for the set clause, then the package and
    // the old name that find the row.
    return connection.isOpen()
        && execBound(query, QStringLiteral("update joystick set name = ? where pkgName == ? and name == ?;"),
                     { boundText(newName), boundText(pkgName), boundText(oldName) });
}
