#pragma once

#include "database/KeyDescription.h"
#include "keymap/KeyMappingEditor.h"
#include "keymap_editor/OverlayBusServices.h"
#include "keymap_editor/OverlayEditState.h"
#include "keymap_editor/OverlayGamepadLayer.h"
#include "keymap_editor/OverlayItemMaker.h"
#include "keymap_editor/OverlayMouseEditor.h"
#include "keymap_editor/OverlayPainter.h"
#include "keymap_editor/OverlayPlacedItems.h"
#include "keymap_editor/OverlaySchemeStore.h"
#include "platform/InputMethodContexts.h"
#include "widgets/BossKeyProcessor.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class BaseKM;
class KeyMappingConfig;
class KmBaseItem;
class KmBaseMgr;
class KmTouchMgr;
class OverlayNotice;
class RecordKeyRoad;
class Tips;

// The key-mapping overlay over the phone picture: it holds the items of one
// scheme, shows them for editing (mode 1) or as key hints while playing
// (mode 2), or stays hidden (0). The side panels drive it through its
// "KEYMAPPING_*" bus services and KeyMappingEditor.
class KeyMappingWidget : public QWidget, public BossKeyProcessor, public KeyMappingEditor
{
    Q_OBJECT
public:
    explicit KeyMappingWidget(QWidget *parent = nullptr);
    ~KeyMappingWidget() override;

    // What the overlay asks of the phone window; the window's own answers
    // unless a test sets others.
    struct WindowQueries
    {
        std::function<QString()> foregroundApp;
        std::function<bool()> windowShown;
        // The cursor in the render widget's coordinates.
        std::function<QPoint()> cursorInRender;
        // Lets go of held keys and fingers (and the mouse when asked) before
        // the runtime managers are set up anew.
        std::function<void(bool)> releaseInput;
        // A mapped key reaches the phone instead of the window's shortcut.
        std::function<void(int)> suspendShortcut;
        std::function<void()> restoreShortcuts;
        // The phone shows its own input method: play hints would cover it.
        std::function<bool()> inputMethodShown;
        // The title bar's gamepad button follows the attached pad.
        std::function<void(bool)> showGamepadButton;
    };
    void setWindowQueries(const WindowQueries &queries);

    int mode() const { return m_overlayMode; }
    void setMode(int mode) override;
    void refreshVisibility() override;
    int operatorMode() const override;
    void setOperatorMode(int mode) override;
    bool isKeyMappingEnabled() const override { return m_scheme.isKeyMappingEnabled(); }
    bool isDisplayEnabled() const override { return m_scheme.isDisplayEnabled(); }
    int transparency() const override { return m_scheme.transparency(); }
    int itemCount() const { return m_items.size(); }
    bool drawDependsOnDb() const { return m_scheme.drawDependsOnDb(); }
    bool isJoystickAttached() const override { return m_gamepad.isJoystickAttached(); }
    bool ignoreEvent() const { return m_macroEditing || m_sideEditing; }
    void setNeedCheckModify(bool check) override { m_scheme.setNeedCheckModify(check); }
    int naviMode() const { return m_scheme.naviMode(); }
    int navigationMode() const override { return m_scheme.naviMode(); }
    QString configName() const { return m_scheme.configName(); }
    QString appName() const { return m_scheme.appName(); }
    int mouseMoveMode() const { return m_scheme.mouseMoveMode(); }
    bool sprintMode() const { return m_scheme.sprintMode(); }
    QString tipText() const { return m_tipText; }
    Tips *tipsLabel() const { return m_tipsLabel; }
    OverlayNotice *notice() const { return m_notice; }
    RecordKeyRoad *recordKeyRoad() const { return m_recordRoad; }
    QList<KeyDescription> sceneKeyDescriptions() const { return m_painter.sceneKeyDescriptions(); }
    bool isMacroEditing() const { return m_macroEditing; }
    bool isSideEditing() const { return m_sideEditing; }
    KmBaseMgr *selectedItem() const { return m_edit.selectedMgr; }

