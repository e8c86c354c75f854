#include "keymap_editor/KeyMappingWidget.h"

#include "bus/MessageCenter.h"
#include "common/StyleHelpers.h"
#include "config/DevodGlobals.h"
#include "database/AppDbManager.h"
#include "input/AttackTouchMgr.h"
#include "input/DevInput.h"
#include "input/GAccelTouchMgr.h"
#include "input/GpsTouchMgr.h"
#include "input/MacrosTouchMgr.h"
#include "input/MobaAidTouchMgr.h"
#include "input/MouseTouchMgr.h"
#include "input/MoveTouchMgr.h"
#include "input/ObserveTouchMgr.h"
#include "input/OverlaySnapshot.h"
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
#include "keymap/MobaConfigCache.h"
#include "keymap_editor/KmItemFactory.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/PopupPlacement.h"
#include "keymap_editor/RecordKeyRoad.h"
#include "keymap_editor/SideDialog.h"
#include "keymap_editor/Tips.h"
#include "common/KeyCodes.h"
#include "keymap_editor/items/BaseKM.h"
#include "keymap_editor/items/KmAttackMgr.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "keymap_editor/items/KmCooperateMgr.h"
#include "keymap_editor/items/KmGpsMgr.h"
#include "keymap_editor/items/KmGravityMgr.h"
#include "keymap_editor/items/KmLOLNaviMgr.h"
#include "keymap_editor/items/KmMacrosMgr.h"
#include "keymap_editor/items/KmObserveMgr.h"
#include "keymap_editor/items/KmRecordMgr.h"
#include "keymap_editor/items/KmRepeatMgr.h"
#include "keymap_editor/items/KmShotAimMgr.h"
#include "keymap_editor/items/KmShotLaunchMgr.h"
#include "keymap_editor/items/KmSightMgr.h"
#include "keymap_editor/items/KmSkillCancelMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "keymap_editor/items/KmSwipeMgr.h"
#include "util/DisplayScale.h"
#include "util/PixmapStretch.h"
#include "util/UiHelpers.h"
#include "keymap_editor/items/KmTouchMgr.h"
#include "keymap_editor/items/KmView3DMgr.h"
#include "keymap_editor/items/KmWASDNaviMgr.h"
#include "mainwindow/MainWindow.h"
#include "startup/PhoneGlobals.h"
#include "util/SharedHelpers.h"
#include "video/RenderWidget.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QMimeData>
#include <QSet>
#include <QStyle>

namespace {
const char kDropFormat[] = "keymappingItemData";

struct BusEntry
{
    const char *name;
    const char *slot;
    bool service;
};

// Services of the editor; the rest of its names are served as their parts land.
const BusEntry kBusEntries[] = {
    {"KEYMAPPING_QUITALL", "quitAll", true},
    {"KEYMAPPING_SWITCHMODE", "switchMode", true},
    {"KEYMAPPING_SAVE_ALL", "saveAll", true},
    {"KEYMAPPING_CLEAR_ALL", "clearAll", true},
    {"KEYMAPPING_EXIT_MACROS", "exitMacrosEdit", true},
    {"KEYMAPPING_SELECTED_CLICKMODE", "selectedClickMode", true},
    {"KEYMAPPING_SELECTED_ATTACK", "selectedAttack", true},
    {"KEYMAPPING_SELECTED_SHOOTACTION", "selectedShootAction", true},
    {"KEYMAPPING_SELECTED_OBSERVE", "selectedObserve", true},
    {"KEYMAPPING_SELECTED_SIGHT", "selectedSight", true},
    {"KEYMAPPING_SELECTED_MOVE", "selectedMove", true},
    {"KEYMAPPING_SELECTED_3DVIEW", "selected3dView", true},
    {"KEYMAPPING_SELECTED_GPS", "selectedGps", true},
    {"KEYMAPPING_SELECTED_GRAVITYTILT", "selectedGravityTilt", true},
    {"KEYMAPPING_SELECTED_MACROS", "selectedMacros", true},
    {"KEYMAPPING_SELECTED_REPEAT", "selectedRepeatTouch", true},
    {"KEYMAPPING_SELECTED_RECORD", "selectedRecord", true},
    {"KEYMAPPING_SELECTED_COOPERATE", "selectedCooperateTouch", true},
    {"KEYMAPPING_SELECTED_TOUCHSLIDE", "selectedTouchSlide", true},
    {"KEYMAPPING_SELECTED_SHOOTVIEWDIR", "selectedShootViewDir", true},
    {"KEYMAPPING_MODIFY_ITEM_KEY", "modifyItemKey", true},
    {"KEYMAPPING_CHECKDIRTY", "checkDirty", true},
    {"KEYMAPPING_SWITCH_DISPLAY_MODE", "switchDisplayMode", true},
    {"KEYMAPPING_SWITCH_ON_OFF", "switchKeyMap", true},
    {"KEYMAPPING_UPDATE_TRANSPARENT", "updateTransparent", true},
    {"KEYMAPPING_CHANGE_MOUSE_MODE", "updateMouseMoveMode", true},
    {"KEYMAPPING_SPRINT_MODE", "updateSprintMode", true},
    {"KEYMAPPING_COPY", "copyCurrentConfig", true},
    {"KEYMAPPING_UPDATECONFIGNAME", "updateConfigName", true},
    {"SMART_SCENE_CHANGED", "sceneChanged", false},
    {"SMART_NOT_LOAD_TEXTURE", "unableLoadTexture", false},
    {"KEYMAPPING_EDITMACROS", "editMacrosItem", true},
    {"KEYMAPPING_SHAKEITEMS", "shakeItems", true},
    {"KEYMAPPING_UPDATETIPS", "updateTips", true},
    {"KEYMAPPING_FOCUS_ITEM_KEY", "focusItemKey", true},
    {"KEYMAPPING_SIDE_EDIT_MODE", "sideEditMode", true},
    {"KEYMAPPING_SELECTED_JOYBTN", "selectedJoyBtn", true},
    {"KEYMAPPING_SELECTED_JOYLSTICK", "selectedJoyLStick", true},
    {"KEYMAPPING_SELECTED_JOYRSTICK", "selectedJoyRStick", true},
};

QString hostLanguageCode()
{
    return languageCode(int(hostLanguage));
}

// The shown name of a scheme the user never named.
QString defaultConfigName()
{
    return KeymapStore::current().translateConfigName(QStringLiteral("Default"), false);
}
} // namespace

KeyMappingWidget::KeyMappingWidget(QWidget *parent)
    // Under X11 without a compositor only a widget drawn in the video's own
    // window shows the picture through it: the phone window makes it a child
    // of the render widget.
    : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
    , BossKeyProcessor(this)
{
    m_window.foregroundApp = [] { return gMainWindow ? gMainWindow->foregroundApp() : QString(); };
    m_window.windowShown = [this] {
        QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
        return window && window->isVisible() && !window->isMinimized();
    };
    m_window.cursorInRender = [] {
        if (gMainWindow && gMainWindow->renderWidget())
            return gMainWindow->renderWidget()->mapFromGlobal(QCursor::pos());
        return QCursor::pos();
    };
    m_window.releaseInput = [](bool releaseMouse) {
        if (gMainWindow && gMainWindow->devInput()) {
            gMainWindow->devInput()->releaseAll(releaseMouse);
            gMainWindow->devInput()->clearPoints();
        }
    };
    m_window.suspendShortcut = [](int key) {
        if (gMainWindow)
            gMainWindow->suspendShortcut(key);
    };
    m_window.restoreShortcuts = [] {
        if (gMainWindow)
            gMainWindow->restoreShortcuts();
    };
    m_window.inputMethodShown = [] { return gMainWindow && gMainWindow->isInputMethodShown(); };
    m_window.showGamepadButton = [](bool visible) {
        if (gMainWindow)
            gMainWindow->setGamepadBtnVisible(visible);
    };

    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::ClickFocus);
    m_tipsLabel = new Tips(QString(), this);
    m_notice = new OverlayNotice(this);
    m_recordRoad = new RecordKeyRoad(this);
    m_renderRect = geometry();
    setObjectName(QStringLiteral("CoverWindow"));
    // No native window of its own (see the window's placement): the IME is
    // kept off through the widget and the window it is drawn in.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    disableIME(&m_imeContext, effectiveWinId(), true);

    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const BusEntry &entry : kBusEntries) {
        if (entry.service)
            bus->registerModuleServiceMessage(entry.name, entry.slot, this);
        else
            bus->registerModuleMessage(entry.name, entry.slot, this);
    }
}

