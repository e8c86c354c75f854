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

qint64 windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto property = reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(property.get()));
}

// The window a program made, found from the top-level window that holds it:
// that window itself, or under a window manager's frame the window inside it
// that carries WM_STATE (the manager sets it on every window it manages).
// 0 when there is none (a menu, a window manager's own window).
xcb_window_t managedWindowIn(xcb_connection_t *connection, xcb_window_t top, xcb_atom_t wmState)
{
    if (wmState == XCB_ATOM_NONE)
        return 0;
    QVector<xcb_window_t> level{top};
    for (int depth = 0; !level.isEmpty(); ++depth) {
        // One round trip per level: the requests go out before any answer is read.
        QVector<xcb_get_property_cookie_t> states;
        states.reserve(level.size());
        for (xcb_window_t window : qAsConst(level))
            states << xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
        xcb_window_t found = 0;
        for (int i = 0; i < level.size(); ++i) {
            const auto state = reply(xcb_get_property_reply(connection, states.at(i), nullptr));
            if (!found && state && state->type != XCB_ATOM_NONE)
                found = level.at(i);
        }
        if (found || depth == kFrameDepth)
            return found;
        QVector<xcb_query_tree_cookie_t> trees;
        trees.reserve(level.size());
        for (xcb_window_t window : qAsConst(level))
            trees << xcb_query_tree(connection, window);
        QVector<xcb_window_t> next;
        for (const xcb_query_tree_cookie_t &cookie : qAsConst(trees)) {
            const auto tree = reply(xcb_query_tree_reply(connection, cookie, nullptr));
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            // The stack inside a frame lists its top last, as the root's does.
            for (int i = count - 1; i >= 0 && next.size() < kMaxFrameWindows; --i)
                next << children[i];
        }
        level = next;
    }
    return 0;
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
    const auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const qint64 ownPid = QCoreApplication::applicationPid();
    // The tree lists the bottom of the stack first.
    for (int i = count - 1; i >= 0; --i) {
        const xcb_window_t window = children[i];
        const auto attributes = reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        const auto geometry = reply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (!attributes || !geometry || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        StackedWindow stacked;
        stacked.id = window;
        stacked.visible = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        stacked.rect = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        // A hidden window covers nothing: its frame is not searched.
        const xcb_window_t managed = stacked.visible ? managedWindowIn(m_connection, window, m_wmStateAtom) : 0;
        if (managed != 0 && managed != window)
            stacked.clientId = managed;
        if (m_pidAtom) {
            stacked.pid = windowPid(m_connection, managed != 0 ? managed : window, m_pidAtom);
            if (stacked.pid == 0 && managed == 0) {
                // A frame whose window carries no WM_STATE: the first child that names its process.
                const auto inner = reply(
                    xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
                const int innerCount = inner ? xcb_query_tree_children_length(inner.get()) : 0;
                for (int j = 0; j < innerCount && stacked.pid == 0; ++j)
                    stacked.pid = windowPid(m_connection, xcb_query_tree_children(inner.get())[j], m_pidAtom);
            }
        }
        stacked.ownProcess = stacked.pid == ownPid;
        windows << stacked;
    }
    return windows;
}
