#pragma once

#include "keymap_editor/items/KmTouchMgr.h"

#include <QList>
#include <QPointF>

// A swipe along a drawn path, pressed by one key; the circle sits on the
// path's last point. Item ids 51 to 58.
class KmSwipeMgr : public KmTouchMgr
{
    Q_OBJECT
public:
    KmSwipeMgr(int itemId, const QList<QPointF> &track, int key, const QString &description, QObject *parent);

    QList<QPointF> track() const { return m_track; }

    void moveBy(const QPoint &offset) override;
    // The whole path scales with the picture, not only its circle.
    void rescale(const QSize &oldSize, const QSize &newSize) override;
    void paintEdit(QPainter *painter) override;
    void saveTo(KeyMappingConfig *record, double fx, double fy) override;
    void applyToRuntime(const QPoint &origin) override;

    // "x,y,x,y..." of the track in the record frame.
    static QString trackText(const QList<QPointF> &track, double fx, double fy);

private:
    QList<QPointF> m_track;
};
