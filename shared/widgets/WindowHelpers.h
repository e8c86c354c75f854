#pragma once

#include "devod_global.h"

#include <QPoint>
#include <QRect>

class QScreen;
class QWidget;

// Shows the widget normal, focuses it and centres it over ref's dialog (or the
// screen), kept inside the screen's available area.
DEVOD_EXPORT void centerDialog(QWidget *widget, QWidget *ref);
DEVOD_EXPORT QScreen *currentScreen(QPoint point);
// The top-left corner that puts the window inside the area. A window larger
// than the area keeps its title bar (top edge) and its close button (right
// edge) inside.
DEVOD_EXPORT QPoint keptInside(const QRect &window, const QRect &area);
DEVOD_EXPORT QWidget *rootDialog(QWidget *widget);
DEVOD_EXPORT void activateWidget(QWidget *widget);

DEVOD_EXPORT bool isWndTopMost(QWidget *window);
DEVOD_EXPORT void showWndTopMost(QWidget *window);
DEVOD_EXPORT void cancelTopMost(QWidget *window);
