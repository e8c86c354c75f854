/*
 * Draws the key-mapping items over the phone picture, lets the user edit them and applies them to
 * the input side. Mode 0 is hidden, mode 1 edits, and mode 2 only displays, passing mouse, wheel
 * and key events on to the phone window. A record from the store or cache is turned into items by
 * buildItems; saveItems goes the opposite way for saving and for detecting changes. A separate
 * operator mode, kept per package, selects between keyboard items (0) and gamepad items (1). Most
 * access to the phone window runs through a set of replaceable callbacks.
 */
#include "keymap_editor/KeyMappingWidget.h"

#include "bus/MessageCenter.h"
#include "common/KeyCodes.h"
#include "common/PaintedTexts.h"
#include "common/StyleHelpers.h"
#include "input/DevInput.h"
#include "input/InputHost.h"
#include "input/MoveTouchMgr.h"
#include "input/OverlaySnapshot.h"
#include "input/ShotTouchMgr.h"
#include "input/SkillTouchMgr.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/MobaConfigCache.h"
#include "keymap_editor/KmItemFactory.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/PopupPlacement.h"
#include "keymap_editor/RecordKeyRoad.h"
#include "keymap_editor/SideDialog.h"
#include "keymap_editor/Tips.h"
#include "keymap_editor/items/BaseKM.h"
#include "keymap_editor/items/KmBaseItem.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "keymap_editor/items/KmMacrosMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

namespace {
// A drag has to carry data of this format to be accepted; dropEvent reads the kind of the new item
// from it.
const char kDropFormat[] = "keymappingItemData";
constexpr int kTipDropBelowItem = 26;

// The process's own phone window; a window that is not it is left alone.
InputHost *overlayHost()
{
    return phoneWindowHost();
}

// Null while there is no phone window, which callers have to check.
QWidget *overlayHostWindow()
{
    InputHost *window = overlayHost();
    return window ? window->windowWidget() : nullptr;
}
} // namespace