    // Loading, saving and applying schemes.
    void buildItems(const KeyMappingConfig &record);
    // The items written into out, positions in the record frame.
    void saveItems(KeyMappingConfig &out) const;
    void reload(bool releaseMouse) override;
    void reloadFromCache(bool keepRuntime);
    void setCurrentApp(const QString &package, bool releaseMouse);
    void applyToRuntime(bool resetRuntime, bool releaseMouse);
    // The runtime touch managers a scheme configures, emptied in order.
    static void clearRuntimeManagers() { OverlaySchemeStore::clearRuntimeManagers(); }
    // False when the row could not be written: the overlay stays in edit mode.
    bool saveAll();
    // Leaves edit mode. Without a save the window shows again the hints
    // (keyboard or gamepad) it showed when editing began.
    void quitAll();
    // True when the items match the stored scheme.
    bool checkDirty() const;
    void notifyIfModified();
    void switchMode(bool byUser);
    void clearAll(bool byUser) override;
    void clearItems();
    void exitMacrosEdit(const QVariant &macro);
    // Opens the macro editor in the side dialog on the text, unless it is open.
    void editMacrosItem(const QString &macro);
    // The selected item's tip from the panel.
    void updateTips(const QString &text);
    // Selects sub-item index of item id for the panel's key field.
    void focusItemKey(int id, int index);
    // The panel edits an item: play mode turns into edit mode.
    void setSideEditing(bool on);
    void resizeItems(int x, int y, int width, int height);
    void resetToDefault() override;
    QRect renderRect() const { return m_renderRect; }

    // The owned parts, for the bus services and tests.
    OverlaySchemeStore &scheme() { return m_scheme; }
    OverlayPainter &painter() { return m_painter; }

    // Creating items and giving them keys.
    OverlayItemMaker &itemMaker() { return m_maker; }
    void addKeyItem(int touchType) { m_maker.addKeyItem(touchType); }
    int freeDefaultKey(int key) const { return m_maker.freeDefaultKey(key); }
    int freeDefaultKey(int key, const QList<int> &chosen) const { return m_maker.freeDefaultKey(key, chosen); }
    KmBaseMgr *itemUsingKey(int key) const { return m_maker.itemUsingKey(key); }
    KmTouchMgr *unassignedKeyItem(int touchType) const { return m_maker.unassignedKeyItem(touchType); }
    int freeKeyItemId() const { return m_maker.freeKeyItemId(); }
    bool checkKeyConflict(int key) { return m_maker.checkKeyConflict(key); }
    KmBaseItem *keyEditItem() const { return m_edit.keyEditItem; }
    KmBaseMgr *movingItem() const { return m_edit.movingMgr; }

    // Painting and mouse editing.
    KmBaseMgr *itemUnderPoint(const QPoint &position) const { return m_editor.itemUnderPoint(position); }
    bool releaseOnDelete(const QPoint &position) { return m_editor.releaseOnDelete(position); }
    void dragMovingItem(int x, int y) { m_editor.dragMovingItem(x, y); }
    bool clickSettingButton(const QPoint &position) { return m_editor.clickSettingButton(position); }
    // The drawn path sampled into at most 20 points.
    QList<QPointF> trackPoints() const { return m_editor.trackPoints(); }
    // One scene hint line's texts, its key tokens replaced by the items' keys.
    QStringList sceneHintTexts(const QStringList &tokens) const { return m_painter.sceneHintTexts(tokens); }
    // The small hint circle with the small picture of a mouse key over it.
    static QPixmap keyCapPixmap(const QString &keyText) { return OverlayPainter::keyCapPixmap(keyText); }
    int freeSwipeId() const { return m_maker.freeSwipeId(); }
    QList<int> itemIds() const { return m_items.keys(); }
    const QMap<int, KmBaseMgr *> &items() const { return m_items; }
    // Removes the item from the overlay; the caller disposes of it.
    KmBaseMgr *takeItem(int id) { return m_items.take(id); }

    // Scheme helpers.
    void loadSettings(const KeyMappingConfig &record) { m_scheme.loadSettings(record); }
    void storeRecord(const KeyMappingConfig &record) override { m_scheme.storeRecord(record); }
    void loadCurrentRecord(KeyMappingConfig &record) { m_scheme.loadCurrentRecord(record); }
    // Editing helpers.
    void resetEditState() { m_edit.reset(); }
    void setTipText(const QString &text) { m_tipText = text; }
    KmBaseMgr *itemById(int id) const;
    // Adds an item the overlay owns from now on; replaces one of the same id.
    void addItem(KmBaseMgr *item);
    bool takePendingItemPos(QPoint &out);
    void setPendingItemPos(const QPoint &pos) { m_pendingItemPos = pos; }
    QPoint defaultItemPos(int id) const;
    static QPoint scaleToPixels(double x, double y, const QSize &size);
    void showTips(KmBaseMgr *item, bool conflict);

