#pragma once

#include "database/KeyDescription.h"
#include "keymap/KeyMappingEditor.h"
#include "platform/InputMethodContexts.h"
#include "widgets/BossKeyProcessor.h"

#include <QList>
#include <QMap>
#include <QPainterPath>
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
    bool isKeyMappingEnabled() const override { return m_keyMappingEnable; }
    bool isDisplayEnabled() const override { return m_display; }
    int transparency() const override { return m_transparent; }
    int itemCount() const { return m_items.size(); }
    bool drawDependsOnDb() const { return m_drawDependOnDb; }
    bool isJoystickAttached() const override { return m_joystickAttached; }
    bool ignoreEvent() const { return m_macroEditing || m_sideEditing; }
    void setNeedCheckModify(bool check) override { m_checkModify = check; }
    int naviMode() const { return m_naviMode; }
    int navigationMode() const override { return m_naviMode; }
    QString configName() const { return m_configName; }
    QString appName() const { return m_appName; }
    int mouseMoveMode() const { return m_mouseMoveMode; }
    bool sprintMode() const { return m_sprintMode; }
    QString tipText() const { return m_tipText; }
    Tips *tipsLabel() const { return m_tipsLabel; }
    OverlayNotice *notice() const { return m_notice; }
    RecordKeyRoad *recordKeyRoad() const { return m_recordRoad; }
    QList<KeyDescription> sceneKeyDescriptions() const { return m_sceneKeyDescriptions; }
    bool isMacroEditing() const { return m_macroEditing; }
    bool isSideEditing() const { return m_sideEditing; }
    KmBaseMgr *selectedItem() const { return m_selectedMgr; }

    // Loading, saving and applying schemes.
    void buildItems(const KeyMappingConfig &record);
    // The items written into out, positions in the record frame.
    void saveItems(KeyMappingConfig &out) const;
    void reload(bool releaseMouse) override;
    void reloadFromCache(bool keepRuntime);
    void setCurrentApp(const QString &package, bool releaseMouse);
    void applyToRuntime(bool resetRuntime, bool releaseMouse);
    // The runtime touch managers a scheme configures, emptied in order.
    static void clearRuntimeManagers();
    // False when the row could not be written: the overlay stays in edit mode.
    bool saveAll();
    void quitAll();
    // True when the items match the stored scheme.
    bool checkDirty() const;
    void notifyIfModified();
    void switchMode(bool byUser);
    void clearAll(bool byUser) override;
    void clearItems();
    void exitMacrosEdit(const QVariant &macro);
    void resizeItems(int x, int y, int width, int height);
    void resetToDefault() override;
    QRect renderRect() const { return m_renderRect; }

    // Creating items and giving them keys.
    void addKeyItem(int touchType);
    // key when no item uses it, else the first free of 1-9 and A-Z; 0 when none is.
    int freeDefaultKey(int key) const;
    // As above, also avoiding keys chosen for an item not made yet.
    int freeDefaultKey(int key, const QList<int> &chosen) const;
    KmBaseMgr *itemUsingKey(int key) const;
    KmTouchMgr *unassignedKeyItem(int touchType) const;
    int freeKeyItemId() const;
    // True when the key must not be set now: a conflict is being shown.
    bool checkKeyConflict(int key);
    KmBaseItem *keyEditItem() const { return m_keyEditItem; }
    KmBaseMgr *movingItem() const { return m_movingMgr; }

    // Painting and mouse editing.
    KmBaseMgr *itemUnderPoint(const QPoint &position) const;
    bool releaseOnDelete(const QPoint &position);
    void dragMovingItem(int x, int y);
    bool clickSettingButton(const QPoint &position);
    // The drawn path sampled into at most 20 points.
    QList<QPointF> trackPoints() const;
    // One scene hint line's texts, its key tokens replaced by the items' keys.
    QStringList sceneHintTexts(const QStringList &tokens) const;
    // The small hint circle with the small picture of a mouse key over it.
    static QPixmap keyCapPixmap(const QString &keyText);
    int freeSwipeId() const;
    QList<int> itemIds() const { return m_items.keys(); }

    // Scheme helpers.
    void loadSettings(const KeyMappingConfig &record);
    void storeRecord(const KeyMappingConfig &record) override;
    void loadCurrentRecord(KeyMappingConfig &record);
    // Editing helpers.
    void resetEditState();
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
    void addJoyItem(int key, double x, double y, int type, float r1, float r2, float r3);
    void createJoyItems(const JoystickConfig &record) override;
    void fillJoyRecord(JoystickConfig &out) const;
    void applyJoystickRecord(const JoystickConfig &record) override;
    // The scheme of the shown app: cache, current local row, first default
    // row, else a new "Default" row.
    void fetchJoyRecord(JoystickConfig &out);
    void storeJoyRecord(const JoystickConfig &record) override;
    // Nothing is saved while no gamepad is attached.
    void saveJoyRecord(const JoystickConfig &record) override;
    void loadJoyItems();
    void reloadJoyItems();
    void reloadJoyRecord(const QString &name) override;
    void switchJoyRecord(const QString &pkg, const QString &name) override;
    void clearJoyItems(int group) override;
    void rescaleJoyItems();
    void applyXboxStyle();
    // type 0 matches any type.
    BaseKM *findJoyItem(int group, int type) const;
    BaseKM *findJoyItemByKey(int group, int key) const;
    BaseKM *joyItemAt(int group, const QPoint &point) const;
    void swapJoyKeys(BaseKM *&a, BaseKM *&b);
    void removePairedJoyItem(int key);
    void deleteJoyItem(BaseKM *item);
    void updateLStickEdge(double x, double y);
    void updateRStickEdge(double x, double y);
    void updateRStickHover(const QPoint &point);
    void setEdgeCursor(int flags);
    bool dragLStickRange(double x, double y);
    bool dragRStickRange(double x, double y);
    bool dragRStickCenter(int x, int y);
    void releaseOnJoyDelete();
    const QList<BaseKM *> &joyItems() const { return m_joyItems; }
    BaseKM *currentJoyItem() const { return m_currentJoyItem; }
    BaseKM *hoverJoyItem() const { return m_hoverJoyItem; }
    bool isXboxGamepad() const { return m_xboxGamepad; }
    int lStickEdge() const { return m_lStickEdge; }
    int rStickEdge() const { return m_rStickEdge; }
    bool isJoyMousePressed() const { return m_joyMousePressed; }

