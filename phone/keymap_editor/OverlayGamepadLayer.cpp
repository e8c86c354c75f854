/*
 * Turns a stored gamepad scheme into on-screen items, lets the mouse and the pad's own controls
 * edit them, and turns them back into a record for saving. A record comes from the cache or the
 * store, becomes items in createJoyItems, and reaches the touch runtime through
 * applyJoystickRecord; fillJoyRecord makes the way back. Mouse moves set the hover item and edge
 * flags, a press freezes these into drag flags, and the release clears them, so the three handlers
 * depend on that order. The current item ties the parts together: addJoyItem sets it, dragging
 * moves it and setJoyKmKey gives it a key.
 */
#include "keymap_editor/OverlayGamepadLayer.h"

#include "bus/MessageCenter.h"
#include "common/WindowGeometryHelpers.h"
#include "input/JoystickMgr.h"
#include "input/MacrosTouchMgr.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeymapStore.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/items/JoyKM.h"
#include "util/DisplayScale.h"

#include <QCursor>
#include <QPainter>

#include <cmath>

namespace {

// Stored fractions come from files the user may have edited or imported.
bool usableFraction(float value)
{
    // Allows half an overlay beyond each edge, so -0.5 and 1.5 pass while 1.6, NaN and infinity
    // are refused.
    return std::isfinite(value) && value >= -0.5f && value <= 1.5f;
}

bool usablePoint(float x, float y)
{
    return usableFraction(x) && usableFraction(y);
}

// Buttons and hat directions, plain or with the right stick held.
bool padKey(int key)
{
    // A combined key is its plain key plus kCombination, so kCombination + 5 is checked as 5. Key
    // 0, which marks a button still without a control, fails the lower bound.
    const int n = key > BaseKM::kCombination ? key - BaseKM::kCombination : key;
    return n >= 1 && n <= BaseKM::kHatRight;
}

// Maps a plain key to its combined form and back: 5 gives kCombination + 5, and that gives 5
// again.
int pairedKey(int key)
{
    return key <= BaseKM::kCombination ? key + BaseKM::kCombination : key - BaseKM::kCombination;
}

// An unchecked downcast, so the item must really be a JoyKM. Callers get theirs from group 1,
// which is the group addJoyItem creates.
JoyKM *joy(BaseKM *item)
{
    return static_cast<JoyKM *>(item);
}

bool closeEnough(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= 0.2;
}

// Compares the controls only; package and scheme name are left out. Buttons are compared slot by
// slot, so the same buttons in another order count as different.
bool sameJoyRecord(const JoystickConfig &a, const JoystickConfig &b)
{
    const float pairs[][2] = {
        { a.lStickRange, b.lStickRange },   { a.rStickRangeX, b.rStickRangeX },
        { a.rStickRangeY, b.rStickRangeY }, { a.stickX[0], b.stickX[0] },
        { a.stickY[0], b.stickY[0] },       { a.stickSen[0], b.stickSen[0] },
        { a.stickX[1], b.stickX[1] },       { a.stickY[1], b.stickY[1] },
        { a.stickSen[1], b.stickSen[1] },
    };
    for (const auto &pair : pairs) {
        if (!closeEnough(pair[0], pair[1]))
            return false;
    }
    for (int i = 0; i < JoystickConfig::kPovCount; ++i) {
        if (!closeEnough(a.povX[i], b.povX[i]) || !closeEnough(a.povY[i], b.povY[i])
            || a.povMacros[i] != b.povMacros[i])
            return false;
    }
    for (int i = 0; i < JoystickConfig::kButtonCount; ++i) {
        if (!closeEnough(a.btnX[i], b.btnX[i]) || !closeEnough(a.btnY[i], b.btnY[i])
            || a.btnKey[i] != b.btnKey[i] || a.btnMacros[i] != b.btnMacros[i])
            return false;
    }
    return true;
}

} // namespace

OverlayGamepadLayer::OverlayGamepadLayer(KeyMappingWidget &overlay)
    : m_overlay(overlay)
{
}

OverlayGamepadLayer::~OverlayGamepadLayer()
{
    // Each item deleted here also leaves the list, so qDeleteAll meets only items of other groups
    // and deletes nothing twice.
    clearJoyItems(1);
    qDeleteAll(m_joyItems);
}

bool OverlayGamepadLayer::gamepadEditing() const
{
    return m_overlay.operatorMode() == 1 && m_joystickAttached;
}

