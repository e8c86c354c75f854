/*
 * Declares the editor item for a four-key direction pad and the vehicle state that can be posted
 * to it. The sub-items hold the editable data, and the base class interface is overridden to lay
 * them out, paint them, find them by point or key, save them and pass them on to the runtime.
 * Vehicle state arrives through a slot and affects only where the key hints are painted.
 */
#pragma once

#include "keymap_editor/items/KmBaseMgr.h"

#include <QList>
#include <QMetaType>
#include <QPoint>

// Whether the character drives a vehicle, and where the vehicle's up, down,
// left and right controls lie; posted with "UPDATE_VEHICLE_MODE".
struct VehicleData
{
    // Compared with the manager's current flag; only a change is acted on.
    bool on = false;
    // Needs at least four entries to be taken over.
    QList<QPoint> points;
};
// Lets a QVariant carry the struct, which updateVehicleMode() relies on to unpack its argument.
Q_DECLARE_METATYPE(VehicleData)

// The direction pad of keyboard navigation: four keys around a pad picture,
// a range square (the rocker's radius) and a rocker-mode button. Item id 59.
class KmWASDNaviMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmWASDNaviMgr(int itemId, const QPoint &position, int upKey, int downKey, int leftKey, int rightKey, int range,
                  int mode, const QString &description, QObject *parent);
    ~KmWASDNaviMgr() override;

    KmBaseItem *centerItem() const { return m_center; }
    KmBaseItem *rangeItem() const { return m_range; }
    KmBaseItem *modeItem() const { return m_mode; }
    // 0 up, 1 down, 2 left, 3 right.
    KmBaseItem *directionItem(int direction) const;
    // Radius of the rocker, kept as the value of the range item.
    int range() const;
    // 0, 1 or 2 when set by clicking the mode button.
    int mode() const;
    // 0 for the centre, 1 to 4 for up, down, left, right: one more than the argument of
    // directionItem().
    int selectedDirection() const { return m_selectedDirection; }
    bool vehicleMode() const { return m_vehicleMode; }
    QList<QPoint> vehiclePoints() const { return m_vehiclePoints; }

    void moveTo(const QPoint &position) override;
    void moveBy(const QPoint &offset) override;
    void dragHandle(const QPoint &position, KmBaseItem *handle) override;
    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
    void clearSelection() override;
    void select(KmBaseItem *subItem) override;
    void resetHover() override;
    void updateHover(const QPoint &position) override;
    void shake() override;
    void rescale(const QSize &oldSize, const QSize &newSize) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    bool handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip) override;
    bool contains(const QPoint &position) const override;
    int cursorShapeAt(const QPoint &position) const override;
    KmBaseItem *itemByKey(int key) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    KmBaseItem *itemByIndex(int index) const override;
    QString toolTipAt(const QPoint &position) const override;
    QString keyText(int part) const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;
    QList<int> keys() const override;

public slots:
    // Ignores a null pointer or a value that holds no VehicleData.
    void updateVehicleMode(QVariant *value);

private:
    QString modeTip() const;
    bool complete() const;

    // The seven items are owned here and deleted in the destructor.
    KmBaseItem *m_center = nullptr;
    KmBaseItem *m_up = nullptr;
    KmBaseItem *m_down = nullptr;
    KmBaseItem *m_left = nullptr;
    KmBaseItem *m_right = nullptr;
    KmBaseItem *m_range = nullptr;
    KmBaseItem *m_mode = nullptr;
    int m_selectedDirection = 0;
    // Picks the highlighted range picture; set by updateHover(), cleared by resetHover().
    bool m_hovered = false;
    bool m_vehicleMode = false;
    // Starts with four null points, so there is an entry for each direction before the first
    // message.
    QList<QPoint> m_vehiclePoints{QPoint(), QPoint(), QPoint(), QPoint()};
};
