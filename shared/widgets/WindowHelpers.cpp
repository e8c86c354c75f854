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
    const QPoint refPoint = refDialog ? refDialog->geometry().center() : QPoint(1, 1);
    QScreen *screen = currentScreen(refPoint);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QPoint target = refDialog ? refPoint : area.center();

    widget->showNormal();
    widget->setFocus();
    widget->move(target.x() - widget->width() / 2, target.y() - widget->height() / 2);
    if (!screen)
        return;

    auto topLeft = [widget] { return widget->mapToGlobal(QPoint(0, 0)); };
    auto bottomRight = [widget] { return widget->mapToGlobal(QPoint(widget->width() - 1, widget->height() - 1)); };
    if (topLeft().x() < area.left())
        widget->move(widget->x() + area.left() - topLeft().x(), widget->y());
    if (bottomRight().x() > area.right())
        widget->move(widget->x() - (bottomRight().x() - area.right()), widget->y());
    if (topLeft().y() < area.top())
        widget->move(widget->x(), widget->y() + area.top() - topLeft().y());
    if (bottomRight().y() > area.bottom())
        widget->move(widget->x(), widget->y() - (bottomRight().y() - area.bottom()));
}

void activateWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->activateWindow();
    widget->raise();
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
