#include "platform/X11DesktopWindows.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QVector>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// How deep a window manager may nest a program's window in its frame (most
// put it straight inside; some wrap it once or twice more).
constexpr int kFrameDepth = 3;
// A frame's parts are a few dozen windows; a top-level window with far more
// below it is no frame worth searching through.
constexpr int kMaxFrameWindows = 256;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto atom = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return atom ? atom->atom : XCB_ATOM_NONE;
}

qint64 pidOf(xcb_get_property_reply_t *property)
{
    if (!property || property->format != 32 || xcb_get_property_value_length(property) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(property));
}

// The pids of the windows, asked all at once: 0 where none is named.
QVector<qint64> windowPids(xcb_connection_t *connection, const QVector<xcb_window_t> &windows,
                           xcb_atom_t pidAtom)
{
    QVector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t window : windows)
        cookies << xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    QVector<qint64> pids;
    pids.reserve(windows.size());
    for (const xcb_get_property_cookie_t &cookie : qAsConst(cookies))
        pids << pidOf(reply(xcb_get_property_reply(connection, cookie, nullptr)).get());
    return pids;
}

// For each top-level window, the window a program made inside it: that window
// itself, or under a window manager's frame the window inside it that carries
// WM_STATE (the manager sets it on every window it manages). 0 where there is
// none (a menu, a window manager's own window) or the window is not searched.
// Searched a level at a time for all windows together: two round trips a
// level however many windows the desktop has.
QVector<xcb_window_t> managedWindowsIn(xcb_connection_t *connection, const QVector<xcb_window_t> &tops,
                                       const QVector<bool> &searched, xcb_atom_t wmState)
{
    QVector<xcb_window_t> found(tops.size(), 0);
    if (wmState == XCB_ATOM_NONE)
        return found;
    struct Candidate
    {
        int top;
        xcb_window_t window;
    };
    QVector<Candidate> level;
    for (int i = 0; i < tops.size(); ++i) {
        if (searched.at(i))
            level << Candidate { i, tops.at(i) };
    }
    for (int depth = 0; !level.isEmpty(); ++depth) {
        QVector<xcb_get_property_cookie_t> states;
        states.reserve(level.size());
        for (const Candidate &candidate : qAsConst(level))
            states << xcb_get_property(connection, 0, candidate.window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                       0);
        for (int i = 0; i < level.size(); ++i) {
            const auto state = reply(xcb_get_property_reply(connection, states.at(i), nullptr));
            const int top = level.at(i).top;
            if (!found.at(top) && state && state->type != XCB_ATOM_NONE)
                found[top] = level.at(i).window;
        }
        if (depth == kFrameDepth)
            break;
        QVector<Candidate> open;
        for (const Candidate &candidate : qAsConst(level)) {
            if (!found.at(candidate.top))
                open << candidate;
        }
        QVector<xcb_query_tree_cookie_t> trees;
        trees.reserve(open.size());
        for (const Candidate &candidate : qAsConst(open))
            trees << xcb_query_tree(connection, candidate.window);
        QVector<Candidate> next;
        QVector<int> frameWindows(tops.size(), 0);
        for (int i = 0; i < open.size(); ++i) {
            const auto tree = reply(xcb_query_tree_reply(connection, trees.at(i), nullptr));
            if (!tree)
                continue;
            const int top = open.at(i).top;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            // The stack inside a frame lists its top last, as the root's does.
            for (int c = count - 1; c >= 0 && frameWindows.at(top) < kMaxFrameWindows;
                 --c, ++frameWindows[top])
                next << Candidate { top, children[c] };
        }
        level = next;
    }
    return found;
}
} // namespace

X11DesktopWindows::X11DesktopWindows() = default;

X11DesktopWindows::~X11DesktopWindows()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

QList<StackedWindow> X11DesktopWindows::topLevelWindows() const
{
    QMutexLocker lock(&m_mutex);
    QList<StackedWindow> windows;
    if (m_connection && xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    if (!m_connection) {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return windows;
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return windows;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
        m_pidAtom = internAtom(m_connection, "_NET_WM_PID");
        m_wmStateAtom = internAtom(m_connection, "WM_STATE");
    }
    const auto tree
        = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const qint64 ownPid = QCoreApplication::applicationPid();
    // The tree lists the bottom of the stack first. Every window's questions
    // go out before any answer is read.
    QVector<xcb_window_t> tops;
    tops.reserve(count);
    for (int i = count - 1; i >= 0; --i)
        tops << children[i];
    QVector<xcb_get_window_attributes_cookie_t> attributeCookies;
    QVector<xcb_get_geometry_cookie_t> geometryCookies;
    for (xcb_window_t window : qAsConst(tops)) {
        attributeCookies << xcb_get_window_attributes(m_connection, window);
        geometryCookies << xcb_get_geometry(m_connection, window);
    }
    QVector<xcb_window_t> kept;
    QVector<bool> visible;
    for (int i = 0; i < tops.size(); ++i) {
        const auto attributes
            = reply(xcb_get_window_attributes_reply(m_connection, attributeCookies.at(i), nullptr));
        const auto geometry = reply(xcb_get_geometry_reply(m_connection, geometryCookies.at(i), nullptr));
        if (!attributes || !geometry || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        StackedWindow stacked;
        stacked.id = tops.at(i);
        stacked.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        stacked.rect = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        windows << stacked;
        kept << tops.at(i);
        visible << stacked.visible;
    }
    // A hidden window covers nothing: its frame is not searched.
    const QVector<xcb_window_t> managed = managedWindowsIn(m_connection, kept, visible, m_wmStateAtom);
    QVector<xcb_window_t> named;
    for (int i = 0; i < kept.size(); ++i) {
        if (managed.at(i) != 0 && managed.at(i) != kept.at(i))
            windows[i].clientId = managed.at(i);
        named << (managed.at(i) != 0 ? managed.at(i) : kept.at(i));
    }
    if (m_pidAtom) {
        const QVector<qint64> pids = windowPids(m_connection, named, m_pidAtom);
        for (int i = 0; i < kept.size(); ++i) {
            windows[i].pid = pids.at(i);
            if (windows[i].pid != 0 || managed.at(i) != 0)
                continue;
            // A frame whose window carries no WM_STATE: the first child that names its process.
            const auto inner = reply(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, kept.at(i)), nullptr));
            if (!inner)
                continue;
            const xcb_window_t *first = xcb_query_tree_children(inner.get());
            const QVector<qint64> innerPids = windowPids(
                m_connection,
                QVector<xcb_window_t>(first, first + xcb_query_tree_children_length(inner.get())), m_pidAtom);
            for (qint64 pid : innerPids) {
                if (pid != 0) {
                    windows[i].pid = pid;
                    break;
                }
            }
        }
    }
    for (StackedWindow &stacked : windows)
        stacked.ownProcess = stacked.pid == ownPid;
    return windows;
}
