#pragma once

#include "platform/CursorController.h"

#include <QMutex>
#include <QObject>
#include <QRect>

class QTimer;

// Position and warp go through the X server on a connection of this object's
// own, so any thread may ask. X11 has no confinement to an arbitrary rectangle without a grab window, so
// the pointer is clamped: whenever it is seen outside the area (on every
// mouse move the application gets, and on a short poll for moves that reach
// other windows) it is put back at the nearest point inside.
class LinuxCursorController : public QObject, public CursorController
{
public:
    LinuxCursorController();
    ~LinuxCursorController() override;

    void confine(const QRect &area) override;
    void release() override;
    QPoint position() const override;
    void warp(const QPoint &global) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clamp();
    void *display() const;

    QRect m_area;
    bool m_active = false;
    QTimer *m_poll = nullptr;
    mutable QMutex m_displayMutex;
    mutable void *m_display = nullptr;
    mutable bool m_displayTried = false;
};
