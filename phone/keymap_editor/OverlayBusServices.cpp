/*
 * Connects the message bus to the key-mapping overlay. One table pairs each bus name with a
 * handler's name; the constructor registers every row and the destructor removes the same rows. A
 * handler unpacks the optional QVariant argument, deals with a null or short one, and passes the
 * call to the overlay or to one of its helpers: the scheme store, painter, item maker or gamepad.
 * Services answer with a QVariant, which is empty unless the caller needs a result, while plain
 * messages return nothing.
 */
#include "keymap_editor/OverlayBusServices.h"

#include "bus/MessageCenter.h"
#include "database/AppDbManager.h"
#include "keymap/KeyMappingCache.h"
#include "keymap_editor/KeyMappingWidget.h"

#include <QStringList>

namespace {
// One row of the bus table. Since the constructor and destructor both walk it, adding a row is
// enough to have a name registered and later removed.
struct BusEntry
{
    const char *name;
    // The handler's name as text. The compiler does not check it against the class, so renaming a
    // handler means changing its row too.
    const char *slot;
    // True for a service, whose handler returns a QVariant; false for a plain message, whose
    // handler returns void. The flag must match the handler's signature and selects the register
    // and unregister calls.
    bool service;
};

// The bus names the editor serves and the member each calls ("KEYMAPPING_RECORDSCRIPT"
// is the record key road's).
const BusEntry kBusEntries[] = {
    { "KEYMAPPING_QUITALL", "quitAll", true },
    { "KEYMAPPING_SWITCHMODE", "switchMode", true },
    { "KEYMAPPING_SAVE_ALL", "saveAll", true },
    { "KEYMAPPING_CLEAR_ALL", "clearAll", true },
    { "KEYMAPPING_EXIT_MACROS", "exitMacrosEdit", true },
    { "KEYMAPPING_SELECTED_CLICKMODE", "selectedClickMode", true },
    { "KEYMAPPING_SELECTED_ATTACK", "selectedAttack", true },
    { "KEYMAPPING_SELECTED_SHOOTACTION", "selectedShootAction", true },
    { "KEYMAPPING_SELECTED_OBSERVE", "selectedObserve", true },
    { "KEYMAPPING_SELECTED_SIGHT", "selectedSight", true },
    { "KEYMAPPING_SELECTED_MOVE", "selectedMove", true },
    { "KEYMAPPING_SELECTED_3DVIEW", "selected3dView", true },
    { "KEYMAPPING_SELECTED_GPS", "selectedGps", true },
    { "KEYMAPPING_SELECTED_GRAVITYTILT", "selectedGravityTilt", true },
    { "KEYMAPPING_SELECTED_MACROS", "selectedMacros", true },
    { "KEYMAPPING_SELECTED_REPEAT", "selectedRepeatTouch", true },
    { "KEYMAPPING_SELECTED_RECORD", "selectedRecord", true },
    { "KEYMAPPING_SELECTED_COOPERATE", "selectedCooperateTouch", true },
    { "KEYMAPPING_SELECTED_TOUCHSLIDE", "selectedTouchSlide", true },
    { "KEYMAPPING_SELECTED_SHOOTVIEWDIR", "selectedShootViewDir", true },
    { "KEYMAPPING_MODIFY_ITEM_KEY", "modifyItemKey", true },
    { "KEYMAPPING_CHECKDIRTY", "checkDirty", true },
    { "KEYMAPPING_SWITCH_DISPLAY_MODE", "switchDisplayMode", true },
    { "KEYMAPPING_SWITCH_ON_OFF", "switchKeyMap", true },
    { "KEYMAPPING_UPDATE_TRANSPARENT", "updateTransparent", true },
    { "KEYMAPPING_CHANGE_MOUSE_MODE", "updateMouseMoveMode", true },
    { "KEYMAPPING_SPRINT_MODE", "updateSprintMode", true },
    { "KEYMAPPING_COPY", "copyCurrentConfig", true },
    { "KEYMAPPING_UPDATECONFIGNAME", "updateConfigName", true },
    { "SMART_SCENE_CHANGED", "sceneChanged", false },
    { "SMART_NOT_LOAD_TEXTURE", "unableLoadTexture", false },
    { "KEYMAPPING_EDITMACROS", "editMacrosItem", true },
    { "KEYMAPPING_SHAKEITEMS", "shakeItems", true },
    { "KEYMAPPING_UPDATETIPS", "updateTips", true },
    { "KEYMAPPING_FOCUS_ITEM_KEY", "focusItemKey", true },
    { "KEYMAPPING_SIDE_EDIT_MODE", "sideEditMode", true },
    { "KEYMAPPING_SELECTED_JOYBTN", "selectedJoyBtn", true },
    { "KEYMAPPING_SELECTED_JOYLSTICK", "selectedJoyLStick", true },
    { "KEYMAPPING_SELECTED_JOYRSTICK", "selectedJoyRStick", true },
};
} // namespace

