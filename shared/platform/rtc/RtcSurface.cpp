/*
 * The newest frame is pulled from a callback into m_frame and drawn only when the target widget
 * gets a paint event, which the event filter intercepts. Other threads reach takeFrame() and
 * repaint() through two posted event types that event() handles on the GUI thread. m_turned caches
 * the frame at the angle in m_turnedBy.
 */
#include "RtcSurface.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QTransform>

namespace {
const QEvent::Type kTakeFrame = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kRepaint = QEvent::Type(QEvent::registerEventType());
} // namespace

RtcSurface::RtcSurface(FrameSource frames, RotationSource rotation)
    : m_frames(std::move(frames))
    , m_rotation(std::move(rotation))
{
}

void RtcSurface::setTarget(QWidget *target)
{
    if (m_target == target)
        return;
    if (m_target) {
        m_target->removeEventFilter(this);
        m_target->update();
    }
    m_target = target;
    if (m_target) {
        m_target->installEventFilter(this);
        m_target->update();
    }
}

void RtcSurface::takeFrame()
{
    QImage frame;
    // With no frame waiting the last picture stays, so a surplus notice changes nothing.
    if (!m_frames(&frame))
        return;
    m_frame = frame;
    // Marks the turned copy as stale, so the next paint rebuilds it even when the angle is
    // unchanged.
    m_turnedBy = -1;
    repaint();
}

void RtcSurface::clear()
{
    m_frame = QImage();
    m_turned = QImage();
    m_turnedBy = -1;
    repaint();
}

void RtcSurface::repaint()
{
    if (m_target)
        m_target->update();
}

void RtcSurface::postTakeFrame()
{
    // The event queue takes ownership of the event and deletes it.
    QCoreApplication::postEvent(this, new QEvent(kTakeFrame));
}

void RtcSurface::postRepaint()
{
    QCoreApplication::postEvent(this, new QEvent(kRepaint));
}

bool RtcSurface::event(QEvent *event)
{
    if (event->type() == kTakeFrame) {
        takeFrame();
        return true;
    }
    if (event->type() == kRepaint) {
        repaint();
        return true;
    }
    return QObject::event(event);
}

bool RtcSurface::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && event->type() == QEvent::Paint) {
        paint();
        return true;
    }
    return false;
}

void RtcSurface::paint()
{
    QPainter painter(m_target);
    const QRect area = m_target->rect();
    if (m_frame.isNull()) {
        painter.fillRect(area, Qt::black);
        return;
    }
    const int rotation = m_rotation();
    if (m_turnedBy != rotation) {
        // Positive angles turn clockwise on screen: at 90 a 640x480 frame becomes 480x640.
        m_turned = rotation == 0 ? m_frame : m_frame.transformed(QTransform().rotate(rotation));
        m_turnedBy = rotation;
    }
    // The window keeps the widget at the picture's proportions.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, m_turned);
}
