/*
 * Edits a swipe: a path of points plus the inherited touch circle, which holds the key and sits on
 * the last point. The path and the circle are stored separately, so moving and rescaling have to
 * change both. A swipe without a key is neither saved nor applied.
 */
#include "keymap_editor/items/KmSwipeMgr.h"

#include "input/SwipeTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "util/UiHelpers.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QPoint lastTrackPoint(const QList<QPointF> &track)
{
    // An empty track puts the circle at (0, 0).
    if (track.isEmpty())
        return QPoint();
    return QPoint(KmBaseMgr::nearest(track.last().x()), KmBaseMgr::nearest(track.last().y()));
}
} // namespace

KmSwipeMgr::KmSwipeMgr(int itemId, const QList<QPointF> &track, int key, const QString &description,
                       QObject *parent)
    : KmTouchMgr(itemId, lastTrackPoint(track), key, description, parent)
    , m_track(track)
{
}

void KmSwipeMgr::moveBy(const QPoint &offset)
{
    KmTouchMgr::moveBy(offset);
    for (QPointF &point : m_track)
        point += offset;
}

// Each point is scaled from the top-left corner, then the circle is set on the new last point.
// From 1280 by 720 to 1920 by 1080, (100, 40) becomes (150, 60). The size check also prevents a
// division by zero.
void KmSwipeMgr::rescale(const QSize &oldSize, const QSize &newSize)
{
    if (oldSize.width() <= 0 || oldSize.height() <= 0 || m_track.isEmpty())
        return;
    const double sx = double(newSize.width()) / oldSize.width();
    const double sy = double(newSize.height()) / oldSize.height();
    for (QPointF &point : m_track)
        point = QPointF(nearest(point.x() * sx), nearest(point.y() * sy));
    KmTouchMgr::moveTo(lastTrackPoint(m_track));
}

void KmSwipeMgr::paintEdit(QPainter *painter)
{
    if (m_track.isEmpty())
        return;
    QPainterPath path(m_track.first());
    for (int i = 1; i < m_track.size(); ++i)
        path.lineTo(m_track.at(i));
    painter->save();
    QPen pen(themeColor("keymapping_settingmode_simutrack_color"));
    pen.setWidth(2);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->restore();
    // The circle comes last so that it covers the end of the line.
    KmTouchMgr::paintEdit(painter);
}

// Points (100, 40) and (200, 80) with both factors 2 give 200,80,400,160. The chop removes the
// comma after the last pair and leaves an empty text empty.
QString KmSwipeMgr::trackText(const QList<QPointF> &track, double fx, double fy)
{
    QString text;
    for (const QPointF &point : track)
        text += QStringLiteral("%1,%2,").arg(nearest(point.x() * fx)).arg(nearest(point.y() * fy));
    text.chop(1);
    return text;
}

void KmSwipeMgr::saveTo(KeyMappingConfig *record, double fx, double fy)
{
    if (!circle() || circle()->key() == 0)
        return;
    const int slot = index() - 51;
    record->setSimuTrackKey(slot, circle()->key());
    record->setSimuTrackPoint(slot, trackText(m_track, fx, fy));
    record->setSimuTrackDesc(slot, circle()->description());
}

void KmSwipeMgr::applyToRuntime(const QPoint &origin)
{
    if (!circle() || circle()->key() == 0)
        return;
    // Works on a copy, so m_track stays in editor coordinates when the origin is added.
    QList<QPointF> points = m_track;
    if (!origin.isNull()) {
        for (QPointF &point : points)
            point += origin;
    }
    SwipeTouchMgr::getInstance()->setTrack(circle()->key(), points);
}