// Keeps a reference to the overlay, which must outlive this object because the handlers call
// through it. Bus calls can arrive as soon as a row is registered, so m_overlay is set before the
// loop.
OverlayBusServices::OverlayBusServices(KeyMappingWidget &overlay)
    : m_overlay(overlay)
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const BusEntry &entry : kBusEntries) {
        if (entry.service)
            bus->registerModuleServiceMessage(entry.name, entry.slot, this);
        else
            bus->registerModuleMessage(entry.name, entry.slot, this);
    }
}

// Mirrors the constructor so that the bus keeps no entry for a destroyed receiver. A service is
// removed by its name alone, a message by its name and this receiver.
OverlayBusServices::~OverlayBusServices()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    for (const BusEntry &entry : kBusEntries) {
        if (entry.service)
            bus->unregisterModuleServiceMessage(entry.name);
        else
            bus->unregisterModuleMessage(entry.name, this);
    }
}

QVariant OverlayBusServices::switchDisplayMode(QVariant *value)
{
    // Only the value 2 hides the display. A null argument, or one that reads as 0, shows it.
    m_overlay.scheme().setDisplay(!value || value->toInt() != 2);
    m_overlay.update();
    return QVariant();
}

QVariant OverlayBusServices::switchKeyMap(QVariant *value)
{
    // A null argument turns the mapping off, the opposite of the default in switchDisplayMode.
    m_overlay.scheme().setKeyMappingEnabled(value && value->toBool());
    m_overlay.update();
    return QVariant();
}

QVariant OverlayBusServices::updateTransparent(QVariant *value)
{
    // canConvert judges the type, not the content: a string passes even when its text is no
    // number, and toInt then gives 0. A null or unconvertible argument leaves the setting as it
    // was.
    if (value && value->canConvert<int>())
        m_overlay.scheme().setTransparency(value->toInt());
    return QVariant();
}

QVariant OverlayBusServices::updateMouseMoveMode(QVariant *value)
{
    if (value && value->canConvert<int>())
        m_overlay.scheme().setMouseMoveMode(value->toInt());
    return QVariant();
}

QVariant OverlayBusServices::updateSprintMode(QVariant *value)
{
    // A null argument keeps the current sprint mode instead of switching it off.
    if (value)
        m_overlay.scheme().setSprintMode(value->toBool());
    return QVariant();
}

QVariant OverlayBusServices::copyCurrentConfig(QVariant *value)
{
    const QStringList names = value ? value->toStringList() : QStringList();
    // Exactly two names are required. A lone string converts to a list of one, so it is refused
    // with false like any other wrong count; otherwise the caller gets the result of copyConfig.
    if (names.size() != 2)
        return QVariant(false);
    return m_overlay.scheme().copyConfig(names.at(0), names.at(1), m_overlay.operatorMode(),
                                         m_overlay.foregroundPackage());
}

QVariant OverlayBusServices::updateConfigName(QVariant *value)
{
    const QStringList names = value ? value->toStringList() : QStringList();
    // Names beyond the second are ignored, and a shorter list renames nothing. The caller gets an
    // empty QVariant either way, so it cannot tell the two apart.
    if (names.size() >= 2)
        m_overlay.scheme().renameCached(names.at(0), names.at(1));
    return QVariant();
}

// Reloads the painter's key descriptions for the scene number in the argument. With a null or
// unconvertible argument the descriptions already set stay in place.
void OverlayBusServices::sceneChanged(QVariant *value)
{
    if (!value || !value->canConvert<int>())
        return;
    // The lookup uses the package that the cache gives for the foreground one, not the foreground
    // package itself.
    const QString package = KeyMappingCache::instance()->configPackage(m_overlay.foregroundPackage());
    m_overlay.painter().setSceneKeyDescriptions(AppDbManager::getInstance()->loadKeyDescription(
        package, OverlaySchemeStore::hostLanguageCode(), value->toInt()));
    m_overlay.update();
}

void OverlayBusServices::unableLoadTexture(QVariant *) { }

QVariant OverlayBusServices::editMacrosItem(QVariant *value)
{
    m_overlay.editMacrosItem(value ? value->toString() : QString());
    return QVariant();
}

QVariant OverlayBusServices::shakeItems(QVariant *)
{
    // repaint() paints a visible widget before returning, whereas the update() used in other
    // handlers only queues a paint.
    m_overlay.repaint();
    return QVariant();
}

QVariant OverlayBusServices::updateTips(QVariant *value)
{
    m_overlay.updateTips(value ? value->toString() : QString());
    return QVariant();
}

QVariant OverlayBusServices::focusItemKey(QVariant *value)
{
    const QVariantList ids = value ? value->toList() : QVariantList();
    // Both numbers are needed; a shorter list or a null argument leaves the focus alone.
    if (ids.size() >= 2)
        m_overlay.focusItemKey(ids.at(0).toInt(), ids.at(1).toInt());
    return QVariant();
}