// The meaning of r1 to r3 depends on the type: a left stick takes r1 as its range, a right stick
// takes r1 and r2 as its X and Y ranges and r3 as its sensitivity, and a button ignores all three.
// The new item becomes the current one, which callers use to set its macro or to let it follow the
// mouse.
void OverlayGamepadLayer::addJoyItem(int key, double x, double y, int type, float r1, float r2, float r3)
{
    auto *item = new JoyKM(1, key, QPointF(x, y), type, &m_overlay);
    if (type == BaseKM::LeftStick) {
        item->setLStickRange(r1);
    } else if (type == BaseKM::RightStick) {
        item->setRStickRange(r1, r2);
        item->setSensitivity(r3);
    }
    item->updateKeyText(m_xboxGamepad);
    item->layout();
    m_currentJoyItem = item;
    m_joyItems.append(item);
}

// Adds to the items already there, so callers that replace a scheme clear group 1 first. The
// runtime is not touched.
void OverlayGamepadLayer::createJoyItems(const JoystickConfig &r)
{
    // For sticks and hat directions a zero in either coordinate means not placed: (0.3, 0) gives
    // no item. Buttons are judged by their key instead, so they may lie at zero.
    const auto both = [](float x, float y) { return x != 0.0f && y != 0.0f && usablePoint(x, y); };
    if (both(r.stickX[0], r.stickY[0]))
        addJoyItem(BaseKM::kLeftStick, r.stickX[0], r.stickY[0], BaseKM::LeftStick, r.lStickRange, 0, 0);
    if (both(r.stickX[1], r.stickY[1]))
        addJoyItem(BaseKM::kRightStick, r.stickX[1], r.stickY[1], BaseKM::RightStick, r.rStickRangeX,
                   r.rStickRangeY, r.stickSen[1]);
    for (int i = 0; i < JoystickConfig::kPovCount; ++i) {
        if (!both(r.povX[i], r.povY[i]))
            continue;
        addJoyItem(BaseKM::kHatUp + i, r.povX[i], r.povY[i], BaseKM::Button, 0, 0, 0);
        // addJoyItem has just made the new item current, so the macro goes to the direction added
        // above.
        m_currentJoyItem->setMacro(r.povMacros[i]);
    }
    for (int j = 0; j < JoystickConfig::kButtonCount; ++j) {
        if (!padKey(r.btnKey[j]) || !usablePoint(r.btnX[j], r.btnY[j]))
            continue;
        addJoyItem(r.btnKey[j], r.btnX[j], r.btnY[j], BaseKM::Button, 0, 0, 0);
        m_currentJoyItem->setMacro(r.btnMacros[j]);
    }
    // Otherwise the last loaded item would stay current, and the next pad control pressed would
    // change its key.
    m_currentJoyItem = nullptr;
}

// Writes only the fields that some item stands for; the rest keep what the caller put in r.
// joyRecordMatches relies on this to carry over the left stick's sensitivity.
void OverlayGamepadLayer::fillJoyRecord(JoystickConfig &r) const
{
    // The next free button slot. Buttons are packed in list order: keys 3, 0 and 7 fill slots 0
    // and 1, because the one without a key is skipped. Buttons beyond kButtonCount are not
    // written.
    int buttons = 0;
    for (BaseKM *base : m_joyItems) {
        if (base->group() != 1)
            continue;
        const auto *item = static_cast<const JoyKM *>(base);
        const float x = float(item->pos().x());
        const float y = float(item->pos().y());
        const int key = item->key();
        if (item->type() == BaseKM::LeftStick) {
            r.stickX[0] = x;
            r.stickY[0] = y;
            r.lStickRange = item->lStickRange();
        } else if (item->type() == BaseKM::RightStick) {
            r.stickX[1] = x;
            r.stickY[1] = y;
            r.rStickRangeX = item->rStickRangeX();
            r.rStickRangeY = item->rStickRangeY();
            r.stickSen[1] = item->sensitivity();
        } else if (key >= BaseKM::kHatUp && key <= BaseKM::kHatRight) {
            // Hat slots are fixed by direction, counted from kHatUp, matching how createJoyItems
            // and applyJoystickRecord read them.
            r.povX[key - BaseKM::kHatUp] = x;
            r.povY[key - BaseKM::kHatUp] = y;
            r.povMacros[key - BaseKM::kHatUp] = item->macro();
        } else if (key != 0 && buttons < JoystickConfig::kButtonCount) {
            r.btnX[buttons] = x;
            r.btnY[buttons] = y;
            r.btnKey[buttons] = key;
            r.btnMacros[buttons] = item->macro();
            ++buttons;
        }
    }
}

