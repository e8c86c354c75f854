#include "platform/X11DesktopWindows.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *raw)
{
    return Reply<T>(raw, &std::free);
}

qint64 windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto property = reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(property.get()));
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
        const char name[] = "_NET_WM_PID";
        const auto atom = reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, sizeof(name) - 1, name), nullptr));
        m_pidAtom = atom ? atom->atom : 0;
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
        stacked.pid = m_pidAtom ? windowPid(m_connection, window, m_pidAtom) : 0;
        if (stacked.pid == 0 && m_pidAtom) {
            // A window manager's frame holds the program's window.
            const auto inner = reply(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            const int innerCount = inner ? xcb_query_tree_children_length(inner.get()) : 0;
            for (int j = 0; j < innerCount && stacked.pid == 0; ++j)
                stacked.pid = windowPid(m_connection, xcb_query_tree_children(inner.get())[j], m_pidAtom);
        }
        stacked.ownProcess = stacked.pid == ownPid;
        windows << stacked;
    }
    return windows;
}
