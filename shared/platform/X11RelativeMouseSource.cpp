/*
 * Reports relative mouse movement taken from an X display connection. open() connects and settles
 * which of two ways waitMove() uses: an m_xiOpcode of 0 or more means XInput2 raw motion, -1 means
 * comparing pointer samples. Both ways sleep in waitReadable(), which also polls a pipe that
 * wake() writes to, so a wait can be ended early from outside. A false result from waitMove()
 * covers timeout, wake-up and failure alike.
 */
#include "platform/X11RelativeMouseSource.h"

#include "platform/CursorController.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// The longest sleep between two pointer samples: with 20 ms left, the waits are about 8, 8 and 4
// ms.
constexpr int kSampleMs = 8;

Display *dpyOf(void *p)
{
    return static_cast<Display *>(p);
}
} // namespace

X11RelativeMouseSource::X11RelativeMouseSource(const QString &displayName, Mode mode)
    : m_displayName(displayName)
    , m_mode(mode)
{
    // Non-blocking, so that draining in waitReadable() ends at an empty pipe instead of hanging.
    // Without a pipe both ends are -1 and open() refuses.
    if (pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wakePipe[0] = m_wakePipe[1] = -1;
}

X11RelativeMouseSource::~X11RelativeMouseSource()
{
    if (m_display)
        XCloseDisplay(dpyOf(m_display));
    for (int fd : m_wakePipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool X11RelativeMouseSource::open()
{
    if (m_display)
        return true;
    if ((m_displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) || m_wakePipe[0] < 0)
        return false;
    const QByteArray name = m_displayName.toLocal8Bit();
    Display *dpy = XOpenDisplay(m_displayName.isEmpty() ? nullptr : name.constData());
    if (!dpy)
        return false;
    m_display = dpy;
    int event = 0, error = 0;
    int major = 2, minor = 0;
    if (m_mode == Mode::Auto && XQueryExtension(dpy, "XInputExtension", &m_xiOpcode, &event, &error)
        && XIQueryVersion(dpy, &major, &minor) == Success) {
        unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
        XISetMask(bits, XI_RawMotion);
        XIEventMask mask;
        mask.deviceid = XIAllMasterDevices;
        mask.mask_len = sizeof(bits);
        mask.mask = bits;
        // X delivers raw events only to selections made on a root window.
        XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
        // Xlib buffers requests; this sends the selection now instead of at some later call.
        XFlush(dpy);
    } else {
        // XQueryExtension may have stored an opcode before the version check failed, so it is put
        // back to -1 to choose sampling.
        m_xiOpcode = -1;
    }
    return true;
}

void X11RelativeMouseSource::wake()
{
    if (m_wakePipe[1] >= 0) {
        const char byte = 1;
        // On a full pipe the write fails, but the bytes already in it wake the waiter just as
        // well, so the result does not matter.
        const ssize_t written = ::write(m_wakePipe[1], &byte, 1);
        Q_UNUSED(written)
    }
}

X11RelativeMouseSource::Wait X11RelativeMouseSource::waitReadable(int timeoutMs, bool watchDisplay)
{
    pollfd fds[2] = {{m_wakePipe[0], POLLIN, 0}, {-1, POLLIN, 0}};
    if (watchDisplay)
        fds[1].fd = ConnectionNumber(dpyOf(m_display));
    int ready = 0;
    do {
        ready = ::poll(fds, watchDisplay ? 2 : 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return Wait::TimedOut;
    // The pipe is looked at before the display, so a wake-up wins when both are ready. Draining it
    // folds several wake() calls into one and keeps the next wait from ending at once.
    if (fds[0].revents) {
        char drain[16];
        while (::read(m_wakePipe[0], drain, sizeof(drain)) > 0) {
        }
        return Wait::Woken;
    }
    return Wait::Readable;
}

bool X11RelativeMouseSource::pointer(QPoint *at) const
{
    Display *dpy = dpyOf(m_display);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    // XQueryPointer gives False when the pointer is on another screen than this root window.
    if (!XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return false;
    *at = QPoint(rootX, rootY);
    return true;
}

bool X11RelativeMouseSource::waitMove(int timeoutMs, RelativeMouseMove *move)
{
    if (!m_display)
        return false;
    return m_xiOpcode >= 0 ? waitRaw(timeoutMs, move) : waitSampled(timeoutMs, move);
}

bool X11RelativeMouseSource::waitRaw(int timeoutMs, RelativeMouseMove *move)
{
    Display *dpy = dpyOf(m_display);
    // Xlib may already have read events into its own queue, for instance during the round trip in
    // pointer(). The socket then shows nothing to poll, so the queue must be checked first.
    if (XPending(dpy) == 0 && waitReadable(timeoutMs, true) != Wait::Readable)
        return false;
    double dx = 0, dy = 0;
    // Everything queued is summed into one move: horizontal steps of 2, 3 and -1 come out as dx 4.
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        XGenericEventCookie *cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(dpy, cookie))
            continue;
        if (cookie->evtype == XI_RawMotion) {
            const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
            const double *value = raw->raw_values;
            for (int axis = 0; axis < raw->valuators.mask_len * 8 && axis < 2; ++axis) {
                // raw_values holds values only for the axes whose bit is set, packed together, so
                // the pointer advances only for those. With axis 1 alone set, the first value
                // belongs to dy.
                if (!XIMaskIsSet(raw->valuators.mask, axis))
                    continue;
                (axis == 0 ? dx : dy) += *value++;
            }
        }
        // Pairs with the successful XGetEventData above; the events skipped by continue have no
        // data to free.
        XFreeEventData(dpy, cookie);
    }
    move->dx = int(std::lround(dx));
    move->dy = int(std::lround(dy));
    if (!pointer(&move->pos))
        return false;
    return true;
}

bool X11RelativeMouseSource::waitSampled(int timeoutMs, RelativeMouseMove *move)
{
    QElapsedTimer clock;
    clock.start();
    CursorController *cursor = CursorController::instance();
    for (;;) {
        QPoint at;
        if (!pointer(&at))
            return false;
        // After one of our warps the pointer is measured from where we put it.
        const quint64 warps = cursor->warpCount();
        if (warps != m_lastWarpCount) {
            m_lastWarpCount = warps;
            m_lastSample = cursor->lastWarp();
            m_haveSample = true;
        }
        // The first sample becomes its own base and gives a zero difference, instead of a jump
        // from (0, 0).
        if (!m_haveSample) {
            m_lastSample = at;
            m_haveSample = true;
        }
        const QPoint delta = at - m_lastSample;
        m_lastSample = at;
        // With a base of (500, 300) and the pointer at (503, 298) the move is dx 3, dy -2.
        if (!delta.isNull()) {
            move->pos = at;
            move->dx = delta.x();
            move->dy = delta.y();
            return true;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        // The display is not watched here, since no motion events were selected; only the pipe can
        // cut the sleep short.
        if (waitReadable(int(qMin<qint64>(left, kSampleMs)), false) == Wait::Woken)
            return false;
    }
}
