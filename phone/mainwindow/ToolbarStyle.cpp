#include "mainwindow/ToolbarStyle.h"

ToolbarStyle::ToolbarStyle()
    : QProxyStyle()
{
}

int ToolbarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The buttons are as wide as the bar: a frame or item margin would push
    // them, and their labels, past the window's edge.
    if (metric == QStyle::PM_ToolBarExtensionExtent || metric == QStyle::PM_SmallIconSize
        || metric == QStyle::PM_ToolBarFrameWidth || metric == QStyle::PM_ToolBarItemMargin)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
