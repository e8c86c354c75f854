/*
 * Answers the small-icon metric with 35 times gScale, rounded (53 at scale 1.5), and passes other
 * metrics on.
 */
#include "widgets/ResizeMenuIconStyle.h"

#include "config/DevodGlobals.h"

ResizeMenuIconStyle::ResizeMenuIconStyle(QStyle *style)
    : NoFocusFrameStyle(style)
{
}

int ResizeMenuIconStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_SmallIconSize)
        return qRound(35 * gScale);
    return NoFocusFrameStyle::pixelMetric(metric, option, widget);
}
