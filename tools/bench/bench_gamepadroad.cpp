// Plays a gamepad on the phone window: button presses and left-stick moves
// from the game-controller thread to the "MULTI2" line at a loopback phone
// agent. The first road starts at the backend's reading (a fake backend that
// wakes the thread on every change); the second at the change of an SDL
// virtual pad, which the thread reads on its next poll. Prints p50/p99 in
// microseconds next to a plain loopback round trip and the poll interval, and
// each hop of the road (reading, GUI thread's pick-up, socket write, agent).
// The button and stick roads run twice, in alternating blocks: with every
// line through the input service's thread (queued) and with lines written
// from the GUI thread while that thread is idle.
// With --load N, N busy threads run beside the whole run, the floor included.
// Usage: bench_gamepadroad [--load N] [presses]
#include "BenchFigures.h"
#include "BenchPhoneWindow.h"
#include "RoadHops.h"

#include "platform/ThreadLatency.h"

#include "input/JoystickMgr.h"
#include "platform/SdlGamepadBackend.h"

#include "FakeGamepadBackend.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
void report(const char *what, const std::vector<double> &micros)
{
    const double over = double(std::count_if(micros.begin(), micros.end(), [](double us) { return us > 1000; }));
    std::printf("%-42s n=%zu p50=%.1f us p99=%.1f us max=%.1f us, >1 ms %.1f %%\n", what, micros.size(),
                BenchFigures::percentile(micros, 0.50), BenchFigures::percentile(micros, 0.99),
                BenchFigures::percentile(micros, 1.0), micros.empty() ? 0.0 : 100.0 * over / double(micros.size()));
}

struct Roads
{
    std::vector<RoadHops::Sample> queued;
    std::vector<RoadHops::Sample> direct;
};

// Alternating blocks of both roads, so that both see the same load.
Roads measureBoth(FakePhoneAgent &agent, RoadHops::PickUp &pickUp, int steps, const std::function<void(int)> &cause,
              const std::function<qint64()> &reading)
{
    Roads roads;
    int step = 0;
    for (int block = 0; block < 8; ++block) {
        const bool direct = block % 2 == 1;
        gVInputService->setWritesFromCaller(direct);
        const std::vector<RoadHops::Sample> part
            = RoadHops::measure(agent, pickUp, steps / 8, [&](int) { cause(step++); }, reading);
        std::vector<RoadHops::Sample> &road = direct ? roads.direct : roads.queued;
        road.insert(road.end(), part.begin(), part.end());
    }
    gVInputService->setWritesFromCaller(true);
    return roads;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int load = BenchFigures::takeLoadOption(&argc, argv);
    QApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;

    // Started first: threads made later inherit the short slices below.
    BenchFigures::CpuLoad busy(load);
    // As the window's startup does for its GUI thread.
    ThreadLatency::preferShortSlices();
    BenchPhoneWindow phone;
    if (!phone.ready("bench_gamepadroad"))
        return 1;
    FakePhoneAgent &agent = phone.agent;
    // The window's own controller thread reads no pad here.
    DIJoystickThread::getInstance()->stop();

    JoystickMgr *mgr = JoystickMgr::getInstance();
    mgr->clear();
    mgr->setPos(1, QPointF(0.3, 0.6));
    mgr->setLStick(QPointF(0.5, 0.5), 0.078125f);
    BenchFigures::printLoad(load);
    double worst = 0;
    {
        FakeGamepadBackend pad;
        pad.startClock();
        // The pad's clock and the steady clock are one clock from two origins.
        const qint64 padOrigin = BenchFigures::steadyNs() - pad.clockNs();
        DIJoystickThread thread(&pad);
        thread.setRescanInterval(1);
        thread.start();
        pad.plug(1, "Generic USB Joystick");
        while (!thread.isDeviceOpen())
            QTest::qWait(5);
        GamepadDirectState state;
        RoadHops::PickUp pickUp(mgr);
        // Every press and every release is one line.
        const Roads buttons = measureBoth(
            agent, pickUp, presses,
            [&](int i) {
                state.buttons[0] = i % 2 ? 0 : 0x80;
                pad.setDirect(state);
            },
            [&] { return padOrigin + pad.lastReadNs.load(); });
        RoadHops::print("button -> agent, queued", buttons.queued);
        RoadHops::print("button -> agent", buttons.direct);
        // The first push touches the centre and waits the start delay.
        state.buttons[0] = 0;
        state.lX = 1000;
        pad.setDirect(state);
        QTest::qWait(120);
        const Roads stick = measureBoth(
            agent, pickUp, presses,
            [&](int i) {
                state.lX = i % 2 ? 1000 : -1000;
                state.lY = (i % 7) * 100;
                pad.setDirect(state);
            },
            [&] { return padOrigin + pad.lastReadNs.load(); });
        RoadHops::print("left stick -> agent, queued", stick.queued);
        RoadHops::print("left stick -> agent", stick.direct);
        worst = std::max(BenchFigures::percentile(RoadHops::roadMicros(buttons.direct), 0.99),
                         BenchFigures::percentile(RoadHops::roadMicros(stick.direct), 0.99));
        thread.stop();
    }
    std::printf("target p99 < 1000 us: %s (%.1f us)\n", worst < 1000 ? "met" : "missed", worst);

    {
        SdlGamepadBackend sdl;
        DIJoystickThread thread(&sdl);
        thread.setRescanInterval(1);
        thread.start();
        // Attached once the thread has set SDL up.
        int id = -1;
        QElapsedTimer wait;
        wait.start();
        while (id < 0 && wait.elapsed() < 5000) {
            QTest::qWait(5);
            id = sdl.attachVirtualPad(QStringLiteral("Generic Virtual Stick"), false, 4);
        }
        while (id >= 0 && !thread.isDeviceOpen() && wait.elapsed() < 10000)
            QTest::qWait(5);
        if (id < 0 || !thread.isDeviceOpen()) {
            std::printf("virtual pad -> agent: SDL virtual joysticks are not available\n");
        } else {
            qint64 changedAt = 0;
            RoadHops::PickUp pickUp(mgr);
            const std::vector<RoadHops::Sample> road = RoadHops::measure(
                agent, pickUp, presses / 4,
                [&](int i) {
                    changedAt = BenchFigures::steadyNs();
                    sdl.setVirtualButton(id, 0, i % 2 == 0);
                },
                [&] { return changedAt; });
            RoadHops::print("virtual pad -> agent (from the change)", road);
            std::printf("poll interval: %d ms\n", thread.pollInterval());
            sdl.detachVirtualPad(id);
        }
        thread.stop();
    }
    report("loopback round trip", BenchFigures::loopbackRoundTrips(presses));
    mgr->clear();
    return 0;
}