void OverlayGamepadLayer::applyJoystickRecord(const JoystickConfig &r)
{
    JoystickMgr *pad = JoystickMgr::getInstance();
    MacrosTouchMgr *macros = MacrosTouchMgr::getInstance();
    // One coordinate is enough here: the runtime takes any point it is given.
    const auto either = [](float x, float y) { return (x != 0.0f || y != 0.0f) && usablePoint(x, y); };
    // Clearing comes first, as everything below only adds what the record holds.
    pad->clear();
    // Controls the new record leaves out would otherwise keep running old macros.
    macros->clearJoyMacros();
    if (either(r.stickX[0], r.stickY[0]))
        pad->setLStick(QPointF(r.stickX[0], r.stickY[0]), r.lStickRange);
    if (either(r.stickX[1], r.stickY[1]))
        pad->setRStick(QPointF(r.stickX[1], r.stickY[1]), r.rStickRangeX, r.rStickRangeY, r.stickSen[1]);
    for (int i = 0; i < JoystickConfig::kPovCount; ++i) {
        if (!either(r.povX[i], r.povY[i]))
            continue;
        pad->setPos(BaseKM::kHatUp + i, QPointF(r.povX[i], r.povY[i]));
        macros->setJoyMacro(BaseKM::kHatUp + i, r.povMacros[i]);
    }
    for (int j = 0; j < JoystickConfig::kButtonCount; ++j) {
        const int key = r.btnKey[j];
        if (!padKey(key) || !usablePoint(r.btnX[j], r.btnY[j]))
            continue;
        const QPointF at(r.btnX[j], r.btnY[j]);
        // The runtime gets a combined button under its plain key: kCombination + 5 marks 5 as
        // combined, places 5 and gives it an empty macro. The item's own macro stays in the
        // record.
        if (key > BaseKM::kCombination) {
            const int plain = key - BaseKM::kCombination;
            pad->setCombBtn(plain);
            pad->setPos(plain, at);
            macros->setJoyMacro(plain, QString());
        } else {
            pad->setPos(key, at);
            macros->setJoyMacro(key, r.btnMacros[j]);
        }
    }
}

// On a cache miss the sources are tried in turn, and the && stops at the first that loads. If none
// does, a new row is created and r gets its package and shown name here.
void OverlayGamepadLayer::fetchJoyRecord(JoystickConfig &r)
{
    KeyMappingCache *cache = KeyMappingCache::instance();
    if (cache->getJoystickConfig(m_overlay.appName(), &r))
        return;
    KeymapStore &store = KeymapStore::current();
    if (!store.loadCurrentJoystickConfig(m_overlay.appName(), &r)
        && !store.loadJoystickConfig(m_overlay.appName(), QString(), r, true)) {
        store.createJoystickConfig(m_overlay.appName(), QStringLiteral("Default"), true);
        r.pkgName = m_overlay.appName();
        r.name = store.translateConfigName(QStringLiteral("Default"), false);
    }
    // Puts the result in the cache, which is also what joyRecordMatches later compares the items
    // with.
    cache->setJoystickConfig(m_overlay.appName(), r);
}

// Saves the record as given, without reading the items or updating the cache. The name is
// translated to its stored form on the way, and the package is the one the cache gives for the
// foreground package.
void OverlayGamepadLayer::storeJoyRecord(const JoystickConfig &record)
{
    KeymapStore &store = KeymapStore::current();
    JoystickConfig r = record;
    r.pkgName = KeyMappingCache::instance()->configPackage(m_overlay.foregroundPackage());
    r.name = store.translateConfigName(r.name, true);
    store.saveJoystickConfig(r, false);
}

