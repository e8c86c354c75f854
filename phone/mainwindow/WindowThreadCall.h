#pragma once

#include <QMetaObject>
#include <QPointer>

// Runs work(window) on the window's thread, for reply handlers and jobs on
// other threads; dropped when the window is gone by then.
template<typename Window, typename Work>
void onWindowThread(const QPointer<Window> &guard, Work work)
{
    Window *window = guard.data();
    if (!window)
        return;
    QMetaObject::invokeMethod(
        window,
        [guard, work] {
            if (guard)
                work(guard.data());
        },
        Qt::QueuedConnection);
}
