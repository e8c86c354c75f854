/*
 * Keeps a table of stick timeouts that is read from the keymap store on the first lookup and held
 * until a reset.
 */
#include "input/GamepadConfigCache.h"

#include "keymap/KeyMappingCache.h"
#include "keymap/KeymapStore.h"
#include "util/OwnerThread.h"

GamepadConfigCache *GamepadConfigCache::instance()
{
    static GamepadConfigCache *cache = new GamepadConfigCache;
    return cache;
}

void GamepadConfigCache::load()
{
    DEVOD_ASSERT_GUI_THREAD();
    KeymapStore::current().loadGamepadConfig(m_timeouts);
    m_loaded = true;
}

int GamepadConfigCache::stickTimeout(const QString &appPackage)
{
    DEVOD_ASSERT_GUI_THREAD();
    if (!m_loaded)
        load();
    // The table is keyed by configuration package, so the app's package is translated first.
    return m_timeouts.value(KeyMappingCache::instance()->configPackage(appPackage), 50);
}

void GamepadConfigCache::reset()
{
    DEVOD_ASSERT_GUI_THREAD();
    m_loaded = false;
    m_timeouts.clear();
}
