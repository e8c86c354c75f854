/*
 * Keeps the current key scheme of one app in step between its database row, the shared cache and
 * the option fields held here. m_appName is the key for nearly every access, so it has to be set
 * first. A loaded record hands its options over in loadSettings(), and fillSaveRecord() puts them
 * back into a record about to be saved. The switches change single columns of row and cache
 * instead of writing a whole record, and two of them also reach the running touch managers.
 * resetRuntime() brings those managers to the state the options ask for.
 */
#include "keymap_editor/OverlaySchemeStore.h"

#include "common/StyleHelpers.h"
#include "config/DevodGlobals.h"
#include "database/AppDbManager.h"
#include "input/AttackTouchMgr.h"
#include "input/GAccelTouchMgr.h"
#include "input/GpsTouchMgr.h"
#include "input/MacrosTouchMgr.h"
#include "input/MobaAidTouchMgr.h"
#include "input/MouseTouchMgr.h"
#include "input/MoveTouchMgr.h"
#include "input/ObserveTouchMgr.h"
#include "input/RepeatTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "input/SingleTouchMgr.h"
#include "input/SkillTouchMgr.h"
#include "input/SwipeTouchMgr.h"
#include "input/View3dTouchMgr.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/KeymapStore.h"

// The shown name of a scheme the user never named.
static QString defaultSchemeName()
{
    // False gives the shown form of the name; copyConfig() passes true to get the stored form.
    return KeymapStore::current().translateConfigName(QStringLiteral("Default"), false);
}

QString OverlaySchemeStore::hostLanguageCode()
{
    return languageCode(int(hostLanguage));
}

void OverlaySchemeStore::loadSettings(const KeyMappingConfig &record)
{
    m_version = record.getVersion();
    m_configName = record.getName();
    m_naviMode = record.getMouseNavi();
    m_keyMappingEnable = record.getKeyMappingEnable();
    m_display = record.getDisplay();
    m_transparent = record.getTransparent();
    // Reads the shoot extras of the app on first use.
    m_drawDependOnDb = KeyMappingConfig(record).getDrawDependOnDb();
    m_mouseMoveMode = record.getMouseMoveMode();
    m_sprintMode = record.getSprintMode() != 0;
    m_groups = record.getGroups();
}

// Takes the first source that has a scheme for the app. A cache hit returns at once and leaves the
// cache alone; what the other sources give is put into the cache. Only a newly made scheme is also
// written as a row.
void OverlaySchemeStore::loadCurrentRecord(KeyMappingConfig &record)
{
    KeyMappingCache *cache = KeyMappingCache::instance();
    if (cache->getConfig(m_appName, &record))
        return;
    AppDbManager *db = AppDbManager::getInstance();
    KeymapStore &store = KeymapStore::current();
    const QString language = hostLanguageCode();
    if (db->loadCurrentKeymap(m_appName, &record)) {
        // When no descriptions can be loaded for this language, the default ones take their place.
        if (!store.loadKeymapDesc(record, language))
            store.loadDefaultKeymapDesc(record, language, true);
    } else if (db->loadDefaultKeymap(m_appName, &record, true)) {
        store.loadDefaultKeymapDesc(record, language, true);
    } else {
        record.setAppName(m_appName);
        record.setName(defaultSchemeName());
        // This fills the cache as well, hence the return before the setConfig() below.
        storeRecord(record);
        return;
    }
    cache->setConfig(m_appName, record);
}

bool OverlaySchemeStore::writeRecord(const KeyMappingConfig &record)
{
    const bool written = KeymapStore::current().saveKeymap(record, true);
    KeyMappingCache::instance()->setConfig(m_appName, record);
    return written;
}

void OverlaySchemeStore::fillSaveRecord(KeyMappingConfig &record) const
{
    record.setAppName(m_appName);
    record.setVersionValue(QVariant(m_version));
    record.setName(m_configName);
    record.setKeyMappingEnable(m_keyMappingEnable);
    record.setDisplay(m_display);
    record.setTransparent(m_transparent);
    record.setMouseNavi(m_naviMode);
    record.setMouseMoveMode(m_mouseMoveMode);
    // While the store still watches for the first differing edit the record is marked unmodified;
    // once the watch is off it is marked modified.
    record.setModified(!m_checkModify);
    record.setLanguage(hostLanguageCode());
    record.setGroups(m_groups);
}