// The items overwrite the matching fields of the given record, and its name is replaced by the
// cached scheme's name, or "Default" when that is empty.
void OverlayGamepadLayer::saveJoyRecord(const JoystickConfig &record)
{
    if (!m_joystickAttached)
        return;
    KeymapStore &store = KeymapStore::current();
    KeyMappingCache *cache = KeyMappingCache::instance();
    JoystickConfig r = record;
    fillJoyRecord(r);
    r.pkgName = m_overlay.appName();
    QString name = cache->getJoystickConfigName(m_overlay.appName());
    if (name.isEmpty())
        name = QStringLiteral("Default");
    r.name = store.translateConfigName(name, true);
    // The cache is updated only after the store has accepted the record, so a failed save leaves
    // the cached scheme as it was and the edits still differ from it. The cache gets the name
    // translated back for display.
    if (!store.saveJoystickConfig(r, true))
        return;
    r.name = store.translateConfigName(r.name, false);
    cache->setJoystickConfig(m_overlay.appName(), r);
}

// Does not clear first: calling it with group 1 items present would double them, which is why
// reloadJoyItems clears before it.
void OverlayGamepadLayer::loadJoyItems()
{
    JoystickConfig r;
    fetchJoyRecord(r);
    createJoyItems(r);
    applyJoystickRecord(r);
}

void OverlayGamepadLayer::reloadJoyItems()
{
    clearJoyItems(1);
    loadJoyItems();
    m_overlay.update();
}

// Replaces the items only; the runtime and the cache keep their scheme. Clearing waits until the
// load has succeeded, so an unknown name leaves the shown items alone.
void OverlayGamepadLayer::reloadJoyRecord(const QString &name)
{
    const QString stored = KeymapStore::current().translateConfigName(name, true);
    JoystickConfig r;
    if (!KeymapStore::current().loadJoystickConfig(m_overlay.appName(), stored, r, true))
        return;
    clearJoyItems(1);
    createJoyItems(r);
    m_overlay.update();
}

// Unlike reloadJoyRecord, this also hands the scheme to the runtime, caches it and makes it the
// package's current one. The name goes to the store untranslated.
void OverlayGamepadLayer::switchJoyRecord(const QString &pkg, const QString &name)
{
    clearJoyItems(1);
    KeymapStore &store = KeymapStore::current();
    JoystickConfig r;
    if (!store.loadJoystickConfig(pkg, name, r, false) && !store.loadJoystickConfig(pkg, name, r, true))
        return;
    createJoyItems(r);
    applyJoystickRecord(r);
    KeyMappingCache::instance()->setJoystickConfig(pkg, r);
    store.setCurrentConfig(pkg, name);
    m_overlay.update();
}

void OverlayGamepadLayer::deleteJoyItem(BaseKM *item)
{
    if (!item)
        return;
    // These four members may name the item, and a later mouse move or paint would follow them into
    // freed memory. The parameter is a copy, so a caller may pass one of these members itself.
    // Null is accepted, which removePairedJoyItem needs when it finds no partner.
    for (BaseKM **ref : { &m_currentJoyItem, &m_hoverJoyItem, &m_joyDeleteItem, &m_joySettingItem }) {
        if (*ref == item)
            *ref = nullptr;
    }
    m_joyItems.removeOne(item);
    delete item;
}

void OverlayGamepadLayer::clearJoyItems(int group)
{
    m_currentJoyItem = nullptr;
    // Runs backwards because deleteJoyItem shortens the list: removing entry i leaves the indexes
    // below it unchanged.
    for (int i = m_joyItems.size() - 1; i >= 0; --i) {
        if (m_joyItems.at(i)->group() == group)
            deleteJoyItem(m_joyItems.at(i));
    }
}

void OverlayGamepadLayer::rescaleJoyItems()
{
    for (BaseKM *item : qAsConst(m_joyItems)) {
        if (item->group() == 1)
            joy(item)->layout();
    }
}

void OverlayGamepadLayer::applyXboxStyle()
{
    for (BaseKM *item : qAsConst(m_joyItems)) {
        if (item->group() == 1)
            joy(item)->updateKeyText(m_xboxGamepad);
    }
}

void OverlayGamepadLayer::joystickChanged(bool bEnable, bool bXBox)
{
    // A repeated report with the same two values does nothing, so no message is sent again.
    if (bEnable == m_joystickAttached && bXBox == m_xboxGamepad)
        return;
    if (m_overlay.windowQueries().showGamepadButton)
        m_overlay.windowQueries().showGamepadButton(bEnable);
    // Sent before the members change: code that runs during this call and asks isJoystickAttached
    // still gets the old state.
    QVariant attached(bEnable);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JOY_DEVICE_CHANGED", &attached);
    m_joystickAttached = bEnable;
    m_xboxGamepad = bXBox;
    applyXboxStyle();
    rescaleJoyItems();
    m_overlay.update();
}

