/*
 * Puts a picture in place of the style's own sort arrow. The base style draws every element first,
 * with its arrow primitive swallowed on the way, and a sorted section's label then gets the
 * picture on top.
 */
#include "widgets/headerProxy.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOptionHeader>

// A null base style makes QProxyStyle fall back on the application's default style.
headerProxy::headerProxy()
    : QProxyStyle(static_cast<QStyle *>(nullptr))
{
}

void headerProxy::setArrowImage(QString up, QString down)
{
    m_upImage = up;
    m_downImage = down;
}

void headerProxy::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    if (element == PE_IndicatorHeaderArrow)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void headerProxy::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_HeaderLabel)
        return;
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (!header)
        return;
    // The pictures are crossed over against Qt's indicator names on purpose.
    QString path;
    if (header->sortIndicator == QStyleOptionHeader::SortUp)
        path = m_downImage;
    else if (header->sortIndicator == QStyleOptionHeader::SortDown)
        path = m_upImage;
    else
        return;
    const QPixmap picture(adjusteResourcePath(path));
    if (picture.isNull())
        return;
    const QRect &section = header->rect;
    int x = int(section.left() + header->fontMetrics.horizontalAdvance(header->text) + 2 * gScale);
    // Keeps a long label from pushing the picture out. QRect::right() is left + width - 1, hence
    // the + 1: a 100 wide section at 0, scale 1 and a 10 wide picture give x 85 at most.
    x = qMin(x, int(section.right() + 1 - 5 * gScale - picture.width()));
    const int y = section.top() + (section.height() - picture.height()) / 2;
    painter->drawPixmap(x, y, picture);
}