// Compares with the cache and not with the row. As writeRecord() fills the cache even when the row
// write fails, a failed write does not leave the older scheme to compare with.
bool OverlaySchemeStore::matchesStored(const KeyMappingConfig &built) const
{
    KeyMappingConfig stored;
    KeyMappingCache::instance()->getConfig(m_appName, &stored);
    return stored.isSame(built);
}

// Fills the record only; the options held here stay as they are until loadSettings() is given it.
bool OverlaySchemeStore::loadDefaultRecord(KeyMappingConfig &record) const
{
    if (!KeymapStore::current().loadKeymap(m_appName, record, m_configName, m_naviMode, true))
        return false;
    KeymapStore::current().loadDefaultKeymapDesc(record, hostLanguageCode(), false);
    return true;
}

void OverlaySchemeStore::switchNaviMode()
{
    // Modes other than 0 go to 0, so mode 2 leads to 0 and from there to 1.
    m_naviMode = m_naviMode == 0 ? 1 : 0;
    KeymapStore &store = KeymapStore::current();
    const QString language = hostLanguageCode();
    const QString fallbackName = defaultSchemeName();
    const auto localDescriptions = [&](KeyMappingConfig &r) {
        if (!store.loadKeymapDesc(r, language))
            store.loadDefaultKeymapDesc(r, language, true);
    };
    KeyMappingConfig record;
    // The last argument chooses between the local scheme (false) and the default one (true). Tried
    // in turn are the local scheme of this name, the default of this name, a default asked for
    // without a name, and the local scheme under the default name. All of them are asked for in
    // the mode just toggled to; if none is found, a record with only app, name and mode is stored.
    if (store.loadKeymap(m_appName, record, m_configName, m_naviMode, false)) {
        localDescriptions(record);
    } else if (store.loadKeymap(m_appName, record, m_configName, m_naviMode, true)
               || store.loadKeymap(m_appName, record, QString(), m_naviMode, true)) {
        store.loadDefaultKeymapDesc(record, language, true);
    } else if (store.loadKeymap(m_appName, record, fallbackName, m_naviMode, false)) {
        localDescriptions(record);
    } else {
        record.setAppName(m_appName);
        record.setName(fallbackName);
        record.setMouseNavi(m_naviMode);
    }
    storeRecord(record);
    // A fallback scheme brings its own name, so m_configName may change here, and later saves go
    // under the new one.
    loadSettings(record);
}

void OverlaySchemeStore::setSwitch(const QString &column, const QVariant &value)
{
    // The row and the cache change together; a failed row write is not shown.
    AppDbManager::getInstance()->updateCurrentKeymapField(m_appName, column, value);
    KeyMappingCache::instance()->updateConfigValue(m_appName, column, value);
}

void OverlaySchemeStore::setDisplay(bool on)
{
    m_display = on;
    setSwitch(QStringLiteral("display"), m_display);
}

void OverlaySchemeStore::setKeyMappingEnabled(bool on)
{
    if (on == m_keyMappingEnable)
        return;
    m_keyMappingEnable = on;
    setSwitch(QStringLiteral("keyMappingEnable"), on);
}

void OverlaySchemeStore::setTransparency(int value)
{
    // A value of 130 becomes 100 and -5 becomes 0, in the field as well as in the row and the
    // cache.
    m_transparent = qBound(0, value, 100);
    setSwitch(QStringLiteral("transparent"), m_transparent);
}

void OverlaySchemeStore::setMouseMoveMode(int mode)
{
    if (m_mouseMoveMode == -1 || mode == m_mouseMoveMode)
        return;
    m_mouseMoveMode = mode;
    setSwitch(QStringLiteral("mouse_move_mode"), m_mouseMoveMode);
    // resetRuntime() sets this too, but a switch flipped between two resets has to reach the
    // running manager from here.
    ShotTouchMgr::getInstance()->setMouseMoveMode(m_mouseMoveMode == 1);
}