KeyMappingWidget::~KeyMappingWidget()
{
    clearJoyItems(1);
    qDeleteAll(m_joyItems);
    if (&KeyMappingEditor::current() == this)
        KeyMappingEditor::setCurrent(nullptr);
    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const BusEntry &entry : kBusEntries) {
        if (entry.service)
            bus->unregisterModuleServiceMessage(entry.name);
        else
            bus->unregisterModuleMessage(entry.name, this);
    }
}

void KeyMappingWidget::setWindowQueries(const WindowQueries &queries)
{
    m_window = queries;
}

QString KeyMappingWidget::foregroundPackage() const
{
    return m_window.foregroundApp ? m_window.foregroundApp() : QString();
}

void KeyMappingWidget::setMode(int mode)
{
    if (m_overlayMode == mode)
        return;
    m_overlayMode = mode;
    // The controller thread reads the mode on every poll.
    OverlaySnapshot::setMode(mode);
    if (mode != 1) {
        // A cast-mode popup belongs to editing; it must not stay over the game.
        for (KmBaseMgr *item : qAsConst(m_items)) {
            if (auto *skill = qobject_cast<KmSkillMgr *>(item))
                skill->closeSetting();
        }
    }
}

void KeyMappingWidget::refreshVisibility()
{
    if (m_overlayMode == 0)
        return;
    if (m_items.isEmpty() && m_joyItems.isEmpty() && m_overlayMode == 2) {
        setMode(0);
        hide();
        return;
    }
    if (m_window.windowShown && !m_window.windowShown())
        return;
    show();
    update();
}

int KeyMappingWidget::operatorMode() const
{
    return m_operatorModes.value(KeyMappingCache::instance()->configPackage(foregroundPackage()), 0);
}

void KeyMappingWidget::setOperatorMode(int mode)
{
    m_operatorModes.insert(KeyMappingCache::instance()->configPackage(foregroundPackage()), mode);
    update();
}

void KeyMappingWidget::buildItems(const KeyMappingConfig &record)
{
    KmItemFactory::Context context;
    context.fx = m_renderRect.width() / 1440.0;
    context.fy = m_renderRect.height() / 810.0;
    context.naviMode = m_naviMode;
    context.arenaGame = MobaConfigCache::instance()->hasPackage(m_appName);
    context.parent = this;
    KmItemFactory::build(record, context, [this](KmBaseMgr *item) { addItem(item); });
}

void KeyMappingWidget::saveItems(KeyMappingConfig &out) const
{
    const int width = m_renderRect.width();
    const int height = m_renderRect.height();
    if (width <= 0 || height <= 0)
        return;
    for (KmBaseMgr *item : m_items)
        item->saveTo(&out, 1440.0 / width, 810.0 / height);
    KeyMappingConfig stored;
    if (KeyMappingCache::instance()->getConfig(m_appName, &stored))
        KmItemFactory::carryUneditable(stored, MobaConfigCache::instance()->hasPackage(m_appName), m_naviMode, out);
}

void KeyMappingWidget::loadCurrentRecord(KeyMappingConfig &record)
{
    KeyMappingCache *cache = KeyMappingCache::instance();
    if (cache->getConfig(m_appName, &record))
        return;
    AppDbManager *db = AppDbManager::getInstance();
    KeymapStore &store = KeymapStore::current();
    const QString language = hostLanguageCode();
    if (db->loadCurrentKeymap(m_appName, &record)) {
        if (!store.loadKeymapDesc(record, language))
            store.loadDefaultKeymapDesc(record, language, true);
    } else if (db->loadDefaultKeymap(m_appName, &record, true)) {
        store.loadDefaultKeymapDesc(record, language, true);
    } else {
        record.setAppName(m_appName);
        record.setName(defaultConfigName());
        storeRecord(record);
        return;
    }
    cache->setConfig(m_appName, record);
}

void KeyMappingWidget::reload(bool releaseMouse)
{
    clearItems();
    KeyMappingConfig record;
    loadCurrentRecord(record);
    loadSettings(record);
    buildItems(record);
    applyToRuntime(true, releaseMouse);
    update();
}

void KeyMappingWidget::reloadFromCache(bool keepRuntime)
{
    clearItems();
    KeyMappingConfig record;
    KeyMappingCache::instance()->getConfig(m_appName, &record);
    buildItems(record);
    update();
    applyToRuntime(!keepRuntime, true);
}

void KeyMappingWidget::setCurrentApp(const QString &package, bool releaseMouse)
{
    ShotTouchMgr::getInstance()->setReloadPending(true);
    SkillTouchMgr::getInstance()->setReloadPending(true);
    MoveTouchMgr::getInstance()->setReloadPending(true);
    m_appName = KeyMappingCache::instance()->configPackage(package);
    reload(releaseMouse);
    reloadJoyItems();
    update();
    emit sigModifyToolAndIme();
}

void KeyMappingWidget::clearRuntimeManagers()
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

void KeyMappingWidget::applyToRuntime(bool resetRuntime, bool releaseMouse)
{
    if (resetRuntime) {
        if (m_window.releaseInput)
            m_window.releaseInput(releaseMouse);
        const ShootExtras extras = KeyMappingCache::instance()->shootExtras(m_appName);
        clearRuntimeManagers();
        SingleTouchMgr::getInstance()->setResumeShotOnRelease(false);
        SingleTouchMgr::getInstance()->setEnterKeyInInputMode(false);
        ShotTouchMgr::getInstance()->setMouseMoveMode(m_mouseMoveMode == 1);
        MoveTouchMgr::getInstance()->setSprintMode(m_sprintMode);
        MouseTouchMgr::getInstance()->setWheelEnabled(extras.wheel != 0);
    }
    if (m_window.restoreShortcuts)
        m_window.restoreShortcuts();
    if (!m_keyMappingEnable)
        return;
    const QPoint origin = m_renderRect.topLeft();
    for (KmBaseMgr *item : qAsConst(m_items)) {
        item->applyToRuntime(origin);
        if (m_window.suspendShortcut) {
            for (int key : item->keys())
                m_window.suspendShortcut(key);
        }
    }
}

bool KeyMappingWidget::saveAll()
{
    if (operatorMode() == 1) {
        // Without a pad nothing is stored, yet editing still ends.
        JoystickConfig record;
        record.modified = !m_checkModify;
        // Carried through: no item edits the left stick's sensitivity.
        JoystickConfig stored;
        if (KeyMappingCache::instance()->getJoystickConfig(m_appName, &stored))
            record.stickSen[0] = stored.stickSen[0];
        saveJoyRecord(record);
        quitAll();
        return true;
    }
    KeyMappingConfig record;
    saveItems(record);
    record.setAppName(m_appName);
    record.setVersionValue(QVariant(m_version));
    record.setName(m_configName);
    record.setKeyMappingEnable(m_keyMappingEnable);
    record.setDisplay(m_display);
    record.setTransparent(m_transparent);
    record.setMouseNavi(m_naviMode);
    record.setMouseMoveMode(m_mouseMoveMode);
    record.setModified(!m_checkModify);
    record.setLanguage(hostLanguageCode());
    record.setGroups(m_groups);
    if (!writeRecord(record)) {
        // Leaving edit mode now would throw the user's edits away unsaved.
        showOverlayTip(tr("Tips_SaveFailed"));
        return false;
    }
    quitAll();
    return true;
}

