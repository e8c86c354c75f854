#include "mainwindow/ToolbarStyle.h"

ToolbarStyle::ToolbarStyle()
    : QProxyStyle()
{
}

int ToolbarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == QStyle::PM_ToolBarExtensionExtent || metric == QStyle::PM_SmallIconSize)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
