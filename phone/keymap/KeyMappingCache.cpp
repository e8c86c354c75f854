#include "keymap/KeyMappingCache.h"

KeyMappingCache *KeyMappingCache::instance()
{
    static KeyMappingCache *cache = new KeyMappingCache;
    return cache;
}

QString KeyMappingCache::configPackage(const QString &package) const
{
    return m_configPackages.value(package, package);
}

void KeyMappingCache::removeConfig(const QString &package)
{
    m_configPackages.remove(package);
}

void KeyMappingCache::resolveConfigPackage(const QString &package)
{
    if (!m_configPackages.contains(package))
        m_configPackages.insert(package, package);
}
