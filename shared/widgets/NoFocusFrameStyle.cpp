/*
 * Drops the focus-rectangle primitive and hands the other primitives to the proxied style with
 * their arguments unchanged.
 */
#include "widgets/NoFocusFrameStyle.h"

NoFocusFrameStyle::NoFocusFrameStyle(QStyle *style)
    : QProxyStyle(style)
{
}

void NoFocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (element == PE_FrameFocusRect)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
