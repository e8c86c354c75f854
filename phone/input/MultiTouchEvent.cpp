/*
 * Carries a frame of fingers as a Qt event and writes it out as one line of text. The three event
 * types are registered at run time, and phase turns them into the number that ends each finger's
 * entry.
 */
#include "input/MultiTouchEvent.h"

MultiTouchEvent::MultiTouchEvent(QEvent::Type type, const QList<TouchItem> &items)
    : QEvent(type)
    , m_items(items)
{
}

// The static registers the type on first use, so later calls return the same value and comparisons
// hold.
QEvent::Type MultiTouchEvent::pressType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type MultiTouchEvent::moveType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QEvent::Type MultiTouchEvent::releaseType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

int MultiTouchEvent::phase() const
{
    if (type() == pressType())
        return 0;
    if (type() == moveType())
        return 1;
    // Any type other than press or move counts as a release.
    return 2;
}

// A press in slot 0 with tracking id 3 at (100.9, 50.2), without a mapping, gives
// MULTI2:1:0:3:100:50:0 and the newline.
QByteArray buildMulti2Line(const MultiTouchEvent &event,
                           const std::function<QPoint(const QPoint &)> &mapToPhone)
{
    QByteArray line = "MULTI2:" + QByteArray::number(event.items().size());
    const int phase = event.phase();
    for (const TouchItem &item : event.items()) {
        const QPointF pos = item.point.pos();
        QPoint p(static_cast<int>(pos.x()), static_cast<int>(pos.y()));
        if (mapToPhone)
            p = mapToPhone(p);
        line += ':' + QByteArray::number(item.slotId) + ':' + QByteArray::number(item.trackingId)
                + ':' + QByteArray::number(p.x()) + ':' + QByteArray::number(p.y()) + ':'
                + QByteArray::number(phase);
    }
    line += '\n';
    return line;
}