QVariant KeyMappingWidget::saveAll(QVariant *)
{
    saveAll();
    return QVariant();
}

void KeyMappingWidget::quitAll()
{
    m_checkModify = false;
    if (operatorMode() == 0)
        reloadFromCache(false);
    else if (operatorMode() == 1)
        reloadJoyItems();
    m_tipsLabel->hide();
    m_notice->hide();
    if (m_display && m_keyMappingEnable && (!m_items.isEmpty() || !m_joyItems.isEmpty())) {
        setMode(2);
    } else {
        setMode(0);
        hide();
    }
    emit sigModifyToolAndIme();
}

QVariant KeyMappingWidget::quitAll(QVariant *)
{
    if (m_overlayMode == 1)
        quitAll();
    return QVariant();
}

bool KeyMappingWidget::checkDirty() const
{
    if (operatorMode() == 1)
        return joyRecordMatches();
    if (operatorMode() != 0)
        return true;
    KeyMappingConfig stored;
    KeyMappingCache::instance()->getConfig(m_appName, &stored);
    KeyMappingConfig built;
    saveItems(built);
    return stored.isSame(built);
}

QVariant KeyMappingWidget::checkDirty(QVariant *)
{
    return QVariant(checkDirty());
}

void KeyMappingWidget::notifyIfModified()
{
    if (!m_checkModify || checkDirty())
        return;
    m_checkModify = false;
    MessageCenter::defaultCenter()->postModuleMessage("SET_RELOAD_ENABLE", nullptr);
}

void KeyMappingWidget::switchMode(bool byUser)
{
    m_naviMode = m_naviMode == 0 ? 1 : 0;
    KeymapStore &store = KeymapStore::current();
    const QString language = hostLanguageCode();
    const QString fallbackName = defaultConfigName();
    const auto localDescriptions = [&](KeyMappingConfig &r) {
        if (!store.loadKeymapDesc(r, language))
            store.loadDefaultKeymapDesc(r, language, true);
    };
    KeyMappingConfig record;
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
    loadSettings(record);
    if (byUser)
        reloadFromCache(false);
}

QVariant KeyMappingWidget::switchMode(QVariant *)
{
    switchMode(true);
    return QVariant();
}

void KeyMappingWidget::clearAll(bool)
{
    if (operatorMode() == 0)
        clearItems();
    else if (operatorMode() == 1)
        clearJoyItems(1);
    update();
}

QVariant KeyMappingWidget::clearAll(QVariant *value)
{
    clearAll(value && value->toBool());
    return QVariant();
}

void KeyMappingWidget::clearItems()
{
    m_macroEditing = false;
    m_sideEditing = false;
    resetEditState();
    m_conflictMgr = nullptr;
    for (KmBaseMgr *item : qAsConst(m_items))
        item->deleteLater();
    m_items.clear();
}

void KeyMappingWidget::exitMacrosEdit(const QVariant &macro)
{
    m_macroEditing = false;
    const QString text = macro.toString();
    // In gamepad mode the text belongs to the gamepad item being edited.
    const bool gamepad = operatorMode() == 1 && m_joystickAttached;
    if (!text.isEmpty() && gamepad) {
        if (m_currentJoyItem)
            m_currentJoyItem->setMacro(text);
    } else if (!text.isEmpty()) {
        if (auto *macros = qobject_cast<KmMacrosMgr *>(m_settingMgr))
            macros->setMacroScript(text);
    }
    notifyIfModified();
    m_settingMgr = nullptr;
}

QVariant KeyMappingWidget::exitMacrosEdit(QVariant *value)
{
    exitMacrosEdit(value ? *value : QVariant());
    return QVariant();
}

void KeyMappingWidget::resizeItems(int x, int y, int width, int height)
{
    const QSize oldSize = m_renderRect.size();
    m_renderRect = QRect(x, y, width, height);
    if (m_overlayMode == 1) {
        // Unsaved edits live only in the items: move them, never rebuild.
        for (KmBaseMgr *item : qAsConst(m_items))
            item->rescale(oldSize, m_renderRect.size());
        applyToRuntime(false, true);
        rescaleJoyItems();
        update();
        return;
    }
    reloadFromCache(true);
    rescaleJoyItems();
}

void KeyMappingWidget::resetToDefault()
{
    KeyMappingConfig record;
    if (!KeymapStore::current().loadKeymap(m_appName, record, m_configName, m_naviMode, true))
        return;
    KeymapStore::current().loadDefaultKeymapDesc(record, hostLanguageCode(), false);
    clearItems();
    buildItems(record);
    update();
}

void KeyMappingWidget::loadSettings(const KeyMappingConfig &record)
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

void KeyMappingWidget::storeRecord(const KeyMappingConfig &record)
{
    writeRecord(record);
}

bool KeyMappingWidget::writeRecord(const KeyMappingConfig &record)
{
    const bool written = KeymapStore::current().saveKeymap(record, true);
    KeyMappingCache::instance()->setConfig(m_appName, record);
    return written;
}

void KeyMappingWidget::showOverlayTip(const QString &text)
{
    m_tipsLabel->setText(text);
    m_tipsLabel->setProperty("conflict", true);
    m_tipsLabel->style()->unpolish(m_tipsLabel);
    m_tipsLabel->style()->polish(m_tipsLabel);
    m_tipsLabel->adjustSize();
    m_tipsLabel->move((width() - m_tipsLabel->width()) / 2, (height() - m_tipsLabel->height()) / 2);
    m_tipsLabel->show();
}

void KeyMappingWidget::setSwitch(const QString &column, const QVariant &value)
{
    // The row and the cache change together; a failed row write is not shown.
    AppDbManager::getInstance()->updateCurrentKeymapField(m_appName, column, value);
    KeyMappingCache::instance()->updateConfigValue(m_appName, column, value);
}

QVariant KeyMappingWidget::switchDisplayMode(QVariant *value)
{
    m_display = !value || value->toInt() != 2;
    setSwitch(QStringLiteral("display"), m_display);
    update();
    return QVariant();
}

QVariant KeyMappingWidget::switchKeyMap(QVariant *value)
{
    const bool on = value && value->toBool();
    if (on != m_keyMappingEnable) {
        m_keyMappingEnable = on;
        setSwitch(QStringLiteral("keyMappingEnable"), on);
    }
    update();
    return QVariant();
}

QVariant KeyMappingWidget::updateTransparent(QVariant *value)
{
    if (!value || !value->canConvert<int>())
        return QVariant();
    m_transparent = qBound(0, value->toInt(), 100);
    setSwitch(QStringLiteral("transparent"), m_transparent);
    return QVariant();
}

QVariant KeyMappingWidget::updateMouseMoveMode(QVariant *value)
{
    if (!value || !value->canConvert<int>() || m_mouseMoveMode == -1 || value->toInt() == m_mouseMoveMode)
        return QVariant();
    m_mouseMoveMode = value->toInt();
    setSwitch(QStringLiteral("mouse_move_mode"), m_mouseMoveMode);
    ShotTouchMgr::getInstance()->setMouseMoveMode(m_mouseMoveMode == 1);
    return QVariant();
}

QVariant KeyMappingWidget::updateSprintMode(QVariant *value)
{
    if (!value || value->toBool() == m_sprintMode)
        return QVariant();
    m_sprintMode = value->toBool();
    setSwitch(QStringLiteral("sprint_mode"), m_sprintMode);
    MoveTouchMgr::getInstance()->setSprintMode(m_sprintMode);
    return QVariant();
}

