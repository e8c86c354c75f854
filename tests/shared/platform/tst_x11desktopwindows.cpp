#include "platform/X11DesktopWindows.h"
#include "ScopedEnvironment.h"
#include "TestWaits.h"
#include "XvfbDisplay.h"

#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The desktop's windows as a window manager that frames them stacks them: the
// stack is made of frames, and each names the program's window inside it, the
// one the console compares with its own.
class TestX11DesktopWindows : public QObject
{
    Q_OBJECT
private slots:
    void framesNameTheProgramsWindows();
    void openboxFramesNameTheProgramsWindows();
};

namespace {
// A client of the private X server that makes windows as a program and, when
// asked, frames them as a window manager would.
class FramingClient
{
public:
    explicit FramingClient(const QString &display)
    {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_wmState = atom("WM_STATE");
        m_pid = atom("_NET_WM_PID");
    }
    ~FramingClient() { xcb_disconnect(m_connection); }
    FramingClient(const FramingClient &) = delete;
    FramingClient &operator=(const FramingClient &) = delete;

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    // A mapped window; override-redirect ones are left alone by a window manager.
    xcb_window_t window(xcb_window_t parent, const QRect &rect, bool overrideRedirect = false)
    {
        const xcb_window_t id = xcb_generate_id(m_connection);
        const uint32_t values[] = {overrideRedirect ? 1u : 0u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, parent ? parent : m_root, int16_t(rect.x()),
                          int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, values);
        return id;
    }
    void map(xcb_window_t window) { xcb_map_window(m_connection, window); }
    void setPid(xcb_window_t window, quint32 pid)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_pid, XCB_ATOM_CARDINAL, 32, 1, &pid);
    }
    // What a window manager puts on a window it manages (NormalState).
    void setManaged(xcb_window_t window)
    {
        const quint32 state[] = {1, 0};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, m_wmState, m_wmState, 32, 2, state);
    }
    xcb_window_t parentOf(xcb_window_t window)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        const xcb_window_t parent = tree ? tree->parent : 0;
        std::free(tree);
        return parent;
    }
    xcb_window_t root() const { return m_root; }
    // Every request so far has been carried out.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t id = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return id;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
};

int stackPlaceOf(const QList<StackedWindow> &stack, quintptr id)
{
    for (int i = 0; i < stack.size(); ++i) {
        if (stack.at(i).id == id)
            return i;
    }
    return -1;
}

const StackedWindow *stackedWith(const QList<StackedWindow> &stack, quintptr id)
{
    const int place = stackPlaceOf(stack, id);
    return place < 0 ? nullptr : &stack.at(place);
}
} // namespace

