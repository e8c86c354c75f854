/*
 * Shows a panel button's tip, when due, level with the toolbar's expand button, or with the button
 * itself if no host or no such widget is found.
 */
#include "toolbar/TipToolButtonEx.h"

#include "input/InputHost.h"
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
    if (InputHost *window = phoneWindowHost()) {
        if (QWidget *expand = window->toolbarWidget(QStringLiteral("actionExpandRode")))
            anchor = expand;
    }
    showTipBeside(centreOf(anchor));
}
