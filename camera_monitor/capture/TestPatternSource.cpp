/*
 * Paints a moving picture and presents it to a video surface on a timer, standing in for a camera.
 * start() opens the surface, then each tick draws the picture for the time elapsed since then. The
 * state follows start() and stop() and is signalled only when it changes.
 */
#include "capture/TestPatternSource.h"

#include <QAbstractVideoSurface>
#include <QLinearGradient>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>

namespace {
constexpr int kSunCrossingMs = 8000;
constexpr int kMarkSide = 96;
} // namespace

TestPatternSource::TestPatternSource()
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &TestPatternSource::presentNext);
}

QImage TestPatternSource::picture(qint64 elapsedMs)
{
    // QImage leaves its pixels uninitialised; the sky (rows 0 to 359) and the ground (360 to 719)
    // together cover them all.
    QImage image(Width, Height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, Height / 2);
    sky.setColorAt(0, QColor(40, 110, 220));
    sky.setColorAt(1, QColor(170, 210, 250));
    painter.fillRect(0, 0, Width, Height / 2, sky);
    painter.fillRect(0, Height / 2, Width, Height - Height / 2, QColor(60, 150, 70));
    // Runs from -80 at 0 ms over 640 at 4000 ms to 1359 at 7999 ms; with a radius of 70 the sun is
    // out of the picture at both ends, so its jump back is not seen.
    const int sunX = int((elapsedMs % kSunCrossingMs) * (Width + 160) / kSunCrossingMs) - 80;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 220, 40));
    painter.drawEllipse(QPoint(sunX, Height / 4), 70, 70);
    // The middle square begins at (1280 - 720) / 2 = 280.
    painter.fillRect((Width - Height) / 2, 0, kMarkSide, kMarkSide, QColor(220, 30, 30));
    return image;
}

void TestPatternSource::start(QAbstractVideoSurface *surface)
{
    m_surface = surface;
    const QVideoSurfaceFormat format(QSize(Width, Height), QVideoFrame::Format_ARGB32);
    // A surface that refuses the format gets no pictures, as a camera's would.
    const bool accepted = surface && surface->start(format);
    m_clock.start();
    setState(QCamera::ActiveState);
    if (accepted) {
        presentNext();
        m_timer.start();
    } else {
        emit errorOccurred(QCamera::CameraError, QStringLiteral("the video surface refused the picture format"));
    }
}

void TestPatternSource::stop()
{
    m_timer.stop();
    if (m_surface && m_surface->isActive())
        m_surface->stop();
    setState(QCamera::LoadedState);
}

void TestPatternSource::presentNext()
{
    // The surface may have been deleted (the QPointer is null then) or stopped by its owner
    // between two ticks.
    if (!m_surface || !m_surface->isActive())
        return;
    m_surface->present(QVideoFrame(picture(m_clock.elapsed())));
}

void TestPatternSource::setState(QCamera::State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}