KeyMappingWidget::KeyMappingWidget(QWidget *parent)
    // Under X11 without a compositor only a widget drawn in the video's own
    // window shows the picture through it: the phone window makes it a child
    // of the render widget.
    : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint)
    , BossKeyProcessor(this)
{
    // The default callbacks look the phone window up on each call instead of keeping a pointer, so
    // they survive its disappearance and then give a neutral answer.
    m_window.foregroundApp = [] {
        InputHost *window = overlayHost();
        return window ? window->foregroundApp() : QString();
    };
    // Without a parent this reports false, and refreshVisibility then does not show the overlay by
    // itself.
    m_window.windowShown = [this] {
        QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
        return window && window->isVisible() && !window->isMinimized();
    };
    // Without a phone window the global position is returned unconverted.
    m_window.cursorInRender = [] {
        if (InputHost *window = overlayHost())
            return window->mapToRender(QCursor::pos());
        return QCursor::pos();
    };
    m_window.releaseInput = [](bool releaseMouse) {
        if (DevInput *input = DevInput::instance()) {
            input->releaseAll(releaseMouse);
            input->clearPoints();
        }
    };
    m_window.suspendShortcut = [](int key) {
        if (InputHost *window = overlayHost())
            window->suspendShortcut(key);
    };
    m_window.restoreShortcuts = [] {
        if (InputHost *window = overlayHost())
            window->restoreShortcuts();
    };
    m_window.inputMethodShown = [] {
        InputHost *window = overlayHost();
        return window && window->isInputMethodShown();
    };
    m_window.showGamepadButton = [](bool visible) {
        if (InputHost *window = overlayHost())
            window->setGamepadBtnVisible(visible);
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
}

// Another editor may have become the current one meanwhile; only an entry that still points here
// is cleared.
KeyMappingWidget::~KeyMappingWidget()
{
    if (&KeyMappingEditor::current() == this)
        KeyMappingEditor::setCurrent(nullptr);
}

// Replaces the whole set, defaults included. The methods below test a callback before they call
// it, so a member may be left empty.
void KeyMappingWidget::setWindowQueries(const WindowQueries &queries)
{
    m_window = queries;
}

QString KeyMappingWidget::foregroundPackage() const
{
    return m_window.foregroundApp ? m_window.foregroundApp() : QString();
}

// Setting the mode already active does nothing, so the state remembered for editing is taken once,
// on entry, and not overwritten by a repeated call.
void KeyMappingWidget::setMode(int mode)
{
    if (m_overlayMode == mode)
        return;
    // Lets quitAll bring back the operator mode if the user switches it while editing and then
    // leaves without saving.
    if (mode == 1)
        m_operatorBeforeEdit = {true, KeyMappingCache::instance()->configPackage(foregroundPackage()), operatorMode()};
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

// Shows the overlay again if its mode calls for it. Mode 0 stays hidden, and a hidden or minimised
// phone window keeps it from being shown.
void KeyMappingWidget::refreshVisibility()
{
    if (m_overlayMode == 0)
        return;
    // With nothing to display, mode 2 falls back to 0. An empty overlay in edit mode stays, since
    // the user may be about to add the first item.
    if (m_items.isEmpty() && m_gamepad.joyItems().isEmpty() && m_overlayMode == 2) {
        setMode(0);
        hide();
        return;
    }
    if (m_window.windowShown && !m_window.windowShown())
        return;
    show();
    update();
}

// The mode is remembered per configuration package; a package never set reports 0.
int KeyMappingWidget::operatorMode() const
{
    return m_operatorModes.value(KeyMappingCache::instance()->configPackage(foregroundPackage()), 0);
}

void KeyMappingWidget::setOperatorMode(int mode)
{
    m_operatorModes.insert(KeyMappingCache::instance()->configPackage(foregroundPackage()), mode);
    update();
}

// Expects m_scheme to hold the package and navigation mode already, as both steer the factory.
// Placement comes last because it works on the finished items.
void KeyMappingWidget::buildItems(const KeyMappingConfig &record)
{
    KmItemFactory::Context context;
    // Scales against a base of 1440 by 810: a render area of 720 by 405 gives 0.5 for both
    // factors.
    context.fx = m_renderRect.width() / 1440.0;
    context.fy = m_renderRect.height() / 810.0;
    context.naviMode = m_scheme.naviMode();
    context.arenaGame = MobaConfigCache::instance()->hasPackage(m_scheme.appName());
    context.parent = this;
    KmItemFactory::build(record, context, [this](KmBaseMgr *item) { addItem(item); });
    m_placed.place(record, m_items, m_renderRect.size());
}

// Converts the items back into a record. With an empty render area, out is left as it was, since
// positions cannot be related to a size of zero.
void KeyMappingWidget::saveItems(KeyMappingConfig &out) const
{
    const int width = m_renderRect.width();
    const int height = m_renderRect.height();
    if (width <= 0 || height <= 0)
        return;
    const bool arenaGame = MobaConfigCache::instance()->hasPackage(m_scheme.appName());
    m_placed.save(m_items, m_renderRect.size(), m_scheme.naviMode(), arenaGame, out);
    // The cached record is handed along so that the parts no item can edit are carried into the
    // new one and not lost on saving.
    KeyMappingConfig stored;
    if (KeyMappingCache::instance()->getConfig(m_scheme.appName(), &stored))
        KmItemFactory::carryUneditable(stored, arenaGame, m_scheme.naviMode(), out);
}

// Loads the current record afresh and puts it into effect. The settings have to be loaded before
// the items are built, because buildItems reads the navigation mode from them.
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

// Builds from the cached record, without going to the store. If the cache has none, the items are
// built from a default-constructed record. Note the inversion below: keepRuntime means that the
// runtime is not reset.
void KeyMappingWidget::reloadFromCache(bool keepRuntime)
{
    clearItems();
    KeyMappingConfig record;
    KeyMappingCache::instance()->getConfig(m_scheme.appName(), &record);
    buildItems(record);
    update();
    applyToRuntime(!keepRuntime, true);
}

// The touch managers are flagged before the package changes and the reload runs, so the flags are
// already up when the new items reach the runtime. The gamepad items follow, as reload deals only
// with keyboard items.
void KeyMappingWidget::setCurrentApp(const QString &package, bool releaseMouse)
{
    ShotTouchMgr::getInstance()->setReloadPending(true);
    SkillTouchMgr::getInstance()->setReloadPending(true);
    MoveTouchMgr::getInstance()->setReloadPending(true);
    m_scheme.setAppName(KeyMappingCache::instance()->configPackage(package));
    reload(releaseMouse);
    m_gamepad.reloadJoyItems();
    update();
    emit sigModifyToolAndIme();
}

// Hands the items to the input side and takes their keys away from the window's shortcuts. With
// mapping switched off, it stops after the reset and the return of the shortcuts.
void KeyMappingWidget::applyToRuntime(bool resetRuntime, bool releaseMouse)
{
    if (resetRuntime)
        m_scheme.resetRuntime(m_window.releaseInput, releaseMouse);
    // All shortcuts come back before the new keys are suspended. If the old items used W and the
    // new ones use A, W works as a shortcut again and only A is held back.
    if (m_window.restoreShortcuts)
        m_window.restoreShortcuts();
    if (!m_scheme.isKeyMappingEnabled())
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

// Stores the edits and ends editing; the result is false only when the keyboard record could not
// be written, and then the overlay stays in edit mode.
bool KeyMappingWidget::saveAll()
{
    if (operatorMode() == 1) {
        // Without a pad nothing is stored, yet editing still ends.
        JoystickConfig record;
        // The watch flag is cleared when a change has been noticed, so a cleared flag is stored as
        // modified.
        record.modified = !m_scheme.needCheckModify();
        // Carried through: no item edits the left stick's sensitivity.
        JoystickConfig stored;
        if (KeyMappingCache::instance()->getJoystickConfig(m_scheme.appName(), &stored))
            record.stickSen[0] = stored.stickSen[0];
        saveJoyRecord(record);
        // What was saved is what the window shows from now on.
        m_operatorBeforeEdit.held = false;
        quitAll();
        return true;
    }
    KeyMappingConfig record;
    saveItems(record);
    m_scheme.fillSaveRecord(record);
    if (!m_scheme.writeRecord(record)) {
        // Leaving edit mode now would throw the user's edits away unsaved.
        showOverlayTip(tr("Tips_SaveFailed"));
        return false;
    }
    m_operatorBeforeEdit.held = false;
    quitAll();
    return true;
}

// Leaves edit mode for saveAll and for a plain quit alike. The keyboard items are rebuilt from the
// cache, which throws away edits that were not saved.
void KeyMappingWidget::quitAll()
{
    // Before the items are loaded again: those of the mode shown are.
    if (m_operatorBeforeEdit.held) {
        m_operatorBeforeEdit.held = false;
        const OperatorBeforeEdit &before = m_operatorBeforeEdit;
        // Another app came to the front meanwhile, or the pad it showed is gone.
        const bool sameApp = before.package == KeyMappingCache::instance()->configPackage(foregroundPackage());
        // The old mode returns only for the same package, and gamepad mode only if a pad is still
        // attached: with the pad unplugged, the mode active now is kept.
        if (sameApp && !(before.mode == 1 && !m_gamepad.isJoystickAttached()) && operatorMode() != before.mode)
            setOperatorMode(before.mode);
    }
    m_scheme.setNeedCheckModify(false);
    if (operatorMode() == 0)
        reloadFromCache(false);
    else if (operatorMode() == 1)
        m_gamepad.reloadJoyItems();
    m_tipsLabel->hide();
    m_notice->hide();
    // Mode 2 needs display and mapping switched on and at least one item of either kind; otherwise
    // the overlay is hidden.
    const bool anyItem = !m_items.isEmpty() || !m_gamepad.joyItems().isEmpty();
    if (m_scheme.isDisplayEnabled() && m_scheme.isKeyMappingEnabled() && anyItem) {
        setMode(2);
    } else {
        setMode(0);
        hide();
    }
    emit sigModifyToolAndIme();
}

// Returns true when the items match what is stored, so true means unchanged here. Operator modes
// other than 0 and 1 have nothing to compare and also count as unchanged.
bool KeyMappingWidget::checkDirty() const
{
    if (operatorMode() == 1)
        return m_gamepad.joyRecordMatches();
    if (operatorMode() != 0)
        return true;
    KeyMappingConfig built;
    saveItems(built);
    return m_scheme.matchesStored(built);
}

// Reports the first change once. The flag is cleared before the message goes out, so later calls
// stay quiet until someone sets it again, and the comparison, which rebuilds a whole record, is
// skipped from then on.
void KeyMappingWidget::notifyIfModified()
{
    if (!m_scheme.needCheckModify() || checkDirty())
        return;
    m_scheme.setNeedCheckModify(false);
    MessageCenter::defaultCenter()->postModuleMessage("SET_RELOAD_ENABLE", nullptr);
}

// The scheme switches in either case, but the items are rebuilt here only for a switch made by the
// user.
void KeyMappingWidget::switchMode(bool byUser)
{
    m_scheme.switchNaviMode();
    if (byUser)
        reloadFromCache(false);
}

void KeyMappingWidget::clearAll(bool)
{
    if (operatorMode() == 0)
        clearItems();
    else if (operatorMode() == 1)
        clearJoyItems(1);
    update();
}

// The editing state is reset along with the items, since it holds pointers to them that would
// otherwise dangle. deleteLater postpones the destruction to the event loop, so an item whose own
// handler led here can still return.
void KeyMappingWidget::clearItems()
{
    m_macroEditing = false;
    m_sideEditing = false;
    m_edit.reset();
    m_edit.conflictMgr = nullptr;
    for (KmBaseMgr *item : qAsConst(m_items))
        item->deleteLater();
    m_items.clear();
}

// Passes the text to the gamepad item being edited or to the macro item whose settings are open.
// An empty text changes neither.
void KeyMappingWidget::exitMacrosEdit(const QVariant &macro)
{
    m_macroEditing = false;
    const QString text = macro.toString();
    // In gamepad mode the text belongs to the gamepad item being edited.
    const bool gamepad = operatorMode() == 1 && m_gamepad.isJoystickAttached();
    if (!text.isEmpty() && gamepad) {
        if (m_gamepad.currentJoyItem())
            m_gamepad.currentJoyItem()->setMacro(text);
    } else if (!text.isEmpty()) {
        if (auto *macros = qobject_cast<KmMacrosMgr *>(m_edit.settingMgr))
            macros->setMacroScript(text);
    }
    notifyIfModified();
    // Cleared last, because the text above still had to be delivered through this pointer.
    m_edit.settingMgr = nullptr;
}

// Takes the new render area. While editing, the existing items are moved; in the other modes they
// are rebuilt from the cache.
void KeyMappingWidget::resizeItems(int x, int y, int width, int height)
{
    const QSize oldSize = m_renderRect.size();
    m_renderRect = QRect(x, y, width, height);
    if (m_overlayMode == 1) {
        // Unsaved edits live only in the items: move them, never rebuild.
        const QSet<int> untouched = m_placed.untouched(m_items, oldSize);
        for (KmBaseMgr *item : qAsConst(m_items))
            item->rescale(oldSize, m_renderRect.size());
        // The set was determined at the old size, before rescaling, and is used here at the new
        // one. Taking it after the rescale would compare moved items with the old size.
        m_placed.keepPlaced(untouched, m_items, m_renderRect.size());
        applyToRuntime(false, true);
        m_gamepad.rescaleJoyItems();
        update();
        return;
    }
    // True leaves the runtime state alone, so a resize during play does not release the keys and
    // touches being held.
    reloadFromCache(true);
    m_gamepad.rescaleJoyItems();
}

// Shows the default record in the editor only; the runtime is not touched here. If no default can
// be loaded, the present items stay.
void KeyMappingWidget::resetToDefault()
{
    KeyMappingConfig record;
    if (!m_scheme.loadDefaultRecord(record))
        return;
    clearItems();
    buildItems(record);
    update();
}

void KeyMappingWidget::showOverlayTip(const QString &text)
{
    m_tipsLabel->setText(text);
    m_tipsLabel->setProperty("conflict", true);
    // A style sheet does not notice a changed property by itself; unpolishing and polishing makes
    // it apply the rule for "conflict". The size is adjusted after that, because the style may
    // change font and padding.
    m_tipsLabel->style()->unpolish(m_tipsLabel);
    m_tipsLabel->style()->polish(m_tipsLabel);
    m_tipsLabel->adjustSize();
    // Centres the tip: in an overlay 1000 wide, a tip of 200 starts at (1000 - 200) / 2 = 400.
    m_tipsLabel->move((width() - m_tipsLabel->width()) / 2, (height() - m_tipsLabel->height()) / 2);
    m_tipsLabel->show();
}

// Opens the macro panel once; while it is open, further calls are ignored until exitMacrosEdit or
// clearItems lowers the flag.
void KeyMappingWidget::editMacrosItem(const QString &macro)
{
    if (m_macroEditing)
        return;
    MessageCenter *bus = MessageCenter::defaultCenter();
    const QVariant on(true);
    bus->InvokeModuleServiceByMessage("KEYMAPPING_SET_MACRO_EDITMODE", &on);
    SideDialog *side = SideDialog::instance();
    // The panel is added first, then shown with its name and the text, the two entries its
    // setParams expects.
    side->addPanel(QStringLiteral("PanelMacrosEditFrame"));
    side->showPanel({QStringLiteral("PanelMacrosEditFrame"), macro});
    // Sends one position right away, so the panel's label has a value before the mouse moves.
    const QVariant cursor(m_window.cursorInRender ? m_window.cursorInRender() : QPoint());
    bus->postModuleMessage("UPDATE_CURSOR_POS", &cursor);
    m_macroEditing = true;
    m_tipsLabel->hide();
    update();
}

// Does nothing without a selected item. An unchanged text does not place the tip again, but the
// overlay is still repainted.
void KeyMappingWidget::updateTips(const QString &text)
{
    if (!m_edit.selectedMgr)
        return;
    if (text != m_tipText) {
        m_tipText = text;
        showTips(m_edit.selectedMgr, false);
    }
    repaint();
}

// An unknown id leaves the selection as it is. A known id with an unknown index still makes the
// item the selected one, just without a selected part.
void KeyMappingWidget::focusItemKey(int id, int index)
{
    KmBaseMgr *item = itemById(id);
    if (!item)
        return;
    if (m_edit.selectedMgr)
        m_edit.selectedMgr->clearSelection();
    m_edit.selectedMgr = item;
    if (KmBaseItem *sub = item->itemByIndex(index)) {
        item->select(sub);
        update();
    }
}

// Switching on lifts a displayed overlay into edit mode; switching off does not lower it again.
void KeyMappingWidget::setSideEditing(bool on)
{
    m_sideEditing = on;
    if (m_sideEditing && m_overlayMode == 2)
        setMode(1);
    if (!m_sideEditing) {
        // The marks are removed before the reset below, which ends the use of these pointers.
        if (m_edit.conflictMgr)
            m_edit.conflictMgr->setConflictItem(nullptr);
        if (m_edit.selectedMgr)
            m_edit.selectedMgr->clearSelection();
    }
    m_edit.reset();
    update();
}

KmBaseMgr *KeyMappingWidget::itemById(int id) const
{
    return m_items.value(id, nullptr);
}

// The overlay takes ownership. Indexes are unique: an item with an index already in use replaces
// the old one, which is deleted, while adding the same item again leaves it alive.
void KeyMappingWidget::addItem(KmBaseMgr *item)
{
    item->setParent(this);
    if (KmBaseMgr *old = m_items.value(item->index(), nullptr); old && old != item)
        old->deleteLater();
    m_items.insert(item->index(), item);
}

// Hands out the drop position once. -255 in either coordinate means that none is waiting, and
// taking it restores that state, so a later item cannot land on an old drop point.
bool KeyMappingWidget::takePendingItemPos(QPoint &out)
{
    if (m_pendingItemPos.x() == -255 || m_pendingItemPos.y() == -255)
        return false;
    out = m_pendingItemPos;
    m_pendingItemPos = QPoint(-255, -255);
    return true;
}

// Only id 69 has a place of its own. For an overlay of 1440 by 810 it is x = 1440 - 132.03, cut to
// 1307, and y = 206.55, cut to 206; other ids get a null point.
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

// Shows the current tip text at the item. The tip is styled and sized before it is placed, since
// the position depends on its final size; an item that reports a null point gets no placement.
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
    // Centred on the tip point, then kept from rising too far. For a point at y 126 the top may
    // not lie above 126 - 26 + 2 = 102, so a tip 60 high, which would start at 96, moves down to
    // 102.
    QRect at(QPoint(p.x() - m_tipsLabel->width() / 2, p.y() - m_tipsLabel->height() / 2), m_tipsLabel->size());
    // Tip points hang 26 px below their item: a tip of several lines, centred
    // there, would climb over the item it explains.
    at.moveTop(qMax(at.top(), p.y() - kTipDropBelowItem + 2));
    m_tipsLabel->move(PopupPlacement::keptInside(at, rect()).topLeft());
    m_tipsLabel->raise();
    m_tipsLabel->show();
}

void KeyMappingWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_tipsLabel->hide();
    m_editor.leave();
}

// Drags of another format are ignored, here and while moving, so the overlay does not offer itself
// as a target for them.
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

// Takes ownership of the event: postEvent hands it to the queue, and without a window it is
// deleted here. It must be a heap copy, because Qt destroys the original once its handler has
// returned.
void KeyMappingWidget::forwardToWindow(QEvent *copy)
{
    if (QWidget *window = overlayHostWindow())
        QCoreApplication::postEvent(window, copy);
    else
        delete copy;
}

QKeyEvent *KeyMappingWidget::copyKeyEvent(const QKeyEvent *event)
{
    return new QKeyEvent(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                         event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                         event->count());
}

// The event is accepted in every case, so it does not also travel up to the parent widget. In mode
// 2 a copy goes to the phone window, auto-repeats included; while editing, repeats are dropped and
// a key is assigned only if the item being edited takes one.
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
    if (m_edit.keyEditItem && m_edit.keyEditItem->acceptsKey())
        m_maker.setEditedKey(unshiftedKey(event));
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
    // Changes are looked for on release, when the edit made by the press is complete.
    notifyIfModified();
}

