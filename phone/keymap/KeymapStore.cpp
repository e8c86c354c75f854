/*
 * Gives the process one current key-mapping store, with a built-in empty one to fall back on, so
 * callers need no null check. The pointer is read afresh on each call to current(), so a
 * replacement affects later calls, while references already handed out still point at the earlier
 * store. It also converts the default configuration's name between its stored and shown forms.
 */
#include "keymap/KeymapStore.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// Until the database is built the window has nothing stored.
class EmptyKeymapStore : public KeymapStore
{
public:
    // Clears the output rather than leaving it, so entries the caller had before are not taken for
    // an answer.
    void loadAliasTable(QMap<QString, QString> &aliases) override { aliases.clear(); }
    // Leaves the map alone, since a load merges into it and having no rows means no change.
    void loadTchsAlgorithm(QMap<QString, QMap<int, int>> &) override {}
    void loadReadOnlyKeymapFields(const QString &, ShootExtras &) override {}
    MobaConfig loadMobaConfig(const QString &) override { return MobaConfig(); }
    void mobaConfigPackages(QStringList &packages) override { packages.clear(); }
    void loadGamepadConfig(QMap<QString, int> &timeouts) override { timeouts.clear(); }
    QStringList defaultKeymapApps(int, bool) override { return QStringList(); }
    bool renameKeymapApp(const QString &, const QString &) override { return false; }
    QStringList keymapNames(const QString &, bool, int) override { return QStringList(); }
    QStringList joystickConfigNames(const QString &, bool) override { return QStringList(); }
    // An invalid QVariant means there is no such row, as opposed to a row holding an empty value.
    QVariant keymapField(const QString &, const QString &, int, const QString &) override { return QVariant(); }
    QVariant joystickField(const QString &, const QString &, const QString &) override { return QVariant(); }
    bool loadKeymap(const QString &, KeyMappingConfig &, const QString &, int, bool) override { return false; }
    bool loadKeymapDesc(KeyMappingConfig &, const QString &) override { return false; }
    bool loadDefaultKeymapDesc(KeyMappingConfig &, const QString &, bool) override { return false; }
    bool loadJoystickConfig(const QString &, const QString &, JoystickConfig &, bool) override { return false; }
    bool loadCurrentJoystickConfig(const QString &, JoystickConfig *) override { return false; }
    bool saveJoystickConfig(const JoystickConfig &, bool) override { return false; }
    void setCurrentConfig(const QString &, const QString &) override {}
    bool saveKeymap(const KeyMappingConfig &, bool) override { return false; }
    bool createJoystickConfig(const QString &, const QString &, bool) override { return false; }
    bool renameKeymap(const QString &, const QString &, const QString &, int) override { return false; }
    bool renameJoystickConfig(const QString &, const QString &, const QString &) override { return false; }
    bool deleteKeymap(const QString &, const QString &, int) override { return false; }
    bool deleteJoystickConfig(const QString &, const QString &) override { return false; }
    bool deleteAllKeymaps(const QString &) override { return false; }
    bool hasKeymap(const QString &) override { return false; }
    bool exportKeymaps(const QString &, const QString &) override { return false; }
    bool importKeymaps(const QString &, const QString &) override { return false; }
};

// Atomic so that threads can read the pointer while it is set; it does not keep the store alive,
// which remains the owner's task.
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
    // Looked up on every call, unlike the fixed stored name, so a change of language takes effect.
    // If the translation is "Standard", "Default" is shown as "Standard" and turned back when
    // toStored is set; other names pass through unchanged.
    const QString shown = QCoreApplication::translate("AppDbManager", "Lb_Default");
    if (toStored)
        return name == shown ? stored : name;
    return name == stored ? shown : name;
}
