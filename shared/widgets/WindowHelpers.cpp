/*
 * Finds screens and root widgets, places dialogs, and passes stacking requests to WindowStacking.
 * centerDialog ties the placement parts together: it picks a screen, centres the widget, then
 * corrects it with keptInside.
 */
#include "widgets/WindowHelpers.h"

#include "platform/WindowStacking.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QScreen *currentScreen(QPoint point)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->geometry().contains(point))
            return screen;
    }
    // A point on no screen gives the first one, or null when there are no screens.
    return screens.value(0);
}

QWidget *rootDialog(QWidget *widget)
{
    QWidget *root = widget;
    while (root && root->parentWidget())
        root = root->parentWidget();
    return root;
}

void centerDialog(QWidget *widget, QWidget *ref)
{
    if (!widget)
        return;
    QWidget *refDialog = ref;
    while (refDialog && !qobject_cast<QDialog *>(refDialog))
        refDialog = refDialog->parentWidget();
    // Without a dialog, a point near the origin picks the screen, and the widget is centred on
    // that screen instead.
    const QPoint refPoint = refDialog ? refDialog->geometry().center() : QPoint(1, 1);
    QScreen *screen = currentScreen(refPoint);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint target = refDialog ? refPoint : area.center();

    // Shown first, because the size used for centring may change on showing.
    widget->showNormal();
    widget->setFocus();
    widget->move(target.x() - widget->width() / 2, target.y() - widget->height() / 2);
    if (!screen)
        return;

    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    // pos() may include a window frame while topLeft does not, so only the correction is added to
    // it.
    widget->move(widget->pos() + keptInside(QRect(topLeft, widget->size()), area) - topLeft);
}

QPoint keptInside(const QRect &window, const QRect &area)
{
    QPoint at = window.topLeft();
    if (at.x() < area.left())
        at.setX(area.left());
    // An area ending at x = 99 moves a window 30 wide from 90 to 70.
    if (at.x() + window.width() - 1 > area.right())
        at.setX(area.right() - window.width() + 1);
    if (at.y() + window.height() - 1 > area.bottom())
        at.setY(area.bottom() - window.height() + 1);
    // The top is checked last, so a window taller than the area keeps its top edge visible.
    if (at.y() < area.top())
        at.setY(area.top());
    return at;
}

void activateWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->activateWindow();
    widget->raise();
    // Stacking is a matter for the top-level window, which a child widget gets through window().
    WindowStacking::instance()->bringToFront(widget->window());
}

bool isWndTopMost(QWidget *window)
{
    return WindowStacking::instance()->isTopMost(window);
}

void showWndTopMost(QWidget *window)
{
    WindowStacking::instance()->setTopMost(window, true);
}

void cancelTopMost(QWidget *window)
{
    WindowStacking::instance()->setTopMost(window, false);
}
