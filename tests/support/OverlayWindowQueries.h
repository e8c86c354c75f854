#pragma once

#include "keymap_editor/KeyMappingWidget.h"
#include "bus/MessageCenter.h"

#include <QImage>
#include <QRect>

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

// Whether any pixel of area in an image drawn on a clear one is not clear.
inline bool paintsIn(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

// Whether the widget, drawn on a clear image, leaves any pixel of area not clear.
inline bool paintsIn(QWidget *widget, const QRect &area)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return paintsIn(image, area);
}
