/*
 * Cuts the source into a three by three grid along the four margins and draws each piece into a
 * new pixmap of the requested size. Right and bottom pieces are measured from the far side of each
 * image: with left 10, right 20, a source 40 wide and a result 100 wide, the middle column grows
 * from 10 pixels to 70 and the right column moves from x 20 to x 80.
 */
#include "util/PixmapStretch.h"

#include <QPainter>

QPixmap stretchPixmap(int left, int top, int right, int bottom, const QPixmap &source, const QSize &size)
{
    QPixmap result(size);
    // An empty size gives a null pixmap, which a painter cannot draw on.
    if (result.isNull())
        return result;
    // A new pixmap's contents are undefined, and translucent source pixels would blend with them.
    result.fill(Qt::transparent);
    const int sw = source.width();
    const int sh = source.height();
    const int w = size.width();
    const int h = size.height();
    QPainter painter(&result);
    // Corners.
    painter.drawPixmap(QRect(0, 0, left, top), source, QRect(0, 0, left, top));
    painter.drawPixmap(QRect(w - right, 0, right, top), source, QRect(sw - right, 0, right, top));
    painter.drawPixmap(QRect(0, h - bottom, left, bottom), source, QRect(0, sh - bottom, left, bottom));
    painter.drawPixmap(QRect(w - right, h - bottom, right, bottom), source,
                       QRect(sw - right, sh - bottom, right, bottom));
    // Edges.
    painter.drawPixmap(QRect(left, 0, w - left - right, top), source, QRect(left, 0, sw - left - right, top));
    painter.drawPixmap(QRect(left, h - bottom, w - left - right, bottom), source,
                       QRect(left, sh - bottom, sw - left - right, bottom));
    painter.drawPixmap(QRect(0, top, left, h - top - bottom), source, QRect(0, top, left, sh - top - bottom));
    painter.drawPixmap(QRect(w - right, top, right, h - top - bottom), source,
                       QRect(sw - right, top, right, sh - top - bottom));
    // Centre.
    painter.drawPixmap(QRect(left, top, w - left - right, h - top - bottom), source,
                       QRect(left, top, sw - left - right, sh - top - bottom));
    return result;
}