// Gives the pressed control to the current item. If another item already has it, the two trade
// keys: current 3 and other 5 become 5 and 3. If the current one had no key, the other is deleted
// in the swap and the new button takes its place.
void OverlayGamepadLayer::setJoyKmKey(int key)
{
    // A stick keeps its own key: giving it a button's would strand that key.
    if (!m_joystickAttached || !m_currentJoyItem || !m_currentJoyItem->keyAssignable() || !padKey(key))
        return;
    BaseKM *other = findJoyItemByKey(1, key);
    if (other && other != m_currentJoyItem)
        swapJoyKeys(other, m_currentJoyItem);
    else
        m_currentJoyItem->setKey(key);
    // After a swap the other item may hold the very partner that is removed next. With current
    // kCombination + 5, other 5 and 5 pressed, the other ends up with kCombination + 5; dropping
    // the pointer now keeps the loop below off a deleted item.
    if (other && other->key() == pairedKey(key))
        other = nullptr;
    removePairedJoyItem(key);
    for (BaseKM *item : { other, m_currentJoyItem }) {
        if (!item)
            continue;
        joy(item)->updateKeyText(m_xboxGamepad);
        joy(item)->layout();
    }
    refreshPadKeyNotice();
    m_overlay.update();
}

// Takes the pointers by reference so that a can be set to null when it is deleted. That happens
// when b had no key: a would be left with 0, and only one button at a time waits for a control.
void OverlayGamepadLayer::swapJoyKeys(BaseKM *&a, BaseKM *&b)
{
    if (!a || !b || !a->keyAssignable() || !b->keyAssignable())
        return;
    const int ka = a->key();
    const int kb = b->key();
    b->setKey(ka);
    a->setKey(kb);
    if (kb == 0) {
        deleteJoyItem(a);
        a = nullptr;
    }
}

// A plain button and its combined form cannot both stay, since applyJoystickRecord places both
// under the same plain key.
void OverlayGamepadLayer::removePairedJoyItem(int key)
{
    deleteJoyItem(findJoyItemByKey(1, pairedKey(key)));
}

BaseKM *OverlayGamepadLayer::findJoyItem(int group, int type) const
{
    for (BaseKM *item : m_joyItems) {
        if (item->group() == group && (type == 0 || item->type() == type))
            return item;
    }
    return nullptr;
}

// Key 0 finds the button still waiting for a pad control.
BaseKM *OverlayGamepadLayer::findJoyItemByKey(int group, int key) const
{
    for (BaseKM *item : m_joyItems) {
        if (item->group() == group && item->key() == key)
            return item;
    }
    return nullptr;
}

// Where items overlap, the one earlier in the list wins.
BaseKM *OverlayGamepadLayer::joyItemAt(int group, const QPoint &point) const
{
    for (BaseKM *item : m_joyItems) {
        if (item->group() == group && item->contains(point))
            return item;
    }
    return nullptr;
}

void OverlayGamepadLayer::selectedJoyBtn()
{
    // With no drop point the button counts as pressed although no mouse button is down, so it
    // follows the pointer until the next release. A dropped button stays where it landed.
    m_joyMousePressed = true;
    QPoint p;
    if (m_overlay.takePendingItemPos(p))
        m_joyMousePressed = false;
    else
        p = QPoint(int(m_overlay.width() * 0.5), int(m_overlay.height() * 0.5));
    // The cursor jumps to the item and the last position is set to the same point, so the first
    // move is measured from the item and not from where the tool was clicked.
    QCursor::setPos(m_overlay.mapToGlobal(p));
    m_joyLastPos = p;
    if (m_overlay.width() > 0 && m_overlay.height() > 0)
        addJoyItem(0, double(p.x()) / m_overlay.width(), double(p.y()) / m_overlay.height(), BaseKM::Button,
                   0, 0, 0);
    refreshPadKeyNotice();
    m_overlay.update();
}

void OverlayGamepadLayer::refreshPadKeyNotice()
{
    const BaseKM *item
        = m_overlay.mode() == 1 && m_overlay.operatorMode() == 1 ? findJoyItemByKey(1, 0) : nullptr;
    if (!item) {
        // Hides the notice only while it still shows this text, so another message is left alone.
        if (m_overlay.notice()->text() == KeyMappingWidget::tr("Tips_PressPadButtonForItem"))
            m_overlay.notice()->hide();
        return;
    }
    // Until then the button is not saved: the pad control is what it stores.
    const QPoint at(int(item->pos().x() * m_overlay.width()), int(item->pos().y() * m_overlay.height()) + 30);
    m_overlay.notice()->show(KeyMappingWidget::tr("Tips_PressPadButtonForItem"), at, false, 0);
}