QVariant KeyMappingWidget::copyCurrentConfig(QVariant *value)
{
    const QStringList names = value ? value->toStringList() : QStringList();
    if (names.size() != 2)
        return QVariant(false);
    KeymapStore &store = KeymapStore::current();
    switch (operatorMode()) {
    case 0: {
        KeyMappingConfig record;
        if (!store.loadKeymap(m_appName, record, names.at(0), m_naviMode, false)
            && !store.loadKeymap(m_appName, record, names.at(0), m_naviMode, true))
            return QVariant(false);
        record.setName(names.at(1));
        store.saveKeymap(record, false);
        return QVariant(true);
    }
    case 1: {
        const QString package = KeyMappingCache::instance()->configPackage(foregroundPackage());
        const QString stored = store.translateConfigName(names.at(0), true);
        JoystickConfig record;
        if (!store.loadJoystickConfig(package, stored, record, false)
            && !store.loadJoystickConfig(package, stored, record, true))
            return QVariant(false);
        record.name = names.at(1);
        return QVariant(AppDbManager::getInstance()->insertJoystickRow(record));
    }
    default:
        return QVariant(true);
    }
}

QVariant KeyMappingWidget::updateConfigName(QVariant *value)
{
    const QStringList names = value ? value->toStringList() : QStringList();
    KeyMappingConfig record;
    if (!KeyMappingCache::instance()->getConfig(m_appName, &record) || names.size() < 2
        || record.getName() != names.at(0))
        return QVariant();
    record.setName(names.at(1));
    KeyMappingCache::instance()->setConfig(m_appName, record);
    return QVariant();
}

void KeyMappingWidget::sceneChanged(QVariant *value)
{
    if (!value || !value->canConvert<int>())
        return;
    const QString package = KeyMappingCache::instance()->configPackage(foregroundPackage());
    m_sceneKeyDescriptions = AppDbManager::getInstance()->loadKeyDescription(package, hostLanguageCode(), value->toInt());
    update();
}

void KeyMappingWidget::unableLoadTexture(QVariant *) {}

QVariant KeyMappingWidget::editMacrosItem(QVariant *value)
{
    if (m_macroEditing)
        return QVariant();
    MessageCenter *bus = MessageCenter::defaultCenter();
    const QVariant on(true);
    bus->InvokeModuleServiceByMessage("KEYMAPPING_SET_MACRO_EDITMODE", &on);
    SideDialog *side = SideDialog::instance();
    side->addPanel(QStringLiteral("PanelMacrosEditFrame"));
    side->showPanel({QStringLiteral("PanelMacrosEditFrame"), value ? value->toString() : QString()});
    const QVariant cursor(m_window.cursorInRender ? m_window.cursorInRender() : QPoint());
    bus->postModuleMessage("UPDATE_CURSOR_POS", &cursor);
    m_macroEditing = true;
    m_tipsLabel->hide();
    update();
    return QVariant();
}

QVariant KeyMappingWidget::shakeItems(QVariant *)
{
    repaint();
    return QVariant();
}

QVariant KeyMappingWidget::updateTips(QVariant *value)
{
    if (!m_selectedMgr)
        return QVariant();
    const QString text = value ? value->toString() : QString();
    if (text != m_tipText) {
        m_tipText = text;
        showTips(m_selectedMgr, false);
    }
    repaint();
    return QVariant();
}

QVariant KeyMappingWidget::focusItemKey(QVariant *value)
{
    const QVariantList ids = value ? value->toList() : QVariantList();
    if (ids.size() < 2)
        return QVariant();
    KmBaseMgr *item = itemById(ids.at(0).toInt());
    if (!item)
        return QVariant();
    if (m_selectedMgr)
        m_selectedMgr->clearSelection();
    m_selectedMgr = item;
    if (KmBaseItem *sub = item->itemByIndex(ids.at(1).toInt())) {
        item->select(sub);
        update();
    }
    return QVariant();
}

QVariant KeyMappingWidget::sideEditMode(QVariant *value)
{
    m_sideEditing = value && value->toBool();
    if (m_sideEditing && m_overlayMode == 2)
        setMode(1);
    if (!m_sideEditing) {
        if (m_conflictMgr)
            m_conflictMgr->setConflictItem(nullptr);
        if (m_selectedMgr)
            m_selectedMgr->clearSelection();
    }
    resetEditState();
    update();
    return QVariant();
}

void KeyMappingWidget::resetEditState()
{
    m_pressedItem = nullptr;
    m_pressedHandle = nullptr;
    m_keyEditItem = nullptr;
    m_swapItem = nullptr;
    m_hoverMgr = nullptr;
    m_movingMgr = nullptr;
    m_resizingMgr = nullptr;
    m_selectedMgr = nullptr;
    m_deleteMgr = nullptr;
    m_settingMgr = nullptr;
}

KmBaseMgr *KeyMappingWidget::itemById(int id) const
{
    return m_items.value(id, nullptr);
}

void KeyMappingWidget::addItem(KmBaseMgr *item)
{
    item->setParent(this);
    if (KmBaseMgr *old = m_items.value(item->index(), nullptr); old && old != item)
        old->deleteLater();
    m_items.insert(item->index(), item);
}

bool KeyMappingWidget::takePendingItemPos(QPoint &out)
{
    if (m_pendingItemPos.x() == -255 || m_pendingItemPos.y() == -255)
        return false;
    out = m_pendingItemPos;
    m_pendingItemPos = QPoint(-255, -255);
    return true;
}

QPoint KeyMappingWidget::defaultItemPos(int id) const
{
    if (id != 69)
        return QPoint();
    return QPoint(int(width() - 0.163 * height()), int(0.255 * height()));
}

QPoint KeyMappingWidget::scaleToPixels(double x, double y, const QSize &size)
{
    return QPoint(KmBaseMgr::nearest(x * size.width()), KmBaseMgr::nearest(y * size.height()));
}

void KeyMappingWidget::showTips(KmBaseMgr *item, bool conflict)
{
    if (!item || m_tipText.isEmpty())
        return;
    m_tipsLabel->setText(m_tipText);
    m_tipsLabel->setProperty("conflict", conflict);
    m_tipsLabel->style()->unpolish(m_tipsLabel);
    m_tipsLabel->style()->polish(m_tipsLabel);
    m_tipsLabel->adjustSize();
    const QPoint p = item->tipPosition();
    if (p.isNull())
        return;
    const QRect at(QPoint(p.x() - m_tipsLabel->width() / 2, p.y() - m_tipsLabel->height() / 2), m_tipsLabel->size());
    m_tipsLabel->move(PopupPlacement::keptInside(at, rect()).topLeft());
    m_tipsLabel->raise();
    m_tipsLabel->show();
}

void KeyMappingWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_tipsLabel->hide();
    // What the hover draws (a skill's range circle) goes with the pointer.
    if (m_hoverMgr && !m_movingMgr && !m_resizingMgr) {
        m_hoverMgr->resetHover();
        m_hoverMgr = nullptr;
        m_tipText.clear();
        update();
    }
}

void KeyMappingWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kDropFormat)))
        event->accept();
    else
        event->ignore();
}

void KeyMappingWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kDropFormat)))
        event->accept();
    else
        event->ignore();
}

QVariant KeyMappingWidget::selectedClickMode(QVariant *)
{
    addKeyItem(0);
    return QVariant();
}

QVariant KeyMappingWidget::selectedMacros(QVariant *)
{
    addKeyItem(2);
    return QVariant();
}

QVariant KeyMappingWidget::selectedRepeatTouch(QVariant *)
{
    addKeyItem(3);
    return QVariant();
}

QVariant KeyMappingWidget::selectedRecord(QVariant *)
{
    addKeyItem(4);
    return QVariant();
}

