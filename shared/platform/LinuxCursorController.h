#pragma once

#include "platform/CursorController.h"

#include <QObject>
#include <QRect>

class QTimer;

// X11 has no confinement to an arbitrary rectangle without a grab window, so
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clamp();

    QRect m_area;
    bool m_active = false;
    QTimer *m_poll = nullptr;
};
