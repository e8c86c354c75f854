/*
 * Paints the band from the shared start and end points at each repaint and draws nothing when
 * bandDrawn rejects them. It keeps no copy of the points, so a moved band shows only after the
 * widget is updated.
 */
#include "preview/FrameSelectWidget.h"

#include "preview/FrameSelectManager.h"
#include "preview/PreviewGeometry.h"

#include <QPainter>

FrameSelectWidget::FrameSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FrameSelectWidget::paintEvent(QPaintEvent *)
{
    const FrameSelectManager *band = FrameSelectManager::getInstance();
    const QPoint start = band->startPos();
    const QPoint end = band->endPos();
    if (!PreviewGeometry::bandDrawn(start, end))
        return;
    QPainter painter(this);
    painter.save();
    painter.setPen(QColor(0, 120, 215, 255));
    // An alpha of 176 out of 255 lets the tiles show through the fill.
    painter.setBrush(QBrush(QColor(170, 204, 238, 176), Qt::SolidPattern));
    const QRect r = PreviewGeometry::bandRect(start, end);
    painter.drawRect(QRect(r.topLeft(), r.bottomRight()));
    painter.restore();
}