QVariant KeyMappingWidget::selectedCooperateTouch(QVariant *)
{
    addKeyItem(5);
    return QVariant();
}

QVariant KeyMappingWidget::selectedAttack(QVariant *)
{
    createSingle(73, QPoint(int(0.75 * width()), int(0.75 * height())),
                 [this](const QPoint &p) { return new KmAttackMgr(73, p, -2, QString(), this); });
    return QVariant();
}

QVariant KeyMappingWidget::selectedShootAction(QVariant *)
{
    createSingle(61, QPoint(int(0.75 * width()), int(0.75 * height())),
                 [this](const QPoint &p) { return new KmShotLaunchMgr(61, p, -5, QString(), this); });
    return QVariant();
}

QVariant KeyMappingWidget::selectedObserve(QVariant *)
{
    const QPoint at = MobaConfigCache::instance()->hasPackage(m_appName)
        ? QPoint(int(0.17 * height()), int(0.17 * height()))
        : QPoint(int(0.75 * width()), int(0.25 * height()));
    createSingle(74, at, [this](const QPoint &p) {
        return new KmObserveMgr(74, p, freeDefaultKey(Qt::Key_Alt), QString(), this);
    });
    return QVariant();
}

QVariant KeyMappingWidget::selectedSight(QVariant *)
{
    createSingle(75, QPoint(int(0.75 * width()), int(0.25 * height())), [this](const QPoint &p) {
        return new KmSightMgr(75, p, freeDefaultKey(Qt::Key_Shift), QString(), this);
    });
    return QVariant();
}

QVariant KeyMappingWidget::selectedMove(QVariant *)
{
    const QPoint at(int(0.25 * width()), int(0.75 * height()));
    // A scheme moves its character with one pad, whichever kind it is.
    const QString onePad = tr("Tips_OneDirectionPadOnly");
    if (KmBaseMgr *pad = itemById(m_naviMode == 1 ? 59 : 60)) {
        refuseSecond(pad, onePad);
        return QVariant();
    }
    if (m_naviMode == 1) {
        createSingle(60, at, [this](const QPoint &p) {
            const int stop = freeDefaultKey(Qt::Key_S);
            const int lock = freeDefaultKey(Qt::Key_V, {stop});
            return new KmLOLNaviMgr(60, p, stop, lock, 1.5f, QString(), QString(), QString(), this);
        }, onePad);
        return QVariant();
    }
    createSingle(59, at, [this](const QPoint &p) {
        const auto key = [this](int k) { return itemUsingKey(k) ? 0 : k; };
        return new KmWASDNaviMgr(59, p, key(Qt::Key_W), key(Qt::Key_S), key(Qt::Key_A), key(Qt::Key_D), 70, 0,
                                 QString(), this);
    }, onePad);
    return QVariant();
}

QVariant KeyMappingWidget::selected3dView(QVariant *)
{
    createSingle(70, QPoint(int(0.5 * width()), int(0.5 * height())), [this](const QPoint &p) {
        QList<int> keys;
        for (int arrow : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
            keys.append(freeDefaultKey(arrow, keys));
        return new KmView3DMgr(70, p, keys.at(0), keys.at(1), keys.at(2), keys.at(3), 10, QString(), this);
    });
    return QVariant();
}

QVariant KeyMappingWidget::selectedGps(QVariant *)
{
    createSingle(71, QPoint(int(0.25 * width()), int(0.75 * height())), [this](const QPoint &p) {
        const auto key = [this](int k) { return itemUsingKey(k) ? 0 : k; };
        return new KmGpsMgr(71, p, key(Qt::Key_W), key(Qt::Key_S), key(Qt::Key_A), key(Qt::Key_D), 70, QString(), this);
    });
    return QVariant();
}

QVariant KeyMappingWidget::selectedGravityTilt(QVariant *)
{
    createSingle(72, QPoint(int(0.5 * width()), int(0.5 * height())), [this](const QPoint &p) {
        const auto key = [this](int k) { return itemUsingKey(k) ? 0 : k; };
        return new KmGravityMgr(72, p, key(Qt::Key_W), key(Qt::Key_S), key(Qt::Key_A), key(Qt::Key_D), QString(),
                                this);
    });
    return QVariant();
}

QVariant KeyMappingWidget::selectedShootViewDir(QVariant *)
{
    createSingle(62, QPoint(int(0.5 * width()), int(0.5 * height())), [this](const QPoint &p) {
        return new KmShotAimMgr(62, p, freeDefaultKey(Qt::Key_QuoteLeft), 1.0f, 1.0f, QString(), this);
    });
    return QVariant();
}

QVariant KeyMappingWidget::selectedTouchSlide(QVariant *)
{
    const int id = freeIdIn(63, 68);
    if (id < 0)
        return QVariant();
    // createSingle never shakes here: the id is free.
    createSingle(id, QPoint(int(0.75 * width()), int(0.75 * height())), [this, id](const QPoint &p) {
        int key = 0;
        if (!itemUsingKey(Qt::Key_Q))
            key = Qt::Key_Q;
        else if (m_naviMode == 1 && !itemUsingKey(Qt::Key_W))
            key = Qt::Key_W;
        else if (!itemUsingKey(Qt::Key_E))
            key = Qt::Key_E;
        else if (!itemUsingKey(Qt::Key_R))
            key = Qt::Key_R;
        else
            key = freeDefaultKey(Qt::Key_T);
        return new KmSkillMgr(id, p, key, 0.65f, 0, m_naviMode, QString(), this);
    });
    if (!itemById(69))
        addItem(new KmSkillCancelMgr(69, defaultItemPos(69), freeDefaultKey(Qt::Key_Tab), QString(), this));
    return QVariant();
}

bool KeyMappingWidget::hasSkillItem() const
{
    for (int id = 63; id <= 68; ++id) {
        if (m_items.contains(id))
            return true;
    }
    return false;
}

void KeyMappingWidget::refuseSecond(KmBaseMgr *existing, const QString &why)
{
    existing->shake();
    const QPoint below = existing->tipPosition();
    m_notice->show(why, below.isNull() ? existing->center() : below, true);
    update();
}

void KeyMappingWidget::createSingle(int id, const QPoint &defaultPos,
                                    const std::function<KmBaseMgr *(const QPoint &)> &make, const QString &refusal)
{
    if (KmBaseMgr *existing = itemById(id)) {
        refuseSecond(existing, refusal.isEmpty() ? tr("Tips_ControlAlreadyPlaced") : refusal);
        return;
    }
    QPoint at = defaultPos;
    const bool dropped = takePendingItemPos(at);
    if (m_selectedMgr)
        m_selectedMgr->clearSelection();
    KmBaseMgr *item = make(at);
    addItem(item);
    m_selectedMgr = m_hoverMgr = item;
    m_keyEditItem = item->itemAt(at);
    if (!dropped) {
        // A tool clicked in the panel sticks to the mouse until the button is released.
        m_movingMgr = item;
        m_pressedItem = m_keyEditItem;
        m_lastMousePos = at;
    }
    notifyIfModified();
    QCursor::setPos(mapToGlobal(at));
    update();
}

void KeyMappingWidget::addKeyItem(int touchType)
{
    if (m_selectedMgr)
        m_selectedMgr->clearSelection();
    QPoint at(int(0.5 * width()), int(0.5 * height()));
    const bool dropped = takePendingItemPos(at);
    KmBaseMgr *item = unassignedKeyItem(touchType);
    if (item) {
        if (dropped)
            item->moveBy(at - item->center());
        else
            at = item->center();
    } else {
        const int id = freeKeyItemId();
        item = id < 0 ? nullptr : makeKeyItem(id, touchType, at);
        if (!item) {
            m_selectedMgr = m_hoverMgr = nullptr;
            return;
        }
        addItem(item);
    }
    m_selectedMgr = m_hoverMgr = item;
    m_keyEditItem = item->itemAt(at);
    if (m_keyEditItem)
        item->select(m_keyEditItem);
    if (!dropped) {
        m_movingMgr = item;
        m_pressedItem = m_keyEditItem;
        m_lastMousePos = at;
    }
    QCursor::setPos(mapToGlobal(at));
    update();
}

KmBaseMgr *KeyMappingWidget::makeKeyItem(int id, int touchType, const QPoint &at)
{
    switch (touchType) {
    case 0: return new KmTouchMgr(id, at, 0, QString(), this);
    case 2: return new KmMacrosMgr(id, at, 0, QString(), QString(), this);
    case 3: return new KmRepeatMgr(id, at, 0, 5, QString(), this);
    case 4: return new KmRecordMgr(id, at, 0, QString(), QString(), this);
    case 5: return new KmCooperateMgr(id, 0, at, at + QPoint(50, 50), QString(), this);
    default: return nullptr;
    }
}

int KeyMappingWidget::freeDefaultKey(int key) const
{
    return freeDefaultKey(key, {});
}

int KeyMappingWidget::freeDefaultKey(int key, const QList<int> &chosen) const
{
    QSet<int> used(chosen.cbegin(), chosen.cend());
    for (KmBaseMgr *item : m_items) {
        for (int k : item->keys())
            used.insert(k);
    }
    if (!used.contains(key))
        return key;
    for (int k = Qt::Key_1; k <= Qt::Key_9; ++k) {
        if (!used.contains(k))
            return k;
    }
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k) {
        if (!used.contains(k))
            return k;
    }
    return 0;
}

