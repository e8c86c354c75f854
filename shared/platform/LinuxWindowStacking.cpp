/*
 * Keeps windows above others through Qt's flags and raise calls, and finds where a window really
 * is by asking the X server. Both setTopMost and bringToFront end by lifting the window's visible
 * dialogs again. The position query opens its own connection on first use and keeps it, with the
 * root window, for later calls; the mutex guards both. Whenever the server cannot be asked, the
 * base class's position is returned.
 */
#include "platform/LinuxWindowStacking.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// A window manager keeps a window's own dialogs above it; without one, the
// window lifted or made anew would cover them, so they are lifted after it.
void raiseOwnedWindows(QWidget *window)
{
    const QList<QWidget *> owned = window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : owned) {
        if (!child->isWindow() || !child->isVisible() || child->windowType() == Qt::Popup)
            continue;
        child->raise();
        // The child goes up before its own dialogs, so each level ends above its owner.
        raiseOwnedWindows(child);
    }
}
} // namespace

LinuxWindowStacking::LinuxWindowStacking() = default;

LinuxWindowStacking::~LinuxWindowStacking()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QPoint LinuxWindowStacking::shownPosition(const QWidget *window) const
{
    const QPoint known = WindowStacking::shownPosition(window);
    // winId() would create a native window where none exists yet, and only on the xcb platform is
    // its value an X window id.
    if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return known;
    QMutexLocker lock(&m_mutex);
    // An xcb connection never recovers from an error, so a broken one is dropped and made anew
    // below.
    if (m_connection && xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    if (!m_connection) {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns an object even when it fails, and that object must be disconnected
        // too.
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return known;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
    }
    // The window's own corner (0, 0) is translated into root coordinates. With a ratio of 1.5, a
    // reply of (300, 150) becomes (200, 100). The reply is allocated with malloc, hence std::free.
    const auto translated = std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)>(
        xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, xcb_window_t(window->winId()), m_root, 0, 0),
            nullptr),
        &std::free);
    if (!translated)
        return known;
    // The server counts in device pixels.
    return QPoint(translated->dst_x, translated->dst_y) / window->devicePixelRatioF();
}

bool LinuxWindowStacking::isTopMost(const QWidget *window) const
{
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void LinuxWindowStacking::setTopMost(QWidget *window, bool topMost)
{
    if (!window || isTopMost(window) == topMost)
        return;
    // Both values have to be read before the flag changes, since they are put back afterwards.
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    // Changing a window hint recreates the native window, which hides it.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    window->setGeometry(geometry);
    if (visible) {
        window->show();
        raiseOwnedWindows(window);
    }
}

void LinuxWindowStacking::bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    raiseOwnedWindows(window);
    window->activateWindow();
}