    QWidget *editorWidget() override { return this; }
    QString foregroundPackage() const override;

    // The gamepad layer: shown and edited in operator mode 1.
    OverlayGamepadLayer &gamepad() { return m_gamepad; }
    void addJoyItem(int key, double x, double y, int type, float r1, float r2, float r3)
    {
        m_gamepad.addJoyItem(key, x, y, type, r1, r2, r3);
    }
    void createJoyItems(const JoystickConfig &record) override { m_gamepad.createJoyItems(record); }
    void fillJoyRecord(JoystickConfig &out) const { m_gamepad.fillJoyRecord(out); }
    void applyJoystickRecord(const JoystickConfig &record) override { m_gamepad.applyJoystickRecord(record); }
    void storeJoyRecord(const JoystickConfig &record) override { m_gamepad.storeJoyRecord(record); }
    void saveJoyRecord(const JoystickConfig &record) override { m_gamepad.saveJoyRecord(record); }
    void reloadJoyRecord(const QString &name) override { m_gamepad.reloadJoyRecord(name); }
    void switchJoyRecord(const QString &pkg, const QString &name) override { m_gamepad.switchJoyRecord(pkg, name); }
    void clearJoyItems(int group) override { m_gamepad.clearJoyItems(group); }
    BaseKM *findJoyItem(int group, int type) const { return m_gamepad.findJoyItem(group, type); }
    BaseKM *findJoyItemByKey(int group, int key) const { return m_gamepad.findJoyItemByKey(group, key); }
    const QList<BaseKM *> &joyItems() const { return m_gamepad.joyItems(); }
    BaseKM *currentJoyItem() const { return m_gamepad.currentJoyItem(); }
    BaseKM *hoverJoyItem() const { return m_gamepad.hoverJoyItem(); }
    int lStickEdge() const { return m_gamepad.lStickEdge(); }
    int rStickEdge() const { return m_gamepad.rStickEdge(); }
    bool isJoyMousePressed() const { return m_gamepad.isJoyMousePressed(); }
    const WindowQueries &windowQueries() const { return m_window; }

public slots:
    void needCheckModify(bool check) { m_scheme.setNeedCheckModify(check); }
    // The gamepad thread's attach reports and captured controls (queued).
    void joystickChanged(bool bEnable, bool bXBox) { m_gamepad.joystickChanged(bEnable, bXBox); }
    void setJoyKmKey(int key) { m_gamepad.setJoyKmKey(key); }

signals:
    void sigModifyToolAndIme();

protected:
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Play mode hands input on to the window, which feeds the phone.
    void forwardToWindow(QEvent *copy);
    void forwardMouse(QMouseEvent *event);
    static QKeyEvent *copyKeyEvent(const QKeyEvent *event);
    void showOverlayTip(const QString &text);
    QSize overlaySize() const { return size(); }

    ImeContext m_imeContext = 0;
    QString m_tipText;
    Tips *m_tipsLabel = nullptr;
    OverlayNotice *m_notice = nullptr;
    RecordKeyRoad *m_recordRoad = nullptr;
    QMap<int, KmBaseMgr *> m_items;
    QRect m_renderRect;
    int m_overlayMode = 0;
    bool m_macroEditing = false;
    bool m_sideEditing = false;
    QPoint m_pendingItemPos{-255, -255};
    QMap<QString, int> m_operatorModes;
    // The operator mode of the app when editing began, until a save.
    struct OperatorBeforeEdit
    {
        bool held = false;
        QString package;
        int mode = 0;
    } m_operatorBeforeEdit;
    WindowQueries m_window;
    OverlaySchemeStore m_scheme;
    OverlayPlacedItems m_placed;
    OverlayEditState m_edit;
    OverlayItemMaker m_maker{*this, m_edit};
    OverlayMouseEditor m_editor{*this, m_edit};
    OverlayPainter m_painter{*this, m_editor};
    OverlayGamepadLayer m_gamepad{*this};
    // Last: its services are gone before the parts they reach.
    OverlayBusServices m_services{*this};
};