KmBaseMgr *KeyMappingWidget::itemUsingKey(int key) const
{
    for (KmBaseMgr *item : m_items) {
        if (item->itemByKey(key))
            return item;
    }
    return nullptr;
}

KmTouchMgr *KeyMappingWidget::unassignedKeyItem(int touchType) const
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.key() <= 0)
            continue;
        if (it.key() > 50)
            break;
        auto *touch = qobject_cast<KmTouchMgr *>(it.value());
        if (!touch || touch->touchKind() != touchType)
            continue;
        const QList<int> keys = touch->keys();
        if (keys.isEmpty() || keys.contains(0))
            return touch;
    }
    return nullptr;
}

int KeyMappingWidget::freeIdIn(int first, int last) const
{
    for (int id = first; id <= last; ++id) {
        if (!m_items.contains(id))
            return id;
    }
    return -1;
}

int KeyMappingWidget::freeKeyItemId() const
{
    return freeIdIn(1, 50);
}

bool KeyMappingWidget::checkKeyConflict(int key)
{
    if (m_keyEditItem) {
        m_tipText = m_keyEditItem->tip();
        showTips(m_selectedMgr, false);
    }
    if (m_conflictMgr)
        m_conflictMgr->setConflictItem(nullptr);
    KmBaseMgr *user = itemUsingKey(key);
    KmBaseItem *bound = user ? user->itemByKey(key) : nullptr;
    if (!bound || bound == m_keyEditItem)
        return false;
    if (bound == m_swapItem) {
        // The same key pressed again after the warning: the two swap keys.
        if (m_keyEditItem) {
            const int mine = m_keyEditItem->key();
            m_keyEditItem->setKey(m_swapItem->key());
            m_swapItem->setKey(mine);
        }
        m_swapItem = nullptr;
        return false;
    }
    switch (bound->conflictKind()) {
    case 1:
        m_tipText = tr("Tips_SomeKeyUsedRelpIfPressAgain").arg(bound->keyText());
        m_swapItem = bound;
        break;
    case 2:
        m_tipText = tr("Tips_SomeKeyUsedPlsChange").arg(bound->keyText());
        break;
    default:
        return false;
    }
    showTips(m_selectedMgr, true);
    user->setConflictItem(bound);
    m_conflictMgr = user;
    return true;
}

void KeyMappingWidget::setEditedKey(int key)
{
    if (m_keyEditItem && !checkKeyConflict(key))
        m_keyEditItem->setKey(key);
}

QVariant KeyMappingWidget::modifyItemKey(QVariant *value)
{
    QList<int> args;
    for (const QVariant &v : value ? value->toList() : QVariantList())
        args.append(v.toInt());
    if (args.size() < 4)
        return QVariant(0);
    if (m_conflictMgr)
        m_conflictMgr->setConflictItem(nullptr);
    KmBaseMgr *item = itemById(args.at(0));
    KmBaseItem *sub = item ? item->itemByIndex(args.at(1)) : nullptr;
    if (!sub)
        return QVariant(0);
    const int key = args.at(2);
    if (args.at(3) == 0 && !sub->acceptsKey())
        return QVariant(2);
    if (args.at(3) == 1 && !sub->acceptsMouse())
        return QVariant(3);
    if (args.at(3) == 2 && !sub->acceptsWheel())
        return QVariant(4);
    m_conflictMgr = itemUsingKey(key);
    if (m_conflictMgr) {
        m_conflictMgr->setConflictItem(m_conflictMgr->itemByKey(key));
        return QVariant(1);
    }
    sub->setKey(key);
    update();
    return QVariant(5);
}

void KeyMappingWidget::forwardToWindow(QEvent *copy)
{
    if (gMainWindow)
        QCoreApplication::postEvent(gMainWindow, copy);
    else
        delete copy;
}

QKeyEvent *KeyMappingWidget::copyKeyEvent(const QKeyEvent *event)
{
    return new QKeyEvent(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                         event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                         event->count());
}

void KeyMappingWidget::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (ignoreEvent())
        return;
    if (m_overlayMode == 2) {
        forwardToWindow(copyKeyEvent(event));
        return;
    }
    if (operatorMode() == 1 || event->isAutoRepeat())
        return;
    if (m_keyEditItem && m_keyEditItem->acceptsKey())
        setEditedKey(unshiftedKey(event));
    update();
}

void KeyMappingWidget::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (ignoreEvent())
        return;
    if (m_overlayMode == 2) {
        forwardToWindow(copyKeyEvent(event));
        return;
    }
    notifyIfModified();
}

void KeyMappingWidget::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (ignoreEvent())
        return;
    if (m_overlayMode == 2) {
        forwardToWindow(new QWheelEvent(event->position(), event->globalPosition(), event->pixelDelta(),
                                        event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                                        event->inverted(), event->source()));
        return;
    }
    if (operatorMode() == 1)
        return;
    const int delta = event->angleDelta().y();
    const int key = delta > 0 ? -1 : (delta < 0 ? -3 : 0);
    if (m_keyEditItem && m_keyEditItem->acceptsWheel())
        setEditedKey(key);
    update();
}

