#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class KeyMappingConfig;

// The overlay's road to the stored schemes: which scheme of which app it
// shows and that scheme's options, loading it (cache, current local row,
// default database, else a new one), writing it back, the switch services'
// row and cache changes, the other navigation mode, and the runtime touch
// managers a scheme configures. The items themselves stay with the overlay,
// which hands the store the record it builds from them.
class OverlaySchemeStore
{
public:
    // The language the stored descriptions are read and written in.
    static QString hostLanguageCode();

    // The configuration package whose scheme is shown.
    QString appName() const { return m_appName; }
    void setAppName(const QString &package) { m_appName = package; }
    QString configName() const { return m_configName; }
    int naviMode() const { return m_naviMode; }
    bool isKeyMappingEnabled() const { return m_keyMappingEnable; }
    bool isDisplayEnabled() const { return m_display; }
    int transparency() const { return m_transparent; }
    bool drawDependsOnDb() const { return m_drawDependOnDb; }
    int mouseMoveMode() const { return m_mouseMoveMode; }
    bool sprintMode() const { return m_sprintMode; }
    // While set, the first edit that differs from the stored scheme posts
    // "SET_RELOAD_ENABLE".
    bool needCheckModify() const { return m_checkModify; }
    void setNeedCheckModify(bool check) { m_checkModify = check; }

    // The scheme's options, taken from a record.
    void loadSettings(const KeyMappingConfig &record);
    void loadCurrentRecord(KeyMappingConfig &record);
    // Saves the record as the current row and puts it into the cache.
    void storeRecord(const KeyMappingConfig &record) { writeRecord(record); }
    // False when the row could not be written; the cache takes it anyway.
    bool writeRecord(const KeyMappingConfig &record);
    // The scheme's own fields of a record to save, beside its items'.
    void fillSaveRecord(KeyMappingConfig &record) const;
    // True when the record built from the items matches the cached scheme.
    bool matchesStored(const KeyMappingConfig &built) const;
    // The app's default scheme of the shown name and mode; false when none.
    bool loadDefaultRecord(KeyMappingConfig &record) const;
    // Toggles the navigation mode and loads, stores and takes the options of
    // the scheme of the same name in it.
    void switchNaviMode();

    // The switches: each goes to the current row and the cached scheme.
    void setDisplay(bool on);
    void setKeyMappingEnabled(bool on);
    void setTransparency(int value);
    // Only once a scheme has set the mode, and only to another one.
    void setMouseMoveMode(int mode);
    void setSprintMode(bool on);
    // Copies the source scheme (local, else default) of the operator mode
    // under a new name; false when the source is found nowhere.
    QVariant copyConfig(const QString &source, const QString &target, int operatorMode,
                        const QString &foregroundPackage) const;
    // Renames the cached scheme when it has the old name.
    void renameCached(const QString &oldName, const QString &newName);

    // The runtime touch managers a scheme configures, emptied in order.
    static void clearRuntimeManagers();
    // Lets go of held input and sets the managers up for this scheme's
    // options, before the items give them their keys.
    void resetRuntime(const std::function<void(bool)> &releaseInput, bool releaseMouse) const;

private:
    void setSwitch(const QString &column, const QVariant &value);

    QString m_appName;
    QString m_configName;
    QString m_version;
    QString m_groups;
    bool m_keyMappingEnable = false;
    bool m_display = true;
    int m_naviMode = 0;
    bool m_drawDependOnDb = false;
    int m_transparent = 70;
    int m_mouseMoveMode = -1;
    bool m_sprintMode = false;
    bool m_checkModify = false;
};