void OverlayGamepadLayer::selectedJoyStick(int type, const QPointF &defaultFraction)
{
    // Allows one stick of each type, and the size check keeps the divisions below from dividing by
    // zero.
    if (findJoyItem(1, type) || m_overlay.width() <= 0 || m_overlay.height() <= 0)
        return;
    QPoint p;
    m_joyMousePressed = !m_overlay.takePendingItemPos(p);
    // On a 1280 by 720 overlay the left stick's default of (0.25, 0.75) is pixel (320, 540).
    if (m_joyMousePressed)
        p = QPoint(int(m_overlay.width() * defaultFraction.x()),
                   int(m_overlay.height() * defaultFraction.y()));
    m_joyLastPos = p;
    const double x = double(p.x()) / m_overlay.width();
    const double y = double(p.y()) / m_overlay.height();
    if (type == BaseKM::LeftStick)
        addJoyItem(BaseKM::kLeftStick, x, y, type, JoyKM::kMinLStickRange, 0, 0);
    else
        addJoyItem(BaseKM::kRightStick, x, y, type, JoyKM::kMinRStickRange, JoyKM::kMinRStickRange,
                   JoyKM::kDefaultSensitivity);
    QCursor::setPos(m_overlay.mapToGlobal(p));
    m_overlay.update();
    m_overlay.notifyIfModified();
}

void OverlayGamepadLayer::selectedJoyLStick()
{
    selectedJoyStick(BaseKM::LeftStick, QPointF(0.25, 0.75));
}

void OverlayGamepadLayer::selectedJoyRStick()
{
    selectedJoyStick(BaseKM::RightStick, QPointF(0.75, 0.75));
}

void OverlayGamepadLayer::updateLStickEdge(double x, double y)
{
    int flags = 0;
    if (m_hoverJoyItem && m_hoverJoyItem->group() == 1 && m_hoverJoyItem->type() == BaseKM::LeftStick) {
        const double r = joy(m_hoverJoyItem)->lStickRange() * m_overlay.width();
        const double dx = x - m_hoverJoyItem->pos().x() * m_overlay.width();
        const double dy = y - m_hoverJoyItem->pos().y() * m_overlay.height();
        if (std::fabs(std::fabs(dx) - r) < 5)
            flags = dx < 0 ? 4 : (dx > 0 ? 8 : 0);
        if (std::fabs(std::fabs(dy) - r) < 5)
            flags |= dy < 0 ? 1 : (dy > 0 ? 2 : 0);
    }
    if (flags != m_lStickEdge) {
        m_lStickEdge = flags;
        setEdgeCursor(flags);
    }
}

// The two axes have separate ranges, X by width and Y by height, so the flags name an axis and not
// a side: 3 for vertical, 12 for horizontal. Vertical is tested first and wins at a corner, so a
// press resizes one axis only.
void OverlayGamepadLayer::updateRStickEdge(double x, double y)
{
    int flags = 0;
    if (m_hoverJoyItem && m_hoverJoyItem->group() == 1 && m_hoverJoyItem->type() == BaseKM::RightStick) {
        const double rx = joy(m_hoverJoyItem)->rStickRangeX() * m_overlay.width();
        const double ry = joy(m_hoverJoyItem)->rStickRangeY() * m_overlay.height();
        const double cx = m_hoverJoyItem->pos().x() * m_overlay.width();
        const double cy = m_hoverJoyItem->pos().y() * m_overlay.height();
        if (std::fabs(std::fabs(y - cy) - ry) <= 5)
            flags = 3;
        else if (std::fabs(std::fabs(x - cx) - rx) <= 5)
            flags = 12;
    }
    if (flags != m_rStickEdge) {
        m_rStickEdge = flags;
        setEdgeCursor(flags);
    }
}

