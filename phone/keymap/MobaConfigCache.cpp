/*
 * Caches package mappings and geometry behind one mutex. Public methods take the lock and work
 * through the Locked helpers; the mutex is not recursive, so a helper must never call a public
 * method.
 */
#include "keymap/MobaConfigCache.h"

#include "keymap/KeymapStore.h"

namespace {
const QString kDefaultEntry = QStringLiteral("Default");
}

MobaConfigCache *MobaConfigCache::instance()
{
    static MobaConfigCache *cache = new MobaConfigCache;
    return cache;
}

MobaConfigCache::MobaConfigCache(KeymapStore *store)
    : m_store(store)
{
    configs.insert(kDefaultEntry, MobaConfig());
}

KeymapStore &MobaConfigCache::store() const
{
    // Resolved at each use, so a cache without its own store follows setCurrent, though values
    // already read stay.
    return m_store ? *m_store : KeymapStore::current();
}

QStringList MobaConfigCache::packages()
{
    QMutexLocker lock(&m_mutex);
    return packagesLocked();
}

QStringList MobaConfigCache::packagesLocked()
{
    // A flag, not a test for an empty list, so an empty answer is not asked for again.
    if (!packagesLoaded) {
        store().mobaConfigPackages(packageList);
        packagesLoaded = true;
    }
    return packageList;
}

bool MobaConfigCache::hasPackage(const QString &pkg) const
{
    QMutexLocker lock(&m_mutex);
    return hasPackageLocked(pkg);
}

bool MobaConfigCache::hasPackageLocked(const QString &pkg) const
{
    if (mobaPackageMap.contains(pkg))
        return true;
    // Iterates the map's values: with app A mapped to game B, both A and B count.
    for (const QString &mobaPackage : mobaPackageMap) {
        if (mobaPackage == pkg)
            return true;
    }
    return false;
}

QString MobaConfigCache::mappedPackage(const QString &pkg) const
{
    QMutexLocker lock(&m_mutex);
    return mobaPackageMap.value(pkg);
}

void MobaConfigCache::setMappedPackage(const QString &pkg, const QString &mobaPkg)
{
    QMutexLocker lock(&m_mutex);
    if (!mobaPkg.isEmpty() && packagesLocked().contains(mobaPkg))
        mobaPackageMap.insert(pkg, mobaPkg);
}

MobaConfig MobaConfigCache::loadConfig(const QString &pkg)
{
    QMutexLocker lock(&m_mutex);
    return loadConfigLocked(pkg);
}

MobaConfig MobaConfigCache::loadConfigLocked(const QString &pkg)
{
    // Apps mapped to the same game share one entry; an unmapped package is its own key.
    const QString key = mobaPackageMap.value(pkg, pkg);
    auto it = configs.constFind(key);
    if (it == configs.constEnd())
        it = configs.insert(key, store().loadMobaConfig(key));
    return it.value();
}

MobaConfig MobaConfigCache::getConfig(const QString &pkg)
{
    QMutexLocker lock(&m_mutex);
    return hasPackageLocked(pkg) ? loadConfigLocked(pkg) : configs.value(kDefaultEntry);
}