void KeyMappingWidget::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (ignoreEvent())
        return;
    if (m_overlayMode == 2) {
        QWidget *window = overlayHostWindow();
        if (!window)
            return;
        // At its place in the window, as the window's own wheel events come.
        const QPointF local = window->mapFromGlobal(event->globalPosition().toPoint());
        forwardToWindow(new QWheelEvent(local, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                                        event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                                        event->source()));
        return;
    }
    if (operatorMode() == 1)
        return;
    const int delta = event->angleDelta().y();
    // Wheel steps are stored as negative key codes: a delta of 120 gives -1 and -120 gives -3.
    // They do not clash with the negated buttons of mousePressEvent, where right is -2, middle is
    // -4 and left is not assigned.
    const int key = delta > 0 ? -1 : (delta < 0 ? -3 : 0);
    if (m_edit.keyEditItem && m_edit.keyEditItem->acceptsWheel())
        m_maker.setEditedKey(key);
    update();
}

// Creates the item named by the dropped data. An unknown kind creates nothing, yet the drop is
// still accepted.
void KeyMappingWidget::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kDropFormat))) {
        event->ignore();
        return;
    }
    QByteArray kind = event->mimeData()->data(QLatin1String(kDropFormat));
    // The kind ends at the first zero byte: "gps" followed by a zero byte and more data is read as
    // "gps". Without a zero byte the whole data counts.
    const int end = kind.indexOf('\0');
    if (end >= 0)
        kind.truncate(end);
    // Has to be set before the action runs, because the new item fetches it through
    // takePendingItemPos.
    m_pendingItemPos = QPoint(KmBaseMgr::nearest(event->posF().x()), KmBaseMgr::nearest(event->posF().y()));
    // A new kind adds its row; a kind without one creates nothing.
    using Create = std::function<void()>;
    const QList<QPair<QByteArray, Create>> actions = {
        {"direct", [this] { m_maker.selectedMove(); }},
        {"direct2", [this] { m_maker.selectedMove(); }},
        {"normalkey", [this] { m_maker.addKeyItem(0); }},
        {"smartmagic", [this] { m_maker.selectedTouchSlide(); }},
        {"quasiheart", [this] { m_maker.selectedShootViewDir(); }},
        {"sensor", [this] { m_maker.selectedGravityTilt(); }},
        {"3dview", [this] { m_maker.selected3dView(); }},
        {"gps", [this] { m_maker.selectedGps(); }},
        {"macros", [this] { m_maker.addKeyItem(2); }},
        {"repeat", [this] { m_maker.addKeyItem(3); }},
        {"record", [this] { m_maker.addKeyItem(4); }},
        {"cooperate", [this] { m_maker.addKeyItem(5); }},
        {"rightattack", [this] { m_maker.selectedAttack(); }},
        {"leftshoot", [this] { m_maker.selectedShootAction(); }},
        {"observe", [this] { m_maker.selectedObserve(); }},
        {"sight", [this] { m_maker.selectedSight(); }},
        {"joybtn", [this] { m_gamepad.selectedJoyBtn(); }},
        {"joylstick", [this] { m_gamepad.selectedJoyLStick(); }},
        {"joyrstick", [this] { m_gamepad.selectedJoyRStick(); }},
    };
    for (const auto &action : actions) {
        if (action.first == kind) {
            action.second();
            break;
        }
    }
    // Discards the position if the action did not take it, so that it cannot apply to an item
    // created later by other means.
    m_pendingItemPos = QPoint(-255, -255);
    update();
    // The focus moves to the overlay so that the next key press reaches it and can be assigned to
    // the new item.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// In mode 2 nothing is painted while mapping is off or the input method is shown, which leaves the
