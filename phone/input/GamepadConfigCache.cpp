#include "input/GamepadConfigCache.h"

#include "keymap/KeyMappingCache.h"
#include "keymap/KeymapStore.h"

GamepadConfigCache *GamepadConfigCache::instance()
{
    static GamepadConfigCache *cache = new GamepadConfigCache;
    return cache;
}

void GamepadConfigCache::load()
{
    KeymapStore::current().loadGamepadConfig(m_timeouts);
    m_loaded = true;
}

int GamepadConfigCache::stickTimeout(const QString &appPackage)
{
    if (!m_loaded)
        load();
    return m_timeouts.value(KeyMappingCache::instance()->configPackage(appPackage), 50);
}

void GamepadConfigCache::reset()
{
    m_loaded = false;
    m_timeouts.clear();
}
