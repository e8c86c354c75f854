#include "toolbar/TipToolButtonEx.h"

#include "mainwindow/MainWindow.h"
#include "startup/PhoneGlobals.h"
#include "widgets/RodeToolBar.h"

#include <QAction>

TipToolButtonEx::TipToolButtonEx(QWidget *parent)
    : TipToolButton(parent)
{
}

void TipToolButtonEx::onTimeoutShowTip()
{
    if (!tipDue())
        return;
    const QWidget *anchor = this;
    if (MainWindow *window = gMainWindow) {
        if (QWidget *expand = window->shapeToolBar()->widgetForAction(window->toolbarAction(QStringLiteral("actionExpandRode"))))
            anchor = expand;
    }
    showTipBeside(centreOf(anchor));
}