void TestX11DesktopWindows::framesNameTheProgramsWindows()
{
    if (!XvfbDisplay::serverInstalled())
        QSKIP("Xvfb is not installed");
    XvfbDisplay display(QSize(800, 600));
    QVERIFY2(display.isRunning(), qPrintable(display.errorString()));
    ScopedEnvironment environment;
    environment.set("DISPLAY", display.displayName().toLocal8Bit());
    FramingClient x(display.displayName());
    QVERIFY(x.isConnected());

    // Bottom up: a frame with its title bar and the program's window, a frame
    // that wraps its program's window once more, a menu of no frame, and a
    // hidden frame.
    const xcb_window_t frameA = x.window(0, QRect(10, 10, 400, 320));
    const xcb_window_t titleA = x.window(frameA, QRect(0, 0, 400, 20));
    const xcb_window_t clientA = x.window(frameA, QRect(0, 20, 400, 300));
    x.setManaged(clientA);
    x.setPid(clientA, 4242);
    const xcb_window_t frameB = x.window(0, QRect(300, 100, 300, 300));
    const xcb_window_t wrapperB = x.window(frameB, QRect(2, 22, 296, 276));
    const xcb_window_t clientB = x.window(wrapperB, QRect(0, 0, 296, 276));
    x.setManaged(clientB);
    x.setPid(clientB, 4343);
    const xcb_window_t menu = x.window(0, QRect(50, 50, 100, 80), true);
    x.setPid(menu, 4444);
    const xcb_window_t hiddenFrame = x.window(0, QRect(0, 0, 100, 100));
    const xcb_window_t hiddenClient = x.window(hiddenFrame, QRect(0, 0, 100, 100));
    x.setManaged(hiddenClient);
    for (xcb_window_t window : {titleA, clientA, frameA, clientB, wrapperB, frameB, menu, hiddenClient})
        x.map(window);
    x.sync();

    X11DesktopWindows desktop;
    const QList<StackedWindow> stack = desktop.topLevelWindows();
    const StackedWindow *a = stackedWith(stack, frameA);
    const StackedWindow *b = stackedWith(stack, frameB);
    const StackedWindow *m = stackedWith(stack, menu);
    const StackedWindow *h = stackedWith(stack, hiddenFrame);
    QVERIFY(a && b && m && h);
    // Top first: the frames as they stack, not the programs' windows.
    QVERIFY(stackPlaceOf(stack, hiddenFrame) < stackPlaceOf(stack, menu)
            && stackPlaceOf(stack, menu) < stackPlaceOf(stack, frameB)
            && stackPlaceOf(stack, frameB) < stackPlaceOf(stack, frameA));
    QCOMPARE(a->clientId, quintptr(clientA));
    QCOMPARE(a->pid, qint64(4242));
    QCOMPARE(a->rect, QRect(10, 10, 400, 320));
    QVERIFY(a->visible);
    QVERIFY(a->holds(clientA) && a->holds(frameA) && !a->holds(titleA) && !a->holds(0));
    QCOMPARE(b->clientId, quintptr(clientB));
    QCOMPARE(b->pid, qint64(4343));
    QCOMPARE(m->clientId, quintptr(0));
    QCOMPARE(m->pid, qint64(4444));
    QVERIFY(m->holds(menu));
    QVERIFY(!h->visible);
    for (const StackedWindow &window : stack)
        QVERIFY(!window.holds(clientA) || window.id == frameA);
}

// The same with a window manager doing the framing.
void TestX11DesktopWindows::openboxFramesNameTheProgramsWindows()
{
    if (!XvfbDisplay::serverInstalled())
        QSKIP("Xvfb is not installed");
    if (!XvfbDisplay::toolInstalled(QStringLiteral("openbox")) || !XvfbDisplay::toolInstalled(QStringLiteral("xdotool")))
        QSKIP("openbox or xdotool is not installed");
    XvfbDisplay display(QSize(800, 600));
    QVERIFY2(display.isRunning(), qPrintable(display.errorString()));
    ScopedEnvironment environment;
    environment.set("DISPLAY", display.displayName().toLocal8Bit());
    FramingClient x(display.displayName());
    QVERIFY(x.isConnected());
    QVERIFY2(display.startWindowManager(), qPrintable(display.errorString()));

    // A program's window, framed by the manager.
    xcb_window_t program = 0;
    xcb_window_t frame = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (!program) {
                program = x.window(0, QRect(40, 40, 300, 200));
                x.setPid(program, 4545);
                x.map(program);
            }
            x.sync();
            frame = x.parentOf(program);
            return frame != 0 && frame != x.root();
        }(),
        TestWaits::programShown);
    // The manager maps its frame and marks the window as managed a moment later.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            X11DesktopWindows desktop;
            const QList<StackedWindow> stack = desktop.topLevelWindows();
            const StackedWindow *framed = stackedWith(stack, frame);
            return framed && framed->visible && framed->clientId == program && framed->pid == 4545;
        }(),
        TestWaits::programShown);
    X11DesktopWindows desktop;
    for (const StackedWindow &window : desktop.topLevelWindows())
        QVERIFY(window.id != program);
}

QTEST_MAIN(TestX11DesktopWindows)
#include "tst_x11desktopwindows.moc"
