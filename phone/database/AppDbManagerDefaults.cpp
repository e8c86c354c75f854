// Readers of the default database, and the key-mapping loaders that read
// either file.
#include "database/AppDbManager.h"

#include "database/DbConnections.h"
#include "database/KeymapColumns.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"

#include <QSqlQuery>

namespace {
// The file argument of the public loaders comes from the caller, and readKeymapQuery() uses this
// to turn away anything but the two known keys.
bool isDatabaseFile(const QString &file)
{
    return file == QLatin1String(AppDbFiles::kLocal) || file == QLatin1String(AppDbFiles::kDefault);
}

QString defaultsFile()
{
    return QLatin1String(AppDbFiles::kDefault);
}

// Expects a query that has run but has not been advanced, since the loop starts with next().
QList<KeyDescription> readKeyDescriptions(QSqlQuery &query)
{
    QList<KeyDescription> list;
    while (query.next()) {
        const SqlRow row(query);
        KeyDescription description;
        // One row can describe several items: "a&$&b" becomes {"a", "b"}. Empty text yields a list
        // with one empty entry, not an empty list.
        description.itemNames = row.value(QStringLiteral("itemName")).toString().split(QStringLiteral("&$&"));
        description.content = row.value(QStringLiteral("content")).toString();
        list.append(description);
    }
    return list;
}
// The app's row, else its nearest parent package's (the package being the
// statement's first value), read under the app's own name.
bool readKeymapOfNearestPackage(AppDbManager &manager, const QString &appName, KeyMappingConfig *record,
                                const QString &statement, const QVariantList &rest, const QString &file)
{
    // The nearest package wins, and the loop ends when parentPackageName() has no further parent
    // to offer.
    for (QString candidate = appName; !candidate.isEmpty();
         candidate = KeyMappingCache::parentPackageName(candidate)) {
        // appName, not the candidate, is passed on for the record, so settings found under a
        // parent still belong to the app. The candidate is put before rest, which makes the values
        // {candidate, name, mode} for a search by name; the package must stay the statement's
        // first placeholder.
        if (manager.readKeymapQuery(appName, record, statement, QVariantList { candidate } + rest, file))
            return true;
    }
    return false;
}
} // namespace

