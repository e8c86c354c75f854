// Sends synthetic desktop key presses and mouse clicks to the phone window
// and measures the time until the input line has reached a loopback phone
// agent, next to a plain loopback round trip measured in the same run.
// Prints p50/p99 in microseconds. Usage: bench_inputroad [events]
#include "channels/AbstractSocketItemManager.h"
#include "channels/VInputService.h"
#include "config/VMInfo.h"
#include "input/DIJoystickThread.h"
#include "mainwindow/MainWindow.h"
#include "startup/PhoneGlobals.h"
#include "video/RenderWidget.h"

#include "FakeKeyboardState.h"
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

void report(const char *what, const std::vector<double> &micros)
{
    std::printf("%-28s n=%zu p50=%.1f us p99=%.1f us\n", what, micros.size(), percentile(micros, 0.50),
                percentile(micros, 0.99));
}

// Round trips of a line-sized message over a loopback TCP connection.
std::vector<double> loopbackRoundTrips(int count)
{
    std::vector<double> micros;
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(server, 1) != 0 || ::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return micros;
    std::thread echo([server] {
        const int peer = ::accept(server, nullptr, nullptr);
        char buffer[64];
        ssize_t got;
        while (peer >= 0 && (got = ::recv(peer, buffer, sizeof buffer, 0)) > 0)
            ::send(peer, buffer, size_t(got), 0);
        if (peer >= 0)
            ::close(peer);
    });
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const char line[] = "KBDPR:30:1\n";
        char back[sizeof line];
        for (int i = 0; i < count; ++i) {
            QElapsedTimer clock;
            clock.start();
            ::send(client, line, sizeof line - 1, 0);
            size_t have = 0;
            while (have < sizeof line - 1) {
                const ssize_t got = ::recv(client, back + have, sizeof line - 1 - have, 0);
                if (got <= 0)
                    break;
                have += size_t(got);
            }
            micros.push_back(double(clock.nsecsElapsed()) / 1000.0);
        }
    }
    ::close(client);
    echo.join();
    ::close(server);
    return micros;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int events = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;

    TempAppFolder folder;
    FakeKeyboardState keyboard;
    FakePhoneAgent agent("bench-token");
    AbstractSocketItemManager::get()->init(1);
    VMInfo info("benchphn", "127.0.0.1", agent.port(), QStringLiteral("bench-token"), 1.0);
    info.sizeFactor = 0.5;
    info.orientation = 0;
    info.toolbarOpen = true;
    gVInputService = new VInputService;
    gVInputService->startService();

    MainWindow window(nullptr);
    window.show();
    window.initialize();
    QTest::qWait(50);
    window.setVideoOrigin(QPoint(0, 0));

    // The first line opens the channel.
    window.clickBack();
    if (!agent.waitForReceived(0, 24, 10000)) {
        std::fprintf(stderr, "bench_inputroad: the agent received nothing\n");
        return 1;
    }
    int received = agent.session(0).received.size();
    auto waitFor = [&](int bytes, std::vector<double> &into, QElapsedTimer &clock) {
        if (!agent.waitForReceived(0, received + bytes, 5000))
            return false;
        into.push_back(double(clock.nsecsElapsed()) / 1000.0);
        received += bytes;
        return true;
    };

    QWidget *content = window.renderWidget()->parentWidget()->parentWidget();
    const QPoint at = content->mapTo(&window, QPoint(100, 200));
    std::vector<double> keys, clicks;
    for (int i = 0; i < events; ++i) {
        QElapsedTimer clock;
        if (i % 2 == 0) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 30, 0, 0);
            clock.start();
            QApplication::sendEvent(&window, &press);
            if (!waitFor(int(sizeof "KBDPR:30:1\n") - 1, keys, clock))
                break;
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 30, 0, 0);
            clock.start();
            QApplication::sendEvent(&window, &release);
            if (!waitFor(int(sizeof "KBDRL:30:0\n") - 1, keys, clock))
                break;
        } else {
            QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            clock.start();
            QApplication::sendEvent(&window, &press);
            if (!waitFor(int(sizeof "MULTI2:1:0:0:200:400:0\n") - 1, clicks, clock))
                break;
            QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            clock.start();
            QApplication::sendEvent(&window, &release);
            if (!waitFor(int(sizeof "MULTI2:1:0:-1:-2:-2:2\n") - 1, clicks, clock))
                break;
        }
    }

    report("key event -> agent", keys);
    report("mouse event -> agent", clicks);
    report("loopback round trip", loopbackRoundTrips(events));
    std::vector<double> all = keys;
    all.insert(all.end(), clicks.begin(), clicks.end());
    const double p99 = percentile(all, 0.99);
    std::printf("target p99 < 1000 us: %s (%.1f us)\n", p99 < 1000 ? "met" : "missed", p99);

    VInputService *service = gVInputService;
    gVInputService = nullptr;
    service->stopService();
    DIJoystickThread::getInstance()->stop();
    DIJoystickThread::getInstance()->wait(5000);
    return 0;
}
