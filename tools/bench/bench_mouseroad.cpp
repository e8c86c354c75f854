// Plays shooting mode on the phone window with relative mouse moves from the
// system-mouse thread and measures the time until each move's "MULTI2" line
// has reached a loopback phone agent, next to a plain loopback round trip
// measured in the same run. With $DISPLAY set it also measures the XInput2
// road: an XTest relative motion on that display to the line.
// The move road runs twice, in alternating blocks: with every line through
// the input service's thread (before) and with lines written from the GUI
// thread while that thread is idle (after).
// Prints p50/p99 in microseconds, and each hop of the road from the reading
// thread's take (GUI thread's pick-up, socket write, agent's read). With
// --load N, N busy threads run beside the whole run, the floor included.
// Usage: bench_mouseroad [--load N] [moves]
#include "BenchFigures.h"
#include "BenchPhoneWindow.h"
#include "RoadHops.h"

#include "platform/ThreadLatency.h"

#include "input/DiMouseThread.h"
#include "input/ShotTouchMgr.h"
#include "platform/X11RelativeMouseSource.h"
#include "video/RenderWidget.h"

#include "FakeCursorController.h"
#include "FakeRelativeMouseSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <vector>

namespace {
void report(const char *what, const std::vector<double> &micros)
{
    const double over = double(std::count_if(micros.begin(), micros.end(), [](double us) { return us > 1000; }));
    std::printf("%-36s n=%zu p50=%.1f us p99=%.1f us max=%.1f us, >1 ms %.1f %%\n", what, micros.size(),
                BenchFigures::percentile(micros, 0.50), BenchFigures::percentile(micros, 0.99),
                BenchFigures::percentile(micros, 1.0), micros.empty() ? 0.0 : 100.0 * over / double(micros.size()));
}

// XTest through the system's library, loaded when there is a display.
class XTestMotion
{
public:
    XTestMotion()
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(m_x11, "XOpenDisplay"));
        m_flush = reinterpret_cast<int (*)(void *)>(dlsym(m_x11, "XFlush"));
        m_motion = reinterpret_cast<int (*)(void *, int, int, unsigned long)>(
            dlsym(m_xtst, "XTestFakeRelativeMotionEvent"));
        m_root = reinterpret_cast<unsigned long (*)(void *)>(dlsym(m_x11, "XDefaultRootWindow"));
        m_warp = reinterpret_cast<int (*)(void *, unsigned long, unsigned long, int, int, unsigned, unsigned, int, int)>(
            dlsym(m_x11, "XWarpPointer"));
        if (open && m_flush && m_motion && m_root && m_warp)
            m_display = open(nullptr);
    }
    bool isAvailable() const { return m_display != nullptr; }
    void place(const QPoint &at)
    {
        m_warp(m_display, 0, m_root(m_display), 0, 0, 0, 0, at.x(), at.y());
        m_flush(m_display);
    }
    void move(int dx, int dy)
    {
        m_motion(m_display, dx, dy, 0);
        m_flush(m_display);
    }

private:
    void *m_x11 = nullptr;
    void *m_xtst = nullptr;
    void *m_display = nullptr;
    int (*m_flush)(void *) = nullptr;
    int (*m_motion)(void *, int, int, unsigned long) = nullptr;
    unsigned long (*m_root)(void *) = nullptr;
    int (*m_warp)(void *, unsigned long, unsigned long, int, int, unsigned, unsigned, int, int) = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool xDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int load = BenchFigures::takeLoadOption(&argc, argv);
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;

    // Started first: threads made later inherit the short slices below.
    BenchFigures::CpuLoad busy(load);
    // As the window's startup does for its GUI thread.
    ThreadLatency::preferShortSlices();
    FakeCursorController cursor;
    BenchPhoneWindow phone;
    if (!phone.ready("bench_mouseroad"))
        return 1;
    MainWindow &window = phone.window;
    FakePhoneAgent &agent = phone.agent;

    // Shooting mode on raw movement, as a configured scheme has it.
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    shot->clear();
    shot->setAimKey(Qt::Key_Q, window.renderWidget()->mapTo(&window, QPoint(100, 300)), 1, 1);
    shot->setMouseMoveMode(true);
    if (!shot->keyPress(Qt::Key_Q, false) || !shot->isShotMode()) {
        std::fprintf(stderr, "bench_mouseroad: shooting mode did not start\n");
        return 1;
    }
    const QPoint centre = cursor.position();
    BenchFigures::printLoad(load);

    FakeRelativeMouseSource source;
    {
        DiMouseThread thread(&source);
        thread.setOverlayCorner(window.overlayGlobalTopLeft());
        thread.setInputReady(true);
        thread.start();
        source.emitMove(centre, 1, 0); // the baseline
        QTest::qWait(50);
        // Back and forth, so the view finger never leaves the picture.
        int step = 0;
        RoadHops::PickUp pickUp(shot);
        std::vector<RoadHops::Sample> roads[2];
        for (int block = 0; block < 8; ++block) {
            gVInputService->setWritesFromCaller(block % 2 == 1);
            const std::vector<RoadHops::Sample> part = RoadHops::measure(
                agent, pickUp, moves / 8, [&](int) { source.emitMove(centre, step++ % 2 ? -10 : 10, 0); },
                [&] { return source.lastTakenNs.load(); });
            roads[block % 2].insert(roads[block % 2].end(), part.begin(), part.end());
        }
        gVInputService->setWritesFromCaller(true);
        RoadHops::print("mouse move -> agent, queued", roads[0]);
        RoadHops::print("mouse move -> agent", roads[1]);
        const std::vector<double> road = RoadHops::roadMicros(roads[1]);
        thread.stop();
        const double p99 = BenchFigures::percentile(road, 0.99);
        std::printf("target p99 < 1000 us: %s (%.1f us)\n", p99 < 1000 ? "met" : "missed", p99);
    }

    if (xDisplay) {
        XTestMotion xtest;
        X11RelativeMouseSource x11;
        DiMouseThread thread(&x11);
        // The real pointer stands where the shooter put the fake one.
        const QPoint pointer(300, 200);
        thread.setOverlayCorner(pointer - (centre - window.overlayGlobalTopLeft()));
        thread.setInputReady(true);
        thread.start();
        if (xtest.isAvailable()) {
            xtest.place(pointer);
            xtest.move(1, 0);
            QTest::qWait(100);
            RoadHops::PickUp pickUp(shot);
            qint64 movedAt = 0;
            const std::vector<RoadHops::Sample> road = RoadHops::measure(
                agent, pickUp, moves / 4,
                [&](int i) {
                    movedAt = BenchFigures::steadyNs();
                    xtest.move(i % 2 ? -10 : 10, 0);
                },
                [&] { return movedAt; });
            RoadHops::print("XTest motion -> agent (from the motion)", road);
        } else {
            std::printf("XTest motion -> agent: libXtst is not available\n");
        }
        thread.stop();
    }
    report("loopback round trip", BenchFigures::loopbackRoundTrips(moves));

    shot->clear();
    return 0;
}