// picture uncovered although the widget stays visible.
void KeyMappingWidget::paintEvent(QPaintEvent *event)
{
    const bool inputMethodShown = m_window.inputMethodShown && m_window.inputMethodShown();
    // What is drawn of the labels is published for the program's text check.
    PaintedTexts texts(this);
    if (m_overlayMode == 2 && (!m_scheme.isKeyMappingEnabled() || inputMethodShown))
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Dims the picture while editing; it has to be filled before the items, or it would cover
    // them.
    if (m_overlayMode == 1)
        painter.fillRect(event->rect(), themeColor("transparent_black_color"));
    if (operatorMode() == 1)
        m_gamepad.paintJoyItems(&painter);
    else if (operatorMode() == 0)
        m_painter.paintItems(&painter);
    texts.placeMovable(&painter);
}

void KeyMappingWidget::forwardMouse(QMouseEvent *event)
{
    QWidget *window = overlayHostWindow();
    if (!window)
        return;
    // The overlay and the window may have different origins, so the position is recomputed from
    // the global one. It serves as local and window position alike, because the receiver is that
    // window.
    const QPointF local = window->mapFromGlobal(event->globalPos());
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
    // While editing, a button other than the left can itself be assigned as a key, stored as its
    // negated value: the right button, 2, becomes -2. The left button is reserved for selecting
    // and dragging.
    if (event->button() != Qt::LeftButton) {
        if (m_edit.keyEditItem && m_edit.keyEditItem->acceptsMouse())
            m_maker.setEditedKey(-int(event->button()));
        update();
        return;
    }
    // A gamepad edit takes the press for itself; otherwise the keyboard items' editor gets it.
    if (m_gamepad.gamepadEditing()) {
        m_gamepad.joyMousePress(at);
        return;
    }
    m_editor.press(at);
}

// Even when events are to be ignored, the position is still posted, which keeps the macro panel's
// coordinates following the mouse.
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
    if (m_gamepad.gamepadEditing()) {
        m_gamepad.joyMouseMove(at);
        return;
    }
    m_editor.move(at);
}

void KeyMappingWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (ignoreEvent())
        return;
    // The release has to follow its press to the phone window; otherwise the button would seem to
    // stay down there.
    if (m_overlayMode == 2) {
        forwardMouse(event);
        return;
    }
    notifyIfModified();
    if (event->button() != Qt::LeftButton) {
        update();
        return;
    }
    if (m_gamepad.gamepadEditing()) {
        m_gamepad.joyMouseRelease();
        return;
    }
    // Clears a press left over on the gamepad side before the keyboard items' editor handles the
    // release.
    m_gamepad.clearMousePressed();
    m_editor.release(QPoint(KmBaseMgr::nearest(event->localPos().x()), KmBaseMgr::nearest(event->localPos().y())));
}