// Without a matching 16-9 row, or when the database cannot be read, the caller receives a
// default-constructed MobaConfig and no separate error.
MobaConfig AppDbManager::loadMobaConfig(const QString &pkgName)
{
    MobaConfig config;
    NamedConnection connection(QStringLiteral("mobaConfigTable"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen()
        || !execBound(query,
                      QStringLiteral("select * from mobaConfig where pkgName == ? and resolution == '16-9';"),
                      { boundText(pkgName) })
        || !query.next())
        return config;
    const SqlRow row(query);
    // A value that cannot be converted becomes 0. Once a row is found, these assignments replace
    // the struct's initial values even for columns that hold nothing usable.
    const auto f = [&row](const char *column) { return row.value(QLatin1String(column)).toFloat(); };
    config.skillRadius = f("skillRadius");
    config.specialCursor = row.value(QStringLiteral("specialCursor")).toBool();
    config.roleX = f("roleX");
    config.roleY = f("roleY");
    config.slope1 = f("slope1");
    config.slope2 = f("slope2");
    config.atan1 = f("atan1");
    config.atan2 = f("atan2");
    config.atanOffset1 = f("atanOffset1");
    config.atanOffset2 = f("atanOffset2");
    config.deltaX = f("deltaX");
    config.deltaY = f("deltaY");
    config.mapViewPreX = f("mapViewPreX");
    config.mapViewPreY = f("mapViewPreY");
    config.mapRelX = f("mapRelX");
    config.mapRelY = f("mapRelY");
    config.scoreRelX = f("scoreRelX");
    config.scoreRelY = f("scoreRelY");
    config.faultTolerance = f("faultTolerance");
    config.skill1PosX = f("skill1PosX");
    config.skill1PosY = f("skill1PosY");
    config.skill3PosX = f("skill3PosX");
    config.skillSp3PosX = f("skillSp3PosX");
    config.skillSp4PosX = f("skillSp4PosX");
    config.skill3OffsetX = f("skill3OffsetX");
    config.skillSp3OffsetX = f("skillSp3OffsetX");
    config.skillSp4OffsetX = f("skillSp4OffsetX");
    config.createCancelSkillKey = row.value(QStringLiteral("createCancelSkillKey")).toBool();
    config.feature = row.value(QStringLiteral("feature")).toInt();
    return config;
}

// The list is cleared before anything can fail, so it never keeps packages from an earlier call.
// Grouping returns each package once.
void AppDbManager::mobaConfigPackages(QStringList &packages)
{
    packages.clear();
    NamedConnection connection(QStringLiteral("mobaConfigTable"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen()
        || !query.exec(QStringLiteral("select pkgName from mobaConfig group by pkgName;")))
        return;
    while (query.next()) {
        const QVariant package = query.value(0);
        if (package.isValid() && !package.isNull())
            packages << package.toString();
    }
}

// Fills only what the default database provides, and extras keeps its earlier values when the app
// has no row there. Any one row of the package is used, whatever its name or mode, so these
// columns are treated as settings of the whole app.
void AppDbManager::loadReadOnlyKeymapFields(const QString &appName, ShootExtras &extras)
{
    NamedConnection connection(QStringLiteral("LoadKmReadOnlyRec"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen()
        || !execBound(
            query,
            QStringLiteral("select draw_depandon_db, precise_match, wheel, shoot_view_delay, "
                           "shoot_view_repair, shoot_view_offset_x, shoot_view_offset_y, shoot_view_edge, "
                           "shoot_view_edge_ex from keymappings where appName == ? limit 1;"),
            { boundText(appName) })
        || !query.next())
        return;
    const SqlRow row(query);
    // The validity check lets a default database that lacks one of these columns leave the
    // corresponding field alone, instead of resetting it to 0 or false.
    const auto assign = [&row](const char *column, auto &field, auto convert) {
        const QVariant value = row.value(QLatin1String(column));
        if (value.isValid())
            field = convert(value);
    };
    const auto asBool = [](const QVariant &v) { return v.toBool(); };
    const auto asInt = [](const QVariant &v) { return v.toInt(); };
    const auto asText = [](const QVariant &v) { return v.toString(); };
    assign("draw_depandon_db", extras.drawDependOnDb, asBool);
    assign("precise_match", extras.preciseMatch, asBool);
    assign("wheel", extras.wheel, asInt);
    assign("shoot_view_delay", extras.shootViewDelay, asInt);
    assign("shoot_view_repair", extras.shootViewRepair, asInt);
    assign("shoot_view_offset_x", extras.shootViewOffsetX, asInt);
    assign("shoot_view_offset_y", extras.shootViewOffsetY, asInt);
    assign("shoot_view_edge", extras.shootViewEdge, asText);
    assign("shoot_view_edge_ex", extras.shootViewEdgeEx, asText);
}

// Takes the first row of the table. A null string means that no layout could be read.
QString AppDbManager::defaultKeyboardLayout()
{
    NamedConnection connection(QStringLiteral("keyboardLayoutTable"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen()
        || !query.exec(QStringLiteral("select defaultKeyboardLayout from keyboardLayout;")) || !query.next())
        return QString();
    return query.value(0).toString();
}

// Modes 0 to 2 select apps by mouse_navi, and 3 takes apps of any mode. Results are kept per
// source and mode, and a filled list is not read again here. An empty one is, so a failed read is
// retried on the next call.
QStringList AppDbManager::defaultKeymapApps(int mode, bool fromDefault)
{
    // The mode indexes the cache array below, so it has to be in range before that access.
    if (mode < 0 || mode > 3)
        return QStringList();
    // Held through the database read so that two threads cannot both append to the same list. The
    // return value is copied before the lock is released.
    QMutexLocker lock(&m_appListsMutex);
    // For example, mode 3 from the default database uses m_keymapApps[1][3].
    QStringList &apps = m_keymapApps[fromDefault ? 1 : 0][mode];
    if (apps.isEmpty()) {
        NamedConnection connection(QStringLiteral("AllPkgList"),
                                   QLatin1String(fromDefault ? AppDbFiles::kDefault : AppDbFiles::kLocal));
        QSqlQuery query(connection.database());
        const bool ran = connection.isOpen()
            && (mode == 3
                    ? query.exec(QStringLiteral("select appname from keymappings group by appname;"))
                    : execBound(query,
                                QStringLiteral("select appname from keymappings where mouse_navi == ? group "
                                               "by appname;"),
                                { mode }));
        // The loop tests ran first, so a failed open or statement leaves the cached list empty.
        while (ran && query.next()) {
            const QVariant app = query.value(0);
            if (app.isValid() && !app.isNull())
                apps << app.toString();
        }
    }
    return apps;
}

// Looks for the exact package and scene, first in the requested language and then in one fallback
// language. No parent packages are tried.
QList<KeyDescription> AppDbManager::loadKeyDescription(const QString &pkgName, const QString &language,
                                                       int scene)
{
    NamedConnection connection(QStringLiteral("descriptionTable"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen())
        return {};
    const QString statement
        = QStringLiteral("select * from keydescription where pkgName == ? and scene == ? and language == ?;");
    QList<KeyDescription> list;
    if (execBound(query, statement, { boundText(pkgName), scene, boundText(language) }))
        list = readKeyDescriptions(query);
    // "cn" and "en" have no fallback, so an empty result for them is final.
    if (!list.isEmpty() || language == QLatin1String("cn") || language == QLatin1String("en"))
        return list;
    // "zh" is looked up again as "cn", and any other language, such as "fr", as "en".
    const QString fallback = language == QLatin1String("zh") ? QStringLiteral("cn") : QStringLiteral("en");
    if (execBound(query, statement, { boundText(pkgName), scene, fallback }))
        list = readKeyDescriptions(query);
    return list;
}

void AppDbManager::loadGamepadConfig(QMap<QString, int> &timeouts)
{
    timeouts.clear();
    NamedConnection connection(QStringLiteral("gamepadConfigTable"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen() || !query.exec(QStringLiteral("select * from gamepadConfig;")))
        return;
    while (query.next()) {
        const SqlRow row(query);
        const QString package = row.value(QStringLiteral("pkgName")).toString();
        // Rows without a package are dropped. If a package occurs twice, the row read last sets
        // its timeout, because insert() replaces an existing key.
        if (!package.isEmpty())
            timeouts.insert(package, row.value(QStringLiteral("LStickTimeout")).toInt());
    }
}

// Callers look up by alias, so the map runs from alias to package, the reverse of the column order
// in the select. One package can have several aliases, but an alias keeps only the package read
// last.
void AppDbManager::loadAliasTable(QMap<QString, QString> &aliases)
{
    aliases.clear();
    NamedConnection connection(QStringLiteral("aliasTable"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen() || !query.exec(QStringLiteral("select pkgName, aliasPkgName from aliasTable;")))
        return;
    while (query.next()) {
        const QVariant package = query.value(0);
        const QVariant alias = query.value(1);
        if (!package.isNull() && !alias.isNull())
            aliases.insert(alias.toString(), package.toString());
    }
}

// Unlike the other map loaders, this does not clear its argument. A failed read leaves it
// untouched, and entries for packages the table does not mention survive.
void AppDbManager::loadTchsAlgorithm(QMap<QString, QMap<int, int>> &algorithms)
{
    NamedConnection connection(QStringLiteral("tchsAlgorithmTable"), defaultsFile());
    QSqlQuery query(connection.database());
    if (!connection.isOpen() || !query.exec(QStringLiteral("select * from tchsAlgorithm;")))
        return;
    // Collected separately so that the first-row rule applies among the table's own rows and not
    // against what the caller already holds.
    QMap<QString, QMap<int, int>> read;
    while (query.next()) {
        const SqlRow row(query);
        // operator[] creates the package's inner map on first sight, and later rows of that
        // package add to it.
        QMap<int, int> &modules = read[row.value(QStringLiteral("pkgName")).toString()];
        const int module = row.value(QStringLiteral("module")).toInt();
        // The first row of a package and module wins.
        if (!modules.contains(module))
            modules.insert(module, row.value(QStringLiteral("logicIds")).toInt());
    }
    // insert() replaces a package's whole inner map. If the caller holds {1: 5} for a package and
    // the table gives {2: 7}, the result is {2: 7}, not both.
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        algorithms.insert(it.key(), it.value());
}

// Common end of the keymap loaders: runs the statement and reads only its first row. The record is
// not written unless a row was found, which lets the parent search call it repeatedly with the
// same record.
bool AppDbManager::readKeymapQuery(const QString &appName, KeyMappingConfig *record, const QString &statement,
                                   const QVariantList &values, const QString &file)
{
    if (!isDatabaseFile(file))
        return false;
    NamedConnection connection(QStringLiteral("LoadKmRec"), file);
    QSqlQuery query(connection.database());
    if (!connection.isOpen() || !execBound(query, statement, values) || !query.next())
        return false;
    // The last argument tells readRow() whether the row comes from the default database.
    KeymapColumns::readRow(SqlRow(query), appName, record, file == QLatin1String(AppDbFiles::kDefault));
    return true;
}

// Ignores the configuration name. Of one package's rows, the one with the highest mouse_navi is
// taken: with modes 0 and 2 present, mode 2 is loaded. A parent is asked only if the package has
// no row at all.
bool AppDbManager::loadFirstKeymap(const QString &appName, KeyMappingConfig *record, const QString &file,
                                   const QString &table)
{
    return KeymapColumns::isKeymapTable(table)
        && readKeymapOfNearestPackage(
               *this, appName, record,
               QStringLiteral("select * from %1 where appName == ? order by mouse_navi desc limit 1;")
                   .arg(table),
               {}, file);
}

bool AppDbManager::findKeymap(const QString &appName, KeyMappingConfig *record, const QString &file,
                              const QString &table, const QString &name, int mouseNavi)
{
    // Needed before the table name is pasted into either statement, since it cannot be bound as a
    // value.
    if (!KeymapColumns::isKeymapTable(table))
        return false;
    // No name means any configuration of that mode will do, so the name condition is left out
    // altogether.
    if (name.isEmpty()) {
        return readKeymapOfNearestPackage(
            *this, appName, record,
            QStringLiteral("select * from %1 where appName == ? and mouse_navi == ? limit 1;").arg(table),
            { mouseNavi }, file);
    }
    return readKeymapOfNearestPackage(
        *this, appName, record,
        QStringLiteral("select * from %1 where appName == ? and name == ? and mouse_navi == ? limit 1;")
            .arg(table),
        { name, mouseNavi }, file);
}

// The two sources follow different rules. From the default database the shown name is translated
// to its stored form and parent packages are tried. The local database must hold exactly this
// package and name, and an empty name is not treated as "any" there.
bool AppDbManager::loadKeymap(const QString &appName, KeyMappingConfig &record, const QString &name,
                              int mouseNavi, bool fromDefault)
{
    if (fromDefault) {
        return findKeymap(appName, &record, defaultsFile(), QStringLiteral("keymappings"),
                          translateConfigName(name, true), mouseNavi);
    }
    return readKeymapQuery(
        appName, &record,
        QStringLiteral(
            "select * from keymappings where appName == ? and name == ? and mouse_navi == ? limit 1;"),
        { boundText(appName), boundText(name), mouseNavi }, QLatin1String(AppDbFiles::kLocal));
}

// The result tells whether the record was loaded; the outcome of storing it is not part of the
// answer.
bool AppDbManager::loadDefaultKeymap(const QString &appName, KeyMappingConfig *record, bool storeLocally)
{
    if (!loadFirstKeymap(appName, record, defaultsFile(), QStringLiteral("keymappings")))
        return false;
    if (storeLocally)
        storeKeymap(*record, true);
    return true;
}
