/*
 * Declares an editor item built from six sub-items: a centre, four direction keys and a range
 * square, each held as a pointer that starts null. The editor drives it through the virtual calls
 * of KmBaseMgr: positions go in through moveTo and moveBy, hits come out of itemAt and handleAt,
 * and the result leaves through saveTo for the record and applyToRuntime for the running input.
 */
#pragma once

#include "keymap_editor/items/KmBaseMgr.h"

// GPS walking: four compass keys move the phone's location while held; the
// range square sets the step. Item id 71.
class KmGpsMgr : public KmBaseMgr
{
    Q_OBJECT
public:
    KmGpsMgr(int itemId, const QPoint &position, int northKey, int southKey, int westKey, int eastKey, int range,
             const QString &description, QObject *parent);
    ~KmGpsMgr() override;

    // Gives out the stored pointer itself, which is null until a sub-item has been assigned.
    KmBaseItem *centerItem() const { return m_center; }
    KmBaseItem *rangeItem() const { return m_range; }
    // 0 north, 1 south, 2 west, 3 east.
    KmBaseItem *directionItem(int direction) const;
    int range() const;
    int selectedDirection() const { return m_selectedDirection; }
    QString rangeText() const;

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
    // handle and tip are outputs; the pointer is passed by reference so that a hit can name the
    // sub-item, in the same form that dragHandle takes it.
    bool handleAt(const QPoint &position, KmBaseItem *&handle, QString &tip) override;
    bool contains(const QPoint &position) const override;
    int cursorShapeAt(const QPoint &position) const override;
    KmBaseItem *itemByKey(int key) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    KmBaseItem *itemByIndex(int index) const override;
    QString toolTipAt(const QPoint &position) const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;
    QList<int> keys() const override;

private:
    bool complete() const;

    KmBaseItem *m_center = nullptr;
    KmBaseItem *m_north = nullptr;
    KmBaseItem *m_south = nullptr;
    KmBaseItem *m_west = nullptr;
    KmBaseItem *m_east = nullptr;
    KmBaseItem *m_range = nullptr;
    int m_selectedDirection = 0;
    bool m_hovered = false;
};