void OverlayGamepadLayer::setEdgeCursor(int flags)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    // A 3 from the right stick has neither side bit and falls through to the vertical cursor.
    if (flags & 1)
        shape = (flags & 8) ? Qt::SizeBDiagCursor : (flags & 4) ? Qt::SizeFDiagCursor : Qt::SizeVerCursor;
    else if (flags & 2)
        shape = (flags & 8) ? Qt::SizeFDiagCursor : (flags & 4) ? Qt::SizeBDiagCursor : Qt::SizeVerCursor;
    else if (flags & 12)
        shape = Qt::SizeHorCursor;
    m_overlay.setCursor(shape);
}

// Reads the hover item, so joyMouseMove must set that first. The next press copies the result into
// m_rStickMoving.
void OverlayGamepadLayer::updateRStickHover(const QPoint &point)
{
    m_rStickHover = m_hoverJoyItem && m_hoverJoyItem->group() == 1
        && m_hoverJoyItem->type() == BaseKM::RightStick
        && joy(m_hoverJoyItem)->sliderCursorRect().contains(point);
}

// Returns false when no such drag is under way, which lets joyMouseMove try the next kind. The
// distance is divided by the width because updateLStickEdge multiplies by it on both axes.
bool OverlayGamepadLayer::dragLStickRange(double x, double y)
{
    BaseKM *stick = m_lStickResizing ? findJoyItem(1, BaseKM::LeftStick) : nullptr;
    if (!stick || m_overlay.width() <= 0)
        return false;
    const QPointF centre(stick->pos().x() * m_overlay.width(), stick->pos().y() * m_overlay.height());
    joy(stick)->setLStickRange(float(maxAxisDistance(centre, QPointF(x, y)) / m_overlay.width()));
    joy(stick)->layout();
    return true;
}

bool OverlayGamepadLayer::dragRStickRange(double x, double y)
{
    BaseKM *stick = (m_rStickResizingX || m_rStickResizingY) ? findJoyItem(1, BaseKM::RightStick) : nullptr;
    if (!stick || m_overlay.width() <= 0 || m_overlay.height() <= 0)
        return false;
    JoyKM *item = joy(stick);
    // Only the dragged axis changes. At width 1000, with the centre at 0.5 and the pointer at x
    // 620, the X range becomes 0.12.
    if (m_rStickResizingX)
        item->setRStickRange(float(std::fabs(stick->pos().x() * m_overlay.width() - x) / m_overlay.width()),
                             item->rStickRangeY());
    if (m_rStickResizingY)
        item->setRStickRange(
            item->rStickRangeX(),
            float(std::fabs(stick->pos().y() * m_overlay.height() - y) / m_overlay.height()));
    item->layout();
    return true;
}

bool OverlayGamepadLayer::dragRStickCenter(int x, int y)
{
    BaseKM *stick = m_rStickMoving ? findJoyItem(1, BaseKM::RightStick) : nullptr;
    if (!stick)
        return false;
    joy(stick)->dragSensitivity(QPoint(x - m_joyLastPos.x(), y - m_joyLastPos.y()));
    // Moving the last position along makes each call pass on just the step since the previous one.
    m_joyLastPos = QPoint(x, y);
    return true;
}

// Deletes only if the pointer is still on the delete button of the item that was pressed; sliding
// off before the release cancels it.
void OverlayGamepadLayer::releaseOnJoyDelete()
{
    if (m_joyDeleteItem && m_joyDeleteItem == m_hoverJoyItem && m_joyHoverOnDelete)
        deleteJoyItem(m_joyDeleteItem);
    refreshPadKeyNotice();
    m_overlay.update();
}

void OverlayGamepadLayer::joyMousePress(const QPoint &at)
{
    m_joyLastPos = at;
    m_joyMousePressed = true;
    // The edge found by the last move is fixed here for the whole drag, so resizing goes on when
    // the pointer leaves the 5-pixel band.
    m_lStickResizing = m_lStickEdge != 0;
    m_rStickResizingX = (m_rStickEdge & 12) != 0;
    m_rStickResizingY = (m_rStickEdge & 3) != 0;
    m_rStickMoving = m_rStickHover;
    if (BaseKM *g = joyItemAt(1, at)) {
        if (g->deleteButtonRect().contains(at)) {
            m_joyDeletePressed = true;
            m_joyDeleteItem = g;
        } else if (g->settingButtonRect().contains(at)) {
            m_joySettingPressed = true;
            m_joySettingItem = g;
        } else {
            m_currentJoyItem = g;
        }
        m_overlay.update();
        return;
    }
    if (m_overlay.width() <= 0 || m_overlay.height() <= 0)
        return;
    const QPointF fraction(double(at.x()) / m_overlay.width(), double(at.y()) / m_overlay.height());
    // A press on empty space reuses the button still waiting for a control by moving it here, so
    // repeated clicks do not pile up buttons without keys.
    m_currentJoyItem = findJoyItemByKey(1, 0);
    if (!m_currentJoyItem) {
        addJoyItem(0, fraction.x(), fraction.y(), BaseKM::Button, 0, 0, 0);
    } else {
        m_currentJoyItem->setPos(fraction);
        joy(m_currentJoyItem)->layout();
    }
    refreshPadKeyNotice();
    m_overlay.update();
}