QVariant OverlayBusServices::sideEditMode(QVariant *value)
{
    // A null argument ends side editing.
    m_overlay.setSideEditing(value && value->toBool());
    return QVariant();
}

QVariant OverlayBusServices::quitAll(QVariant *)
{
    // The request takes effect only in overlay mode 1. In any other mode it is dropped, with the
    // same empty answer.
    if (m_overlay.mode() == 1)
        m_overlay.quitAll();
    return QVariant();
}

QVariant OverlayBusServices::checkDirty(QVariant *)
{
    return QVariant(m_overlay.checkDirty());
}

QVariant OverlayBusServices::switchMode(QVariant *)
{
    m_overlay.switchMode(true);
    return QVariant();
}

QVariant OverlayBusServices::saveAll(QVariant *)
{
    m_overlay.saveAll();
    return QVariant();
}

QVariant OverlayBusServices::clearAll(QVariant *value)
{
    // A missing argument is passed on as false.
    m_overlay.clearAll(value && value->toBool());
    return QVariant();
}

QVariant OverlayBusServices::exitMacrosEdit(QVariant *value)
{
    // The argument is passed on whole, without converting it; a null pointer becomes an invalid
    // QVariant.
    m_overlay.exitMacrosEdit(value ? *value : QVariant());
    return QVariant();
}

// The selected handlers from here on ignore their argument and forward to the method of the same
// name, on the item maker for most and on the gamepad helper for the three joy ones.
QVariant OverlayBusServices::selectedClickMode(QVariant *)
{
    m_overlay.itemMaker().selectedClickMode();
    return QVariant();
}

QVariant OverlayBusServices::selectedAttack(QVariant *)
{
    m_overlay.itemMaker().selectedAttack();
    return QVariant();
}

QVariant OverlayBusServices::selectedShootAction(QVariant *)
{
    m_overlay.itemMaker().selectedShootAction();
    return QVariant();
}

QVariant OverlayBusServices::selectedObserve(QVariant *)
{
    m_overlay.itemMaker().selectedObserve();
    return QVariant();
}

QVariant OverlayBusServices::selectedSight(QVariant *)
{
    m_overlay.itemMaker().selectedSight();
    return QVariant();
}

QVariant OverlayBusServices::selectedMove(QVariant *)
{
    m_overlay.itemMaker().selectedMove();
    return QVariant();
}

QVariant OverlayBusServices::selected3dView(QVariant *)
{
    m_overlay.itemMaker().selected3dView();
    return QVariant();
}

QVariant OverlayBusServices::selectedGps(QVariant *)
{
    m_overlay.itemMaker().selectedGps();
    return QVariant();
}

QVariant OverlayBusServices::selectedGravityTilt(QVariant *)
{
    m_overlay.itemMaker().selectedGravityTilt();
    return QVariant();
}

QVariant OverlayBusServices::selectedMacros(QVariant *)
{
    m_overlay.itemMaker().selectedMacros();
    return QVariant();
}

QVariant OverlayBusServices::selectedRepeatTouch(QVariant *)
{
    m_overlay.itemMaker().selectedRepeatTouch();
    return QVariant();
}

QVariant OverlayBusServices::selectedRecord(QVariant *)
{
    m_overlay.itemMaker().selectedRecord();
    return QVariant();
}

QVariant OverlayBusServices::selectedCooperateTouch(QVariant *)
{
    m_overlay.itemMaker().selectedCooperateTouch();
    return QVariant();
}

QVariant OverlayBusServices::selectedTouchSlide(QVariant *)
{
    m_overlay.itemMaker().selectedTouchSlide();
    return QVariant();
}

QVariant OverlayBusServices::selectedShootViewDir(QVariant *)
{
    m_overlay.itemMaker().selectedShootViewDir();
    return QVariant();
}

QVariant OverlayBusServices::modifyItemKey(QVariant *value)
{
    // Non-numeric entries become 0 rather than being skipped, so the four arguments keep their
    // positions.
    QList<int> args;
    for (const QVariant &v : value ? value->toList() : QVariantList())
        args.append(v.toInt());
    // Fewer than four numbers answers 0 without reaching the item maker; any beyond the fourth are
    // ignored.
    if (args.size() < 4)
        return QVariant(0);
    return QVariant(m_overlay.itemMaker().modifyItemKey(args.at(0), args.at(1), args.at(2), args.at(3)));
}

QVariant OverlayBusServices::selectedJoyBtn(QVariant *)
{
    m_overlay.gamepad().selectedJoyBtn();
    return QVariant();
}

QVariant OverlayBusServices::selectedJoyLStick(QVariant *)
{
    m_overlay.gamepad().selectedJoyLStick();
    return QVariant();
}

QVariant OverlayBusServices::selectedJoyRStick(QVariant *)
{
    m_overlay.gamepad().selectedJoyRStick();
    return QVariant();
}
