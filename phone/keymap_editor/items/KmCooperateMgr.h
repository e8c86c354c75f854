#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

// A key pair: pressing the key taps one point, releasing it taps another. The
// circle sub-item stands for whichever point the mouse is on. Touch kind 5.
class KmCooperateMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmCooperateMgr(int itemId, int key, const QPoint &pressPoint, const QPoint &releasePoint,
                   const QString &description, QObject *parent);

    QRect pressRect() const { return m_pressRect; }
    QRect releaseRect() const { return m_releaseRect; }
    // 0 none, 1 press point, 2 release point.
    int hoverPart() const { return m_hoverPart; }
    int selectedPart() const { return m_selectedPart; }
    // The link's ends where it leaves the two circles; false when they touch.
    bool chainEnds(QPoint &start, QPoint &end) const;

    void moveBy(const QPoint &offset) override;
    void paintEdit(QPainter *painter) override;
    void paintHint(QPainter *painter, int transparency) override;
    void clearSelection() override;
    void select(KmBaseItem *subItem) override;
    void resetHover() override;
    void updateHover(const QPoint &position) override;
    void rescale(const QSize &oldSize, const QSize &newSize) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    bool contains(const QPoint &position) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    QString toolTipAt(const QPoint &position) const override;
    QPoint tipPosition() const override;
    QRect deleteButtonRect() const override;

private:
    static QRect deleteButtonOf(const QRect &circle);
    QRect squareAt(const QPoint &p) const;

    int m_hoverPart = 0;
    int m_selectedPart = 0;
    int m_pressDeleteHover = 0;
    int m_releaseDeleteHover = 0;
    QRect m_pressRect;
    QRect m_releaseRect;
    QPixmap m_chain;
};
