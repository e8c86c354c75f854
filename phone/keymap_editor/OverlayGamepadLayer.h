#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>

class BaseKM;
class KeyMappingWidget;
class QPainter;
struct JoystickConfig;

// The overlay's gamepad layer, shown and edited in operator mode 1: the
// gamepad items, their scheme in the store and the cache, what the runtime
// gets of it, and their editing with the mouse. Positions are fractions of
// the overlay's size. The overlay owns it and hands it its mouse, paint and
// pad events while the gamepad operator is chosen.
class OverlayGamepadLayer
{
public:
    explicit OverlayGamepadLayer(KeyMappingWidget &overlay);
    ~OverlayGamepadLayer();
    OverlayGamepadLayer(const OverlayGamepadLayer &) = delete;
    OverlayGamepadLayer &operator=(const OverlayGamepadLayer &) = delete;

    bool isJoystickAttached() const { return m_joystickAttached; }
    bool isXboxGamepad() const { return m_xboxGamepad; }
    // Operator mode 1 with a pad attached: the mouse edits this layer.
    bool gamepadEditing() const;

    void addJoyItem(int key, double x, double y, int type, float r1, float r2, float r3);
    void createJoyItems(const JoystickConfig &record);
    void fillJoyRecord(JoystickConfig &out) const;
    void applyJoystickRecord(const JoystickConfig &record);
    // The scheme of the shown app: cache, current local row, first default
    // row, else a new "Default" row.
    void fetchJoyRecord(JoystickConfig &out);
    void storeJoyRecord(const JoystickConfig &record);
    // Nothing is saved while no gamepad is attached.
    void saveJoyRecord(const JoystickConfig &record);
    void loadJoyItems();
    void reloadJoyItems();
    void reloadJoyRecord(const QString &name);
    void switchJoyRecord(const QString &pkg, const QString &name);
    void clearJoyItems(int group);
    void rescaleJoyItems();
    void applyXboxStyle();
    // The gamepad items match the cached gamepad scheme.
    bool joyRecordMatches() const;

    // The gamepad thread's attach reports and captured controls.
    void joystickChanged(bool bEnable, bool bXBox);
    void setJoyKmKey(int key);
    // The tools: a new button, or a stick unless one exists; at the drop
    // point, else at its default place following the mouse.
    void selectedJoyBtn();
    void selectedJoyLStick();
    void selectedJoyRStick();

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
    void joyMousePress(const QPoint &at);
    void joyMouseMove(const QPoint &at);
    void joyMouseRelease();
    // A keyboard-mode release ends any press the layer still counts.
    void clearMousePressed() { m_joyMousePressed = false; }
    void paintJoyItems(QPainter *painter);

    const QList<BaseKM *> &joyItems() const { return m_joyItems; }
    BaseKM *currentJoyItem() const { return m_currentJoyItem; }
    BaseKM *hoverJoyItem() const { return m_hoverJoyItem; }
    int lStickEdge() const { return m_lStickEdge; }
    int rStickEdge() const { return m_rStickEdge; }
    bool isJoyMousePressed() const { return m_joyMousePressed; }

private:
    // A new pad button waits for a pad control: says so while one does.
    void refreshPadKeyNotice();
    // Adds a stick of that type unless one exists; the drop point or its default.
    void selectedJoyStick(int type, const QPointF &defaultFraction);

    KeyMappingWidget &m_overlay;
    bool m_joystickAttached = false;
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
