/*
 * Paints a progress ring from one stored value, which setProgress() replaces before it forces a
 * repaint. The circle is sized from the widget's width and gScale; the height is not consulted.
 */
#include "mainwindow/DownloadScreenshotProcessWidget.h"

#include "config/DevodGlobals.h"
#include "config/RodeResourceConfig.h"
#include "util/UiHelpers.h"

#include <QPainter>

DownloadScreenshotProcessWidget::DownloadScreenshotProcessWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DownloadScreenshotProcessWidget::setProgress(int progress)
{
    m_progress = progress;
    repaint();
}

void DownloadScreenshotProcessWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(Qt::transparent, Qt::SolidPattern));
    if (m_progress < 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = getColor(
        RodeResourceConfig::getInstance()->getConfig(QStringLiteral("QssColor"), QStringLiteral("white_color")).toString());
    painter.setPen(colour);
    const int side = int(12 * gScale);
    const int top = int(6 * gScale);
    const int diameter = width() - 2 * side;
    const QRect circle(side, top, diameter, diameter);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. So 90 * 16
    // is twelve o'clock, and a negative span runs clockwise.
    painter.drawArc(circle, 90 * 16, -360 * 16);
    if (m_progress > 0) {
        painter.setBrush(colour);
        // Past 100 the pie is simply full: the size estimate is only an estimate.
        const int percent = qMin(m_progress, 100);
        // Integer division cuts to whole degrees first: 33 gives 11880 / 100 = 118 degrees, a span
        // of -1888.
        painter.drawPie(circle, 90 * 16, -(percent * 360 / 100) * 16);
    }
    painter.restore();
}
