#pragma once

#include "platform/DesktopWindows.h"

#include <QMutex>

struct xcb_connection_t;

// The X11 desktop's top-level windows, read over a connection of its own: the
// root window's children from the top of the stack down, each with the process
// that made it (_NET_WM_PID of the window or, under a window manager's frame,
// of the client inside it).
class X11DesktopWindows : public DesktopWindows
{
public:
    X11DesktopWindows();
    ~X11DesktopWindows() override;
    QList<StackedWindow> topLevelWindows() const override;

private:
    mutable QMutex m_mutex;
    mutable xcb_connection_t *m_connection = nullptr;
    mutable quint32 m_root = 0;
    mutable quint32 m_pidAtom = 0;
};