void OverlaySchemeStore::setSprintMode(bool on)
{
    if (on == m_sprintMode)
        return;
    m_sprintMode = on;
    setSwitch(QStringLiteral("sprint_mode"), m_sprintMode);
    MoveTouchMgr::getInstance()->setSprintMode(m_sprintMode);
}

// Mode 0 copies a key scheme of this app in the present navigation mode, mode 1 a joystick scheme
// of the package that foregroundPackage maps to. Other modes copy nothing and still answer true.
QVariant OverlaySchemeStore::copyConfig(const QString &source, const QString &target, int operatorMode,
                                        const QString &foregroundPackage) const
{
    KeymapStore &store = KeymapStore::current();
    switch (operatorMode) {
    case 0: {
        KeyMappingConfig record;
        if (!store.loadKeymap(m_appName, record, source, m_naviMode, false)
            && !store.loadKeymap(m_appName, record, source, m_naviMode, true))
            return QVariant(false);
        record.setName(target);
        // writeRecord() passes true here to save the current row. The copy goes in with false and
        // stays out of the cache, so the scheme being shown does not change.
        store.saveKeymap(record, false);
        return QVariant(true);
    }
    case 1: {
        const QString package = KeyMappingCache::instance()->configPackage(foregroundPackage);
        // The source is looked up by its stored name, while the target name is taken as given.
        const QString stored = store.translateConfigName(source, true);
        JoystickConfig record;
        if (!store.loadJoystickConfig(package, stored, record, false)
            && !store.loadJoystickConfig(package, stored, record, true))
            return QVariant(false);
        record.name = target;
        return QVariant(AppDbManager::getInstance()->insertJoystickRow(record));
    }
    default:
        return QVariant(true);
    }
}

// Changes the cache only, not the row. With nothing cached, or a scheme of another name, it does
// nothing.
void OverlaySchemeStore::renameCached(const QString &oldName, const QString &newName)
{
    KeyMappingConfig record;
    if (!KeyMappingCache::instance()->getConfig(m_appName, &record) || record.getName() != oldName)
        return;
    record.setName(newName);
    KeyMappingCache::instance()->setConfig(m_appName, record);
}

void OverlaySchemeStore::clearRuntimeManagers()
{
    // Cooperate, record and mouse managers keep their state across schemes.
    ShotTouchMgr::getInstance()->clear();
    MoveTouchMgr::getInstance()->clear();
    GpsTouchMgr::getInstance()->clear();
    GAccelTouchMgr::getInstance()->clear();
    SkillTouchMgr::getInstance()->clear();
    ObserveTouchMgr::getInstance()->clear();
    // The gamepad's macros stay: only its own push replaces them.
    MacrosTouchMgr::getInstance()->clearKeyMacros();
    SingleTouchMgr::getInstance()->clear();
    View3dTouchMgr::getInstance()->clear();
    MobaAidTouchMgr::getInstance()->clear();
    AttackTouchMgr::getInstance()->clear();
    SwipeTouchMgr::getInstance()->clear();
    RepeatTouchMgr::getInstance()->clear();
}

void OverlaySchemeStore::resetRuntime(const std::function<void(bool)> &releaseInput, bool releaseMouse) const
{
    // Runs before the managers are emptied, while they still have the old scheme's keys. An empty
    // function is skipped.
    if (releaseInput)
        releaseInput(releaseMouse);
    // The wheel option is no field of this store; it comes from the app's shoot extras.
    const ShootExtras extras = KeyMappingCache::instance()->shootExtras(m_appName);
    clearRuntimeManagers();
    // Both flags are turned off outright, so that neither is carried over from the scheme before.
    SingleTouchMgr::getInstance()->setResumeShotOnRelease(false);
    SingleTouchMgr::getInstance()->setEnterKeyInInputMode(false);
    ShotTouchMgr::getInstance()->setMouseMoveMode(m_mouseMoveMode == 1);
    MoveTouchMgr::getInstance()->setSprintMode(m_sprintMode);
    MouseTouchMgr::getInstance()->setWheelEnabled(extras.wheel != 0);
}
