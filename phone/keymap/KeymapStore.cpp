#include "keymap/KeymapStore.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// Until the database is built the window has nothing stored.
class EmptyKeymapStore : public KeymapStore
{
public:
    void loadAliasTable(QMap<QString, QString> &aliases) override { aliases.clear(); }
    void loadTchsAlgorithm(QMap<QString, QMap<int, int>> &) override {}
    void loadReadOnlyKeymapFields(const QString &, ShootExtras &) override {}
    MobaConfig loadMobaConfig(const QString &) override { return MobaConfig(); }
    void mobaConfigPackages(QStringList &packages) override { packages.clear(); }
    void loadGamepadConfig(QMap<QString, int> &timeouts) override { timeouts.clear(); }
    QStringList defaultKeymapApps(int, bool) override { return QStringList(); }
    bool renameKeymapApp(const QString &, const QString &) override { return false; }
};

std::atomic<KeymapStore *> g_store{nullptr};

} // namespace

KeymapStore &KeymapStore::current()
{
    static EmptyKeymapStore empty;
    KeymapStore *store = g_store.load();
    return store ? *store : empty;
}

void KeymapStore::setCurrent(KeymapStore *store)
{
    g_store.store(store);
}

QString KeymapStore::translateConfigName(const QString &name, bool toStored) const
{
    static const QString stored = QStringLiteral("Default");
    const QString shown = QCoreApplication::translate("AppDbManager", "Lb_Default");
    if (toStored)
        return name == shown ? stored : name;
    return name == stored ? shown : name;
}
