#include "database/AppDbManager.h"

AppDbManager *AppDbManager::getInstance()
{
    static AppDbManager *manager = new AppDbManager;
    return manager;
}

int AppDbManager::compareWithDefault(const QString &package, const QString &version)
{
    Q_UNUSED(package)
    Q_UNUSED(version)
    return 0;
}

void AppDbManager::updateKeymapsFromDefault(const QString &package, const QString &table, const QString &defaultTable)
{
    Q_UNUSED(package)
    Q_UNUSED(table)
    Q_UNUSED(defaultTable)
}
