/*
 * Advances an angle on each tick of its own timer and repaints the picture at that angle. Stopping
 * keeps the angle, so the next start goes on from there.
 */
#include "widgets/RotateAnimLabel.h"

#include <QPainter>
#include <QTimerEvent>

RotateAnimLabel::RotateAnimLabel(QString path, QWidget *parent)
    : RotateAnimLabel(QPixmap(path), parent)
{
}

RotateAnimLabel::RotateAnimLabel(QPixmap pixmap, QWidget *parent)
    : QLabel(parent)
    , m_pixmap(pixmap)
{
    setMinimumSize(m_pixmap.size());
}

void RotateAnimLabel::startAnimation(int ms)
{
    // A second start is ignored, and the running timer keeps its first interval.
    if (m_timerId == 0)
        m_timerId = startTimer(ms, Qt::CoarseTimer);
}

void RotateAnimLabel::stopAnimation()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void RotateAnimLabel::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QLabel::timerEvent(event);
        return;
    }
    m_angle += m_step;
    update();
}

void RotateAnimLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    QPixmap picture = m_pixmap;
    // Scaled to the label's height; the width follows from the picture's proportions.
    if (size() != picture.size() && !picture.isNull())
        picture = picture.scaledToHeight(height(), Qt::SmoothTransformation);
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    // Rotation works about the origin, so the centre is moved there and back.
    painter.translate(centre);
    painter.rotate(m_angle);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, picture);
}
