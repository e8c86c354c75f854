#pragma once

#include <QEvent>

// The phone turned; the orientation is in quarter turns.
class RotateChangeEvent : public QEvent
{
public:
    RotateChangeEvent(QEvent::Type type, int orientation)
        : QEvent(type)
        , m_orientation(orientation)
    {
    }

    int orientation() const { return m_orientation; }

private:
    int m_orientation;
};