public slots:
    QVariant switchDisplayMode(QVariant *value);
    QVariant switchKeyMap(QVariant *value);
    QVariant updateTransparent(QVariant *value);
    QVariant updateMouseMoveMode(QVariant *value);
    QVariant updateSprintMode(QVariant *value);
    QVariant copyCurrentConfig(QVariant *value);
    QVariant updateConfigName(QVariant *value);
    void sceneChanged(QVariant *value);
    void unableLoadTexture(QVariant *value);
    QVariant editMacrosItem(QVariant *value);
    QVariant shakeItems(QVariant *value);
    QVariant updateTips(QVariant *value);
    QVariant focusItemKey(QVariant *value);
    QVariant sideEditMode(QVariant *value);
    QVariant quitAll(QVariant *value);
    QVariant checkDirty(QVariant *value);
    QVariant switchMode(QVariant *value);
    QVariant saveAll(QVariant *value);
    QVariant clearAll(QVariant *value);
    QVariant exitMacrosEdit(QVariant *value);
    void needCheckModify(bool check) { m_checkModify = check; }
    QVariant selectedClickMode(QVariant *value);
    QVariant selectedAttack(QVariant *value);
    QVariant selectedShootAction(QVariant *value);
    QVariant selectedObserve(QVariant *value);
    QVariant selectedSight(QVariant *value);
    QVariant selectedMove(QVariant *value);
    QVariant selected3dView(QVariant *value);
    QVariant selectedGps(QVariant *value);
    QVariant selectedGravityTilt(QVariant *value);
    QVariant selectedMacros(QVariant *value);
    QVariant selectedRepeatTouch(QVariant *value);
    QVariant selectedRecord(QVariant *value);
    QVariant selectedCooperateTouch(QVariant *value);
    QVariant selectedTouchSlide(QVariant *value);
    QVariant selectedShootViewDir(QVariant *value);
    QVariant modifyItemKey(QVariant *value);
    // The gamepad thread's attach reports and captured controls (queued).
    void joystickChanged(bool bEnable, bool bXBox);
    void setJoyKmKey(int key);
    QVariant selectedJoyBtn(QVariant *value);
    QVariant selectedJoyLStick(QVariant *value);
    QVariant selectedJoyRStick(QVariant *value);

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
    void setSwitch(const QString &column, const QVariant &value);
    bool writeRecord(const KeyMappingConfig &record);
    // The steps every kind that exists once shares; make builds it at a point.
    void createSingle(int id, const QPoint &defaultPos, const std::function<KmBaseMgr *(const QPoint &)> &make,
                      const QString &refusal = QString());
    // Shakes an item a new one cannot join and says why.
    void refuseSecond(KmBaseMgr *existing, const QString &why);
    // A new pad button waits for a pad control: says so while one does.
    void refreshPadKeyNotice();
    void setEditedKey(int key);
    // Play mode hands input on to the window, which feeds the phone.
    void forwardToWindow(QEvent *copy);
    void forwardMouse(QMouseEvent *event);
    static QKeyEvent *copyKeyEvent(const QKeyEvent *event);
    // The lowest id in first..last no item holds; -1 when all are taken.
    int freeIdIn(int first, int last) const;
    bool hasSkillItem() const;
    // A new keyless key item of a touch type; null for an unknown type.
    KmBaseMgr *makeKeyItem(int id, int touchType, const QPoint &at);
    void updateHoverAt(const QPoint &position);
    void showOverlayTip(const QString &text);
    void paintSceneHints(QPainter *painter);
    void paintJoyItems(QPainter *painter);
    bool gamepadEditing() const;
    // The gamepad items match the cached gamepad scheme.
    bool joyRecordMatches() const;
    void joyMousePress(const QPoint &at);
    void joyMouseMove(const QPoint &at);
    void joyMouseRelease();
    // Adds a stick of that type unless one exists; the drop point or its default.
    void selectedJoyStick(int type, const QPointF &defaultFraction);
    QSize overlaySize() const { return size(); }

    ImeContext m_imeContext = 0;
    bool m_joystickAttached = false;
    QString m_tipText;
    Tips *m_tipsLabel = nullptr;
    OverlayNotice *m_notice = nullptr;
    RecordKeyRoad *m_recordRoad = nullptr;
    KmBaseItem *m_pressedItem = nullptr;
    KmBaseItem *m_pressedHandle = nullptr;
    KmBaseItem *m_keyEditItem = nullptr;
    KmBaseItem *m_swapItem = nullptr;
    KmBaseMgr *m_hoverMgr = nullptr;
    KmBaseMgr *m_movingMgr = nullptr;
    KmBaseMgr *m_resizingMgr = nullptr;
    KmBaseMgr *m_selectedMgr = nullptr;
    KmBaseMgr *m_deleteMgr = nullptr;
    KmBaseMgr *m_settingMgr = nullptr;
    KmBaseMgr *m_conflictMgr = nullptr;
    QMap<int, KmBaseMgr *> m_items;
    QRect m_renderRect;
    bool m_keyMappingEnable = false;
    bool m_display = true;
    QString m_appName;
    QString m_configName;
    QString m_version;
    int m_overlayMode = 0;
    int m_naviMode = 0;
    bool m_drawDependOnDb = false;
    bool m_macroEditing = false;
    bool m_sideEditing = false;
    int m_transparent = 70;
    int m_mouseMoveMode = -1;
    bool m_sprintMode = false;
    QPoint m_pendingItemPos{-255, -255};
    QPoint m_lastMousePos;
    // The free-hand path drawn on empty space; empty when none is drawn.
    QPainterPath m_trackPath;
    bool m_trackIsSwipe = false;
    int m_cursorShape = -1;
    QList<KeyDescription> m_sceneKeyDescriptions;
    QMap<QString, int> m_operatorModes;
    bool m_checkModify = false;
    QString m_groups;
    WindowQueries m_window;

    bool m_xboxGamepad = false;
    QList<BaseKM *> m_joyItems;
    BaseKM *m_currentJoyItem = nullptr;
    BaseKM *m_hoverJoyItem = nullptr;
    BaseKM *m_joyDeleteItem = nullptr;
    BaseKM *m_joySettingItem = nullptr;
    bool m_joyHoverOnDelete = false;
    bool m_joyHoverOnSetting = false;
    bool m_joyMousePressed = false;
    bool m_joyDeletePressed = false;
    bool m_joySettingPressed = false;
    bool m_lStickResizing = false;
    bool m_rStickResizingX = false;
    bool m_rStickResizingY = false;
    bool m_rStickMoving = false;
    bool m_rStickHover = false;
    int m_lStickEdge = 0;
    int m_rStickEdge = 0;
    QPoint m_joyLastPos;
};
