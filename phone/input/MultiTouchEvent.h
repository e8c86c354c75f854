#pragma once

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QPoint>
#include <QTouchEvent>

#include <functional>

// One finger of a touch frame: its position, with the phone's tracking id and
// slot beside it.
struct TouchItem
{
    QTouchEvent::TouchPoint point;
    int trackingId = -1;
    int slotId = -1;
};

// The pressed, moved or released fingers of one frame.
class MultiTouchEvent : public QEvent
{
public:
    MultiTouchEvent(QEvent::Type type, const QList<TouchItem> &items);

    static QEvent::Type pressType();
    static QEvent::Type moveType();
    static QEvent::Type releaseType();

    const QList<TouchItem> &items() const { return m_items; }
    // 0 press, 1 move, 2 release.
    int phase() const;

private:
    QList<TouchItem> m_items;
};

// "MULTI2:n" then ":slot:tracking:x:y:phase" per finger and a newline; the
// window's mapping turns window positions (truncated) into phone positions.
QByteArray buildMulti2Line(const MultiTouchEvent &event,
                           const std::function<QPoint(const QPoint &)> &mapToPhone);
