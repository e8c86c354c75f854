/*
 * Creates the one shared manager on first use and keeps it.
 */
#include "scripts/ScriptFilesManager.h"

ScriptFilesManager *ScriptFilesManager::getInstance()
{
    static ScriptFilesManager *instance = new ScriptFilesManager;
    return instance;
}

void ScriptFilesManager::updateShortcuts()
{
}
