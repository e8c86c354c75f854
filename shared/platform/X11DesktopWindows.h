#pragma once

#include "platform/DesktopWindows.h"

#include <QMutex>

struct xcb_connection_t;

// The X11 desktop's top-level windows, read over a connection of its own: the
// root window's children from the top of the stack down. Under a window
// manager that frames its windows these are the frames; each is given with the
// program's window inside it (the one the manager put WM_STATE on) and the
// process that made that window (its _NET_WM_PID).
class DEVOD_EXPORT X11DesktopWindows : public DesktopWindows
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
    mutable quint32 m_wmStateAtom = 0;
};
