/*
 * Serves key-mapping records and per-game tables from memory, guarded by one mutex. Public
 * operations lock and then use the helpers ending in Locked, which expect the lock to be held; the
 * mutex is not recursive, so code already holding it must call the Locked form.
 * resolveConfigPackage settles which package an app's records are filed under and configPackage
 * reads that decision back, while the record getters and setters use the name they are given as it
 * is.
 */
#include "keymap/KeyMappingCache.h"

#include "keymap/KeymapStore.h"
#include "keymap/MobaConfigCache.h"

#include <QSet>

namespace {

// defaultKeymapApps: configurations of any navigation mode.
constexpr int kAnyNavigationMode = 3;

// On a miss out is left untouched, so the caller must check the result first. A hit is a copy,
// usable after the lock is released.
template<typename Record>
bool copyCached(const QMap<QString, Record> &records, const QString &pkg, Record *out)
{
    const auto it = records.constFind(pkg);
    if (it == records.constEnd())
        return false;
    *out = it.value();
    return true;
}

} // namespace

KeyMappingCache *KeyMappingCache::instance()
{
    // The object is never deleted, so threads still running at process exit can go on using it.
    static KeyMappingCache *cache = new KeyMappingCache;
    return cache;
}

KeyMappingCache::KeyMappingCache(KeymapStore *store, MobaConfigCache *moba)
    : m_store(store)
    , m_moba(moba ? moba : MobaConfigCache::instance())
{
}

KeymapStore &KeyMappingCache::store() const
{
    // Looked up on each call, so a cache made without a store follows a change of the current one.
    return m_store ? *m_store : KeymapStore::current();
}

// ---- Configuration packages

QMap<QString, QString> KeyMappingCache::aliases()
{
    QMutexLocker lock(&m_mutex);
    return aliasesLocked();
}

QMap<QString, QString> KeyMappingCache::aliasesLocked()
{
    if (!aliasesLoaded) {
        store().loadAliasTable(aliasMap);
        aliasesLoaded = true;
    }
    return aliasMap;
}

QString KeyMappingCache::parentPackageName(const QString &pkg)
{
    QStringList parts = pkg.split(QLatin1Char('.'));
    // a.b.c.d gives a.b.c, and a.b.c gives an empty text, which ends the search in
    // findConfigPackageLocked.
    if (parts.size() <= 3)
        return QString();
    parts.removeLast();
    return parts.join(QLatin1Char('.'));
}

bool KeyMappingCache::findConfigPackage(QString &pkg, const QStringList &packages)
{
    QMutexLocker lock(&m_mutex);
    return findConfigPackageLocked(pkg, packages);
}

bool KeyMappingCache::findConfigPackageLocked(QString &pkg, const QStringList &packages)
{
    const QMap<QString, QString> aliasTable = aliasesLocked();
    // Aliases that lead to longer names could lead back to a name already
    // tried; the search ends there instead of going round.
    QSet<QString> tried;
    while (!pkg.isEmpty() && !tried.contains(pkg)) {
        tried.insert(pkg);
        // The alias target is what gets looked up and then shortened, not the original name. With
        // a.b.c in packages and no aliases, a.b.c.d misses, shortens to a.b.c and is found.
        pkg = aliasTable.value(pkg, pkg);
        if (packages.contains(pkg))
            return true;
        pkg = parentPackageName(pkg);
    }
    pkg.clear();
    return false;
}

void KeyMappingCache::resolveConfigPackage(const QString &pkg)
{
    QMutexLocker lock(&m_mutex);
    if (resolvedPackages.contains(pkg))
        return;
    // Entered before the work is done, so a failed rename is not tried again in this process.
    resolvedPackages.append(pkg);
    const QStringList userApps = store().defaultKeymapApps(kAnyNavigationMode, false);
    const QStringList defaultApps = store().defaultKeymapApps(kAnyNavigationMode, true);
    // The app stands for itself unless a branch below finds another package. For an app with user
    // configurations the mapping moves only after the rename succeeded, so a failed one keeps it
    // pointing at the rows where they still are.
    packageMap.insert(pkg, pkg);
    QString candidate = pkg;
    const bool found = findConfigPackageLocked(candidate, defaultApps);
    if (userApps.contains(pkg)) {
        // The user's configurations follow the app to the package the
        // default database files it under.
        if (found && candidate != pkg && store().renameKeymapApp(pkg, candidate))
            packageMap.insert(pkg, candidate);
    } else if (found) {
        packageMap.insert(pkg, candidate);
    }
    // candidate is empty here when no default package matched.
    m_moba->setMappedPackage(pkg, candidate);
}

