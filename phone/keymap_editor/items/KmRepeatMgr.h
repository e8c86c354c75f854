#pragma once

#include <QFontMetrics>

#include "keymap_editor/items/KmTouchMgr.h"

// A key that taps its point repeatedly while held; two arrows step the count
// (taps per second) between 1 and 100. Touch kind 3.
class KmRepeatMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmRepeatMgr(int itemId, const QPoint &position, int key, int count, const QString &description, QObject *parent);
    ~KmRepeatMgr() override;

    KmBaseItem *upArrow() const { return m_up; }
    KmBaseItem *downArrow() const { return m_down; }
    int count() const;
    // What the runtime gets: the count within 1-100, else 5.
    static int runtimeRate(int count);

    void moveTo(const QPoint &position) override;
    void moveBy(const QPoint &offset) override;
    void paintEdit(QPainter *painter) override;
    // Where the count stands between the arrows: a count wider than them
    // grows to the left, away from the circle.
    QRect countRect(const QFontMetrics &metrics) const;
    void select(KmBaseItem *subItem) override;
    void resetHover() override;
    void updateHover(const QPoint &position) override;
    void shake() override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;
    bool contains(const QPoint &position) const override;
    KmBaseItem *itemAt(const QPoint &position) const override;
    QString toolTipAt(const QPoint &position) const override;

private:
    KmBaseItem *m_up = nullptr;
    KmBaseItem *m_down = nullptr;
    bool m_upHovered = false;
    bool m_downHovered = false;
};