void KeyMappingWidget::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kDropFormat))) {
        event->ignore();
        return;
    }
    QByteArray kind = event->mimeData()->data(QLatin1String(kDropFormat));
    const int end = kind.indexOf('\0');
    if (end >= 0)
        kind.truncate(end);
    m_pendingItemPos = QPoint(KmBaseMgr::nearest(event->posF().x()), KmBaseMgr::nearest(event->posF().y()));
    // A new kind adds its row; a kind without one creates nothing.
    using Create = std::function<void()>;
    const QList<QPair<QByteArray, Create>> actions = {
        {"direct", [this] { selectedMove(nullptr); }},
        {"direct2", [this] { selectedMove(nullptr); }},
        {"normalkey", [this] { addKeyItem(0); }},
        {"smartmagic", [this] { selectedTouchSlide(nullptr); }},
        {"quasiheart", [this] { selectedShootViewDir(nullptr); }},
        {"sensor", [this] { selectedGravityTilt(nullptr); }},
        {"3dview", [this] { selected3dView(nullptr); }},
        {"gps", [this] { selectedGps(nullptr); }},
        {"macros", [this] { addKeyItem(2); }},
        {"repeat", [this] { addKeyItem(3); }},
        {"record", [this] { addKeyItem(4); }},
        {"cooperate", [this] { addKeyItem(5); }},
        {"rightattack", [this] { selectedAttack(nullptr); }},
        {"leftshoot", [this] { selectedShootAction(nullptr); }},
        {"observe", [this] { selectedObserve(nullptr); }},
        {"sight", [this] { selectedSight(nullptr); }},
        {"joybtn", [this] { selectedJoyBtn(nullptr); }},
        {"joylstick", [this] { selectedJoyLStick(nullptr); }},
        {"joyrstick", [this] { selectedJoyRStick(nullptr); }},
    };
    for (const auto &action : actions) {
        if (action.first == kind) {
            action.second();
            break;
        }
    }
    m_pendingItemPos = QPoint(-255, -255);
    update();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void KeyMappingWidget::paintEvent(QPaintEvent *event)
{
    if (m_overlayMode == 2 && (!m_keyMappingEnable || (m_window.inputMethodShown && m_window.inputMethodShown())))
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (m_overlayMode == 1)
        painter.fillRect(event->rect(), themeColor("transparent_black_color"));
    if (operatorMode() == 1) {
        paintJoyItems(&painter);
        return;
    }
    if (operatorMode() != 0)
        return;
    QFont font = this->font();
    font.setWeight(75);
    if (m_overlayMode == 1) {
        font.setPixelSize(16);
        painter.setFont(font);
        for (KmBaseMgr *item : qAsConst(m_items))
            item->paintEdit(&painter);
        if (m_trackPath.elementCount() > 0 && m_trackIsSwipe) {
            QPen pen(themeColor("keymapping_settingmode_simutrack_color"), 2);
            pen.setCapStyle(Qt::RoundCap);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(m_trackPath);
        }
    } else if (m_overlayMode == 2) {
        font.setPixelSize(13);
        painter.setFont(font);
        for (KmBaseMgr *item : qAsConst(m_items))
            item->paintHint(&painter, m_transparent);
        if (m_naviMode == 2 && !m_sceneKeyDescriptions.isEmpty())
            paintSceneHints(&painter);
    }
}

QStringList KeyMappingWidget::sceneHintTexts(const QStringList &tokens) const
{
    const auto keyOf = [this](int id) {
        KmBaseMgr *item = itemById(id);
        return item ? QStringList{item->keyText(0)} : QStringList();
    };
    QStringList texts;
    for (const QString &token : tokens) {
        QStringList replaced;
        if (token == QLatin1String("SP_CROSS")) {
            // Up, left, down, right: the order the keys lie on the keyboard.
            if (KmBaseMgr *pad = itemById(59))
                replaced = QStringList{pad->keyText(1), pad->keyText(3), pad->keyText(2), pad->keyText(4)};
        } else if (token == QLatin1String("SP_OBSERVE")) {
            replaced = keyOf(74);
        } else if (token == QLatin1String("SP_SHOOT")) {
            replaced = keyOf(61);
        } else if (token == QLatin1String("SP_AIM")) {
            replaced = keyOf(62);
        } else if (token == QLatin1String("SP_SHIFT")) {
            replaced = QStringList{QStringLiteral("Shift")};
        } else {
            replaced = QStringList{token};
        }
        // A token whose item this scheme lacks is left out, never shown raw.
        texts += replaced;
    }
    return texts;
}

QPixmap KeyMappingWidget::keyCapPixmap(const QString &keyText)
{
    QPixmap cap(adjusteResourcePath(QStringLiteral(":/keymapping/circle_min.png")));
    const QString small = mouseSmallIconPath(keyText);
    if (!cap.isNull() && !small.isEmpty()) {
        QPainter over(&cap);
        over.drawPixmap(0, 0, QPixmap(adjusteResourcePath(small)));
    }
    return cap;
}

void KeyMappingWidget::paintSceneHints(QPainter *painter)
{
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(13);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const double opacity = transparencyToOpacity(m_transparent);
    QColor outline = KmBaseMgr::outlineColor();
    outline.setAlphaF(outline.alphaF() * opacity);
    QColor fill = KmBaseMgr::textColor();
    fill.setAlphaF(fill.alphaF() * opacity);
    const QPixmap circle =
        pixmapWithOpacity(QPixmap(adjusteResourcePath(QStringLiteral(":/keymapping/circle_min.png"))), m_transparent);
    const int x0 = int(20 * gScale);
    const int lineStep = int(32 * gScale);
    // The lines grow upwards from three quarters of the picture's height.
    int baseline = (height() - 2 * m_renderRect.y()) * 3 / 4;
    for (int line = m_sceneKeyDescriptions.size() - 1; line >= 0; --line) {
        int x = x0;
        for (const QString &text : sceneHintTexts(m_sceneKeyDescriptions.at(line).itemNames)) {
            if (text.isEmpty())
                continue;
            if (isMouseKeyText(text)) {
                const QPixmap cap = pixmapWithOpacity(keyCapPixmap(text), m_transparent);
                painter->drawPixmap(x, baseline - cap.height(), cap);
                x += cap.width() + 4;
                continue;
            }
            const int w = metrics.horizontalAdvance(text) + 12;
            const int h = circle.isNull() ? metrics.height() + 6 : circle.height();
            const QRect target(x, baseline - h, w, h);
            if (!circle.isNull())
                painter->drawPixmap(target, stretchPixmap(circle.width() / 2 - 1, h / 2 - 1, circle.width() / 2 - 1,
                                                          h / 2 - 1, circle, target.size()));
            drawOutlinedText(painter, target.left(), target.top(), target.right(), target.bottom(), text, font, outline,
                             fill);
            x += w + 4;
        }
        baseline -= lineStep;
    }
    painter->restore();
}

KmBaseMgr *KeyMappingWidget::itemUnderPoint(const QPoint &position) const
{
    for (KmBaseMgr *item : m_items) {
        if (item->contains(position))
            return item;
    }
    return nullptr;
}

int KeyMappingWidget::freeSwipeId() const
{
    return freeIdIn(51, 58);
}

void KeyMappingWidget::dragMovingItem(int x, int y)
{
    if (!m_pressedItem || !m_pressedItem->movesItem() || !m_movingMgr)
        return;
    x = qBound(0, x, width());
    y = qBound(0, y, height());
    m_movingMgr->moveBy(QPoint(x - m_lastMousePos.x(), y - m_lastMousePos.y()));
    m_lastMousePos = QPoint(x, y);
    const QRect extent = m_movingMgr->paintedExtent();
    const QRect inside = PopupPlacement::keptInside(extent, rect());
    if (extent.isValid() && inside != extent)
        m_movingMgr->moveBy(inside.topLeft() - extent.topLeft());
}

bool KeyMappingWidget::clickSettingButton(const QPoint &position)
{
    if (!m_settingMgr || !m_settingMgr->settingButtonRect().contains(position))
        return false;
    m_settingMgr->openSetting();
    update();
    return true;
}

QList<QPointF> KeyMappingWidget::trackPoints() const
{
    const int n = m_trackPath.elementCount();
    QList<QPointF> points;
    if (n == 0)
        return points;
    double step = (n + 10) / 20.0;
    step = step < 1 ? 1.5 : step + 0.5;
    const QPainterPath::Element first = m_trackPath.elementAt(0);
    points.append(QPointF(first.x, first.y));
    double p = step;
    int index = KmBaseMgr::nearest(p);
    for (int taken = 0; index < n - 1 && taken < 18; ++taken) {
        const QPainterPath::Element e = m_trackPath.elementAt(index);
        points.append(QPointF(int(e.x), int(e.y)));
        p += step;
        index = KmBaseMgr::nearest(p);
    }
    const QPainterPath::Element last = m_trackPath.elementAt(n - 1);
    points.append(QPointF(int(last.x), int(last.y)));
    return points;
}