QString KeyMappingCache::configPackage(const QString &pkg)
{
    QMutexLocker lock(&m_mutex);
    return configPackageLocked(pkg);
}

QString KeyMappingCache::configPackageLocked(const QString &pkg)
{
    if (m_moba->hasPackage(pkg)) {
        const QString mobaPackage = m_moba->mappedPackage(pkg);
        // An arena-game package that is only some app's mapped-to value has
        // no entry of its own; its records are its own, not filed under "".
        if (!mobaPackage.isEmpty())
            return mobaPackage;
    }
    // An app not resolved yet is entered as itself; resolveConfigPackage overwrites that entry
    // later.
    auto it = packageMap.find(pkg);
    if (it == packageMap.end())
        it = packageMap.insert(pkg, pkg);
    return it.value();
}

// ---- Current records

bool KeyMappingCache::getConfig(const QString &pkg, KeyMappingConfig *out) const
{
    QMutexLocker lock(&m_mutex);
    return copyCached(configs, pkg, out);
}

QString KeyMappingCache::getConfigName(const QString &pkg) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = configs.constFind(pkg);
    return it == configs.constEnd() ? QString() : it->getName();
}

void KeyMappingCache::setConfig(const QString &pkg, const KeyMappingConfig &config)
{
    QMutexLocker lock(&m_mutex);
    configs.insert(pkg, config);
}

void KeyMappingCache::removeConfig(const QString &pkg)
{
    QMutexLocker lock(&m_mutex);
    configs.remove(pkg);
}

// A column not listed here changes nothing, yet still leaves a default record behind when none was
// cached. An invalid value turns into false or 0.
void KeyMappingCache::updateConfigValue(const QString &pkg, const QString &column, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    // Inserts a default record when none is cached.
    KeyMappingConfig &config = configs[pkg];
    if (column == QLatin1String("keyMappingEnable"))
        config.setKeyMappingEnable(value.toBool());
    else if (column == QLatin1String("display"))
        config.setDisplay(value.toBool());
    else if (column == QLatin1String("transparent"))
        config.setTransparent(value.toInt());
    else if (column == QLatin1String("mouse_move_mode"))
        config.setMouseMoveMode(value.toBool());
    else if (column == QLatin1String("sprint_mode"))
        config.setSprintMode(value.toBool());
    else if (column == QLatin1String("take_medicine_mode"))
        config.setTakeMedicineMode(value.toBool());
}

bool KeyMappingCache::getJoystickConfig(const QString &pkg, JoystickConfig *out) const
{
    QMutexLocker lock(&m_mutex);
    return copyCached(joystickConfigs, pkg, out);
}

QString KeyMappingCache::getJoystickConfigName(const QString &pkg) const
{
    QMutexLocker lock(&m_mutex);
    // value() gives a default record for an absent package, hence an empty name, and inserts
    // nothing.
    return joystickConfigs.value(pkg).name;
}

void KeyMappingCache::setJoystickConfig(const QString &pkg, const JoystickConfig &config)
{
    QMutexLocker lock(&m_mutex);
    joystickConfigs.insert(pkg, config);
}

// Renames a cached record only; unlike updateConfigValue it creates none.
void KeyMappingCache::setJoystickConfigName(const QString &pkg, const QString &name)
{
    QMutexLocker lock(&m_mutex);
    const auto it = joystickConfigs.find(pkg);
    if (it != joystickConfigs.end())
        it->name = name;
}

// ---- Per-game tables

int KeyMappingCache::touchAlgorithm(int module, const QString &pkg)
{
    QMutexLocker lock(&m_mutex);
    if (touchAlgorithms.isEmpty()) {
        // Keeps the map non-empty, so a table without rows is read once.
        touchAlgorithms.insert(QStringLiteral("default"), {{0, 0}});
        store().loadTchsAlgorithm(touchAlgorithms);
    }
    // A package or module without an entry gives 0.
    return touchAlgorithms.value(configPackageLocked(pkg)).value(module, 0);
}

ShootExtras KeyMappingCache::shootExtras(const QString &pkg)
{
    QMutexLocker lock(&m_mutex);
    auto it = shootExtrasCache.find(pkg);
    if (it == shootExtrasCache.end()) {
        ShootExtras extras;
        store().loadReadOnlyKeymapFields(pkg, extras);
        // Set whatever the read found, so the defaults are cached as well and KeyMappingConfig's
        // getters do not ask again. The entry is keyed by pkg as passed, not by its configuration
        // package as in touchAlgorithm.
        extras.loaded = true;
        it = shootExtrasCache.insert(pkg, extras);
    }
    return it.value();
}
