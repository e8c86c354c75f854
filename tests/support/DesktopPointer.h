#pragma once

#include <QPoint>
#include <QWidget>
#include <QWindow>

// Where the desktop delivers the pointer over a widget's point: the native
// window nearest to the widget (bars beside the video are windows of their
// own), and the point there.
struct DesktopPointerTarget
{
    QWindow *window = nullptr;
    QPoint at;
};

inline DesktopPointerTarget desktopPointerAt(QWidget *widget, QPoint local)
{
    QWidget *native = widget;
    while (native->parentWidget() && !native->windowHandle())
        native = native->parentWidget();
    return {native->windowHandle(), widget->mapTo(native, local)};
}
