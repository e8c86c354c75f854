#pragma once

#include "keymap_editor/KeyMappingWidget.h"
#include "bus/MessageCenter.h"

// What a key-mapping overlay asks of a phone window, answered without one:
// app is in front, the window is shown, nothing is held, no shortcut or input
// method is in the way. Tests replace the answers they watch.
inline KeyMappingWidget::WindowQueries overlayWindowQueries(const QString &app)
{
    KeyMappingWidget::WindowQueries queries;
    queries.foregroundApp = [app] { return app; };
    queries.windowShown = [] { return true; };
    queries.cursorInRender = [] { return QPoint(); };
    queries.releaseInput = [](bool) {};
    queries.suspendShortcut = [](int) {};
    queries.restoreShortcuts = [] {};
    queries.inputMethodShown = [] { return false; };
    return queries;
}

// One of the overlay's bus services, called as the panel and the window call it.
inline QVariant invokeOverlayService(const char *name, const QVariant &value = QVariant())
{
    return MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(name, &value);
}