bool KeyMappingWidget::releaseOnDelete(const QPoint &position)
{
    if (!m_deleteMgr || !m_deleteMgr->deleteButtonRect().contains(position))
        return false;
    KmBaseMgr *gone = m_deleteMgr;
    m_items.remove(gone->index());
    if (m_conflictMgr == gone)
        m_conflictMgr = nullptr;
    gone->deleteLater();
    if (gone->index() >= 63 && gone->index() <= 68 && !hasSkillItem()) {
        // Skill cancel means nothing without a skill.
        if (KmBaseMgr *cancel = m_items.take(69)) {
            if (m_conflictMgr == cancel)
                m_conflictMgr = nullptr;
            cancel->deleteLater();
        }
    }
    m_tipsLabel->hide();
    resetEditState();
    update();
    return true;
}

void KeyMappingWidget::forwardMouse(QMouseEvent *event)
{
    if (!gMainWindow)
        return;
    const QPointF local = gMainWindow->mapFromGlobal(event->globalPos());
    forwardToWindow(new QMouseEvent(event->type(), local, local, event->screenPos(), event->button(),
                                    event->buttons(), event->modifiers()));
}

void KeyMappingWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (ignoreEvent())
        return;
    if (m_overlayMode == 2) {
        forwardMouse(event);
        return;
    }
    const QPoint at(KmBaseMgr::nearest(event->localPos().x()), KmBaseMgr::nearest(event->localPos().y()));
    if (event->button() != Qt::LeftButton) {
        if (m_keyEditItem && m_keyEditItem->acceptsMouse())
            setEditedKey(-int(event->button()));
        update();
        return;
    }
    if (gamepadEditing()) {
        joyMousePress(at);
        return;
    }
    m_lastMousePos = at;
    m_pressedItem = nullptr;
    m_resizingMgr = m_movingMgr = m_settingMgr = m_deleteMgr = nullptr;
    // An item made by the last click is under the pointer before any move.
    if (!m_hoverMgr || !m_hoverMgr->contains(at))
        updateHoverAt(at);
    if (!m_hoverMgr) {
        m_trackPath = QPainterPath(at);
        m_trackIsSwipe = false;
    } else if (m_hoverMgr->deleteButtonRect().contains(at)) {
        m_deleteMgr = m_hoverMgr;
    } else if (m_hoverMgr->settingButtonRect().contains(at)) {
        m_settingMgr = m_hoverMgr;
    } else if (m_hoverMgr->handleAt(at, m_pressedHandle, m_tipText)) {
        m_resizingMgr = m_movingMgr = m_hoverMgr;
    } else {
        m_pressedItem = m_hoverMgr->itemAt(at);
        m_movingMgr = m_hoverMgr;
    }
    update();
}

void KeyMappingWidget::updateHoverAt(const QPoint &at)
{
    KmBaseMgr *before = m_hoverMgr;
    if (m_hoverMgr && !m_hoverMgr->contains(at)) {
        m_hoverMgr->resetHover();
        m_hoverMgr = nullptr;
    }
    if (!m_hoverMgr)
        m_hoverMgr = itemUnderPoint(at);
    QString tip;
    if (m_hoverMgr) {
        m_hoverMgr->updateHover(at);
        const int shape = m_hoverMgr->cursorShapeAt(at);
        if (shape != m_cursorShape) {
            setCursor(shape > 0 ? Qt::CursorShape(shape) : Qt::ArrowCursor);
            m_cursorShape = shape;
        }
        tip = m_hoverMgr->toolTipAt(at);
    } else if (m_cursorShape != -1) {
        setCursor(Qt::ArrowCursor);
        m_cursorShape = -1;
    }
    // Items of one kind share their tip: it still moves to the one hovered.
    if (tip != m_tipText || m_hoverMgr != before) {
        m_tipText = tip;
        m_tipsLabel->hide();
        showTips(m_hoverMgr, false);
    }
}

void KeyMappingWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint at(KmBaseMgr::nearest(event->localPos().x()), KmBaseMgr::nearest(event->localPos().y()));
    if (ignoreEvent()) {
        const QVariant cursor(at);
        MessageCenter::defaultCenter()->postModuleMessage("UPDATE_CURSOR_POS", &cursor);
        return;
    }
    if (m_overlayMode == 2) {
        forwardMouse(event);
        return;
    }
    if (gamepadEditing()) {
        joyMouseMove(at);
        return;
    }
    if (m_resizingMgr) {
        if (m_pressedHandle)
            m_resizingMgr->dragHandle(at, m_pressedHandle);
    } else if (m_movingMgr) {
        dragMovingItem(at.x(), at.y());
        showTips(m_movingMgr, false);
    } else {
        if (m_trackPath.elementCount() > 0 && m_renderRect.contains(at)) {
            m_trackPath.lineTo(at);
            const QPointF start = m_trackPath.elementAt(0);
            if (m_trackPath.elementCount() > 10 && qAbs(at.x() - start.x()) > 8 && qAbs(at.y() - start.y()) > 8)
                m_trackIsSwipe = true;
        }
        updateHoverAt(at);
    }
    update();
}

void KeyMappingWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (ignoreEvent())
        return;
    if (m_overlayMode == 2) {
        forwardMouse(event);
        return;
    }
    notifyIfModified();
    if (event->button() != Qt::LeftButton) {
        update();
        return;
    }
    if (gamepadEditing()) {
        joyMouseRelease();
        return;
    }
    m_joyMousePressed = false;
    const QPoint at(KmBaseMgr::nearest(event->localPos().x()), KmBaseMgr::nearest(event->localPos().y()));
    if (m_selectedMgr)
        m_selectedMgr->clearSelection();
    m_keyEditItem = nullptr;
    m_pressedHandle = nullptr;
    m_resizingMgr = nullptr;
    if (releaseOnDelete(at)) {
        notifyIfModified();
        return;
    }
    if (clickSettingButton(at))
        return;
    if (!m_movingMgr) {
        const QList<QPointF> points = (m_trackPath.elementCount() == 0) ? QList<QPointF>() : trackPoints();
        m_trackPath = QPainterPath();
        KmBaseMgr *made = nullptr;
        if (!m_trackIsSwipe) {
            if (qAbs(at.x() - m_lastMousePos.x()) < 5 && qAbs(at.y() - m_lastMousePos.y()) < 5) {
                if (KmTouchMgr *free = unassignedKeyItem(0)) {
                    free->moveBy(at - free->center());
                    made = free;
                } else if (const int id = freeKeyItemId(); id > 0) {
                    made = new KmTouchMgr(id, at, 0, QString(), this);
                    addItem(made);
                }
            }
        } else {
            m_trackIsSwipe = false;
            if (const int id = freeSwipeId(); id > 0 && !points.isEmpty()) {
                made = new KmSwipeMgr(id, points, 0, QString(), this);
                addItem(made);
            }
        }
        if (made) {
            m_selectedMgr = made;
            m_keyEditItem = made->itemAt(at);
        }
    } else {
        if (m_movingMgr->contains(at)) {
            m_selectedMgr = m_movingMgr;
            if (m_pressedItem && m_pressedItem->rect().contains(at))
                m_keyEditItem = m_pressedItem;
        }
    }
    m_movingMgr = nullptr;
    m_pressedItem = nullptr;
    if (m_selectedMgr && m_keyEditItem) {
        m_selectedMgr->select(m_keyEditItem);
    } else {
        // Its item deselected, the key tip has nothing left to speak of.
        m_tipsLabel->hide();
        m_tipText.clear();
    }
    update();
}
