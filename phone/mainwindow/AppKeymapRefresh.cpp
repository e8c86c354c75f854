/*
 * Remembers which packages have come up in this run and refreshes a package's key mappings when a
 * comparison asks for it. Both database steps are held as callables: the default constructor binds
 * them to AppDbManager, the other takes replacements.
 */
#include "mainwindow/AppKeymapRefresh.h"

#include "database/AppDbManager.h"

namespace {
const char kKeymapTable[] = "keymappings";
const char kKeymapVersion[] = "1.0";
} // namespace

AppKeymapRefresh::AppKeymapRefresh()
    : AppKeymapRefresh(
        [](const QString &package, QString *version) {
            // The manager is looked up at each call, not when this object is built.
            return AppDbManager::getInstance()->compareWithDefault(package, version);
        },
        [](const QString &package, const QString &table, const QString &defaultTable) {
            return AppDbManager::getInstance()->updateKeymapsFromDefault(package, table, defaultTable);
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
    QString version = QLatin1String(kKeymapVersion);
    // Only a result of exactly 1 starts the update. The version written back is not used.
    if (m_compare(configPackage, &version) == 1)
        m_update(configPackage, QLatin1String(kKeymapTable), QLatin1String(kKeymapTable));
}