void OverlayGamepadLayer::joyMouseMove(const QPoint &at)
{
    // Resizing and sensitivity drags go before moving, since a press on the stick's edge also
    // makes it the current item.
    if (dragLStickRange(at.x(), at.y()) || dragRStickRange(at.x(), at.y())
        || dragRStickCenter(at.x(), at.y())) {
        m_overlay.update();
        return;
    }
    // While a delete or setting press is held the item stays put and the hover state below keeps
    // updating, which releaseOnJoyDelete depends on.
    if (m_joyMousePressed && m_currentJoyItem && !m_joyDeletePressed && !m_joySettingPressed) {
        const QPoint delta = at - m_joyLastPos;
        if (m_overlay.width() > 0 && m_overlay.height() > 0)
            m_currentJoyItem->moveBy(
                QPointF(double(delta.x()) / m_overlay.width(), double(delta.y()) / m_overlay.height()));
        // The stored position moves by a fraction and the drawn rectangles by the same step in
        // pixels, so no new layout is needed.
        joy(m_currentJoyItem)->moveRects(delta);
        m_joyLastPos = at;
        if (m_currentJoyItem->key() == 0)
            refreshPadKeyNotice();
    } else {
        m_hoverJoyItem = joyItemAt(1, at);
        m_joyHoverOnDelete = m_hoverJoyItem && m_hoverJoyItem->deleteButtonRect().contains(at);
        m_joyHoverOnSetting = m_hoverJoyItem && m_hoverJoyItem->settingButtonRect().contains(at);
        updateLStickEdge(at.x(), at.y());
        updateRStickEdge(at.x(), at.y());
        updateRStickHover(at);
    }
    m_overlay.update();
}

void OverlayGamepadLayer::joyMouseRelease()
{
    // Must run before the pointers and flags are reset, because it reads m_joyDeleteItem.
    if (m_joyDeletePressed)
        releaseOnJoyDelete();
    m_joySettingItem = nullptr;
    m_joyDeleteItem = nullptr;
    m_joyMousePressed = false;
    m_joySettingPressed = false;
    m_joyDeletePressed = false;
    m_rStickMoving = false;
    m_rStickResizingY = false;
    m_rStickResizingX = false;
    m_lStickResizing = false;
    m_overlay.notifyIfModified();
    m_overlay.update();
}

void OverlayGamepadLayer::paintJoyItems(QPainter *painter)
{
    const int mode = m_overlay.mode() == 2 ? 1 : 0;
    for (BaseKM *item : qAsConst(m_joyItems))
        item->paint(painter, mode, item == m_currentJoyItem, item == m_hoverJoyItem, m_joyHoverOnSetting,
                    m_overlay.transparency(), true);
    // Drawn after all the items so that the delete button lies on top, and only in mode 1.
    if (m_overlay.mode() == 1 && m_hoverJoyItem) {
        const char *path = m_joyHoverOnDelete ? ":/keymapping/delItem_hover.png" : ":/keymapping/delItem.png";
        painter->drawPixmap(m_hoverJoyItem->deleteButtonRect(),
                            QPixmap(adjusteResourcePath(QLatin1String(path))));
    }
}

bool OverlayGamepadLayer::joyRecordMatches() const
{
    // The rebuilt record starts from defaults, so a control whose item was deleted does not
    // inherit its stored values.
    JoystickConfig stored;
    KeyMappingCache::instance()->getJoystickConfig(m_overlay.appName(), &stored);
    JoystickConfig built;
    // No item carries the left stick's sensitivity: it is the stored one, or
    // every stored value above 0.2 would read as an edit.
    built.stickSen[0] = stored.stickSen[0];
    fillJoyRecord(built);
    return sameJoyRecord(stored, built);
}
