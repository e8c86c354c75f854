#include "mainwindow/AppKeymapRefresh.h"

#include "database/AppDbManager.h"

namespace {
const char kKeymapTable[] = "keymappings";
const char kKeymapVersion[] = "1.0";
} // namespace

AppKeymapRefresh::AppKeymapRefresh()
    : AppKeymapRefresh(
        [](const QString &package, const QString &version) {
            QString defaultVersion = version;
            return AppDbManager::getInstance()->compareWithDefault(package, &defaultVersion);
        },
        [](const QString &package, const QString &table, const QString &defaultTable) {
            AppDbManager::getInstance()->updateKeymapsFromDefault(package, table, defaultTable);
        })
{
}

AppKeymapRefresh::AppKeymapRefresh(Compare compare, Update update)
    : m_compare(std::move(compare))
    , m_update(std::move(update))
{
}

AppKeymapRefresh &AppKeymapRefresh::instance()
{
    static AppKeymapRefresh refresh;
    return refresh;
}

bool AppKeymapRefresh::markFirstTime(const QString &package)
{
    if (m_refreshed.contains(package))
        return false;
    m_refreshed.append(package);
    return true;
}

void AppKeymapRefresh::compareAndUpdate(const QString &configPackage)
{
    if (m_compare(configPackage, QLatin1String(kKeymapVersion)) == 1)
        m_update(configPackage, QLatin1String(kKeymapTable), QLatin1String(kKeymapTable));
}
