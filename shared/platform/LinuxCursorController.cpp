/*
 * Holds the pointer inside a rectangle by looking at its position and warping it back. confine()
 * arms two triggers, an application event filter and a timer; both lead to clamp(), which reads
 * position() and calls warp() when needed, until release() disarms them. position() and warp()
 * share one lazily opened X connection and fall back to QCursor without it.
 */
#include "platform/LinuxCursorController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>

#include <X11/Xlib.h>

namespace {
constexpr int kPollMs = 15;
}

LinuxCursorController::LinuxCursorController() = default;

LinuxCursorController::~LinuxCursorController()
{
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

// Opened on first use; null without an X server (offscreen tests), where the
// GUI thread's QCursor serves.
void *LinuxCursorController::display() const
{
    if (!m_displayTried) {
        m_displayTried = true;
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            m_display = XOpenDisplay(nullptr);
    }
    return m_display;
}

QPoint LinuxCursorController::position() const
{
    // Covers the lazy open in display() as well as the Xlib calls. clamp() must not hold it, since
    // position() and warp() each lock it.
    QMutexLocker lock(&m_displayMutex);
    auto *dpy = static_cast<Display *>(display());
    if (!dpy)
        return QCursor::pos();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return QCursor::pos();
    return QPoint(rootX, rootY);
}

void LinuxCursorController::warp(const QPoint &global)
{
    noteWarp(global);
    QMutexLocker lock(&m_displayMutex);
    auto *dpy = static_cast<Display *>(display());
    if (!dpy) {
        QCursor::setPos(global);
        return;
    }
    XWarpPointer(dpy, 0, DefaultRootWindow(dpy), 0, 0, 0, 0, global.x(), global.y());
    // Xlib only queues the warp; without the flush it could wait for a later call on this
    // connection.
    XFlush(dpy);
}

void LinuxCursorController::confine(const QRect &area)
{
    m_area = area.normalized();
    // A second confine() only replaces the area, as the filter and timer are already in place.
    if (!m_active && QCoreApplication::instance()) {
        m_active = true;
        QCoreApplication::instance()->installEventFilter(this);
        if (!m_poll) {
            m_poll = new QTimer(this);
            m_poll->setInterval(kPollMs);
            QObject::connect(m_poll, &QTimer::timeout, this, [this] { clamp(); });
        }
        m_poll->start();
    }
    clamp();
}

void LinuxCursorController::release()
{
    if (!m_active)
        return;
    m_active = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_poll)
        m_poll->stop();
}

bool LinuxCursorController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        clamp();
    return QObject::eventFilter(watched, event);
}

void LinuxCursorController::clamp()
{
    if (!m_active || m_area.isEmpty())
        return;
    const QPoint at = position();
    // right() and bottom() are the last points inside: with a 100 by 50 area at (0, 0), a pointer
    // at (120, 20) goes to (99, 20).
    const QPoint inside(qBound(m_area.left(), at.x(), m_area.right()), qBound(m_area.top(), at.y(), m_area.bottom()));
    if (inside != at)
        warp(inside);
}
