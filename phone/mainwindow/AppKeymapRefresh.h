#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Compares an app's stored key mappings with the default database the first
// time the app comes to the front in a run, and refreshes them when the
// defaults are newer. The database calls can be replaced for tests.
class AppKeymapRefresh
{
public:
    // The version holds the one assumed and receives the default's.
    using Compare = std::function<int(const QString &package, QString *version)>;
    // 0 when some configuration was refreshed, -1 otherwise.
    using Update = std::function<int(const QString &package, const QString &table, const QString &defaultTable)>;

    // Over the phone window's database manager.
    AppKeymapRefresh();
    AppKeymapRefresh(Compare compare, Update update);

    // The process-wide one.
    static AppKeymapRefresh &instance();

    // True the first time a package comes in this run; false ever after.
    bool markFirstTime(const QString &package);
    // Refreshes the configurations of configPackage when the defaults say so.
    void compareAndUpdate(const QString &configPackage);
    QStringList refreshedPackages() const { return m_refreshed; }

private:
    Compare m_compare;
    Update m_update;
    QStringList m_refreshed;
};
