#pragma once

#include "platform/DesktopWindows.h"

#include <QList>
#include <QMutex>
#include <QRect>

// Stands in for the desktop's stack of windows: the test sets the windows, top
// first, and may change them while the code under test reads them. Given to
// DesktopWindows::setInstance, which owns it.
class FakeDesktopWindows : public DesktopWindows
{
public:
    QList<StackedWindow> topLevelWindows() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_windows;
    }

    void setWindows(const QList<StackedWindow> &windows)
    {
        QMutexLocker lock(&m_mutex);
        m_windows = windows;
    }

    // A visible window of another program, without a frame.
    static StackedWindow bare(quintptr id, const QRect &rect)
    {
        StackedWindow window;
        window.id = id;
        window.visible = true;
        window.rect = rect;
        return window;
    }

    // What a reparenting window manager puts at the top of the stack: its
    // frame (id frame) around the program's window (id client).
    static StackedWindow framed(quintptr frame, quintptr client, const QRect &rect, bool ownProcess = false)
    {
        StackedWindow window = bare(frame, rect);
        window.clientId = client;
        window.ownProcess = ownProcess;
        return window;
    }

private:
    mutable QMutex m_mutex;
    QList<StackedWindow> m_windows;
};
