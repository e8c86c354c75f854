/*
 * Declares a pad with two key items and a slider for one distance. The distance has no field of
 * its own: distance() reads it from the handle item's value, dragHandle changes it there and
 * placeHandle brings the handle's place into line. handleAt finds the handle for a drag, and
 * dragHandle accepts that item alone.
 */
#pragma once

#include "keymap_editor/items/KmBaseMgr.h"

// The direction pad of mouse-driven navigation: the rocker follows the right
// mouse button; stop and lock keys and an auto-move distance slider. Item id 60.
class KmLOLNaviMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmLOLNaviMgr(int itemId, const QPoint &position, int stopKey, int lockKey, float autoMoveDistance,
                 const QString &lolDescription, const QString &stopDescription, const QString &lockDescription,
                 QObject *parent);
    ~KmLOLNaviMgr() override;

    KmBaseItem *mainItem() const { return m_main; }
    KmBaseItem *stopItem() const { return m_stop; }
    KmBaseItem *lockItem() const { return m_lock; }
    KmBaseItem *handleItem() const { return m_handle; }
    KmBaseItem *dockItem() const { return m_dock; }
    // Gives 0 when there is no handle item.
    float distance() const;
    // The distance as the label shows it: 100 % at 3, 300 % at 9.
    static int distancePercent(float distance);

    void moveTo(const QPoint &position) override;
    void moveBy(const QPoint &offset) override;
    // Only the y of the position counts, and a handle other than handleItem() is ignored.
    void dragHandle(const QPoint &position, KmBaseItem *handle) override;
    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
    void updateHover(const QPoint &position) override;
    void shake() override;
    void rescale(const QSize &oldSize, const QSize &newSize) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    bool handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip) override;
    bool contains(const QPoint &position) const override;
    KmBaseItem *itemByKey(int key) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    KmBaseItem *itemByIndex(int index) const override;
    QString toolTipAt(const QPoint &position) const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;
    QList<int> keys() const override;

private:
    // Must run after a change of the handle's value or of the dock's rectangle, except when moveBy
    // shifts both alike.
    void placeHandle();

    KmBaseItem *m_main = nullptr;
    KmBaseItem *m_stop = nullptr;
    KmBaseItem *m_lock = nullptr;
    KmBaseItem *m_handle = nullptr;
    KmBaseItem *m_dock = nullptr;
};
