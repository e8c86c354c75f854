/*
 * Hands out one shared manager and counts shortcut updates; the other calls do nothing.
 */
#include "scripts/ScriptFilesManager.h"

ScriptFilesManager *ScriptFilesManager::getInstance()
{
    // Never deleted, so it outlives the destruction of other statics at exit.
    static ScriptFilesManager *instance = new ScriptFilesManager;
    return instance;
}

void ScriptFilesManager::loadFilesInfo(bool updateRunningStatus)
{
    Q_UNUSED(updateRunningStatus)
}

void ScriptFilesManager::startQueryTimer()
{
}

void ScriptFilesManager::updateShortcuts()
{
    ++m_shortcutUpdates;
}
