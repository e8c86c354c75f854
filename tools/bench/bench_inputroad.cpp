// Sends synthetic desktop key presses and mouse clicks to the phone window
// and measures the time until the input line has reached a loopback phone
// agent, next to a plain loopback round trip measured in the same run; then
// the same while the operation recorder writes every line into a script.
// Prints p50/p99 in microseconds. Usage: bench_inputroad [events]
#include "BenchFigures.h"
#include "BenchPhoneWindow.h"

#include "scripts/InputRecord.h"
#include "video/RenderWidget.h"


#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {
void report(const char *what, const std::vector<double> &micros)
{
    std::printf("%-28s n=%zu p50=%.1f us p99=%.1f us\n", what, micros.size(), BenchFigures::percentile(micros, 0.50),
                BenchFigures::percentile(micros, 0.99));
}
} // namespace

int main(int argc, char *argv[])
{
    // QApplication picks its platform plugin while it is constructed, so the variable must be set
    // before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // At least 10 events; text that atoi cannot read counts as 0 and so becomes 10 too.
    const int events = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;

    BenchPhoneWindow phone;
    if (!phone.ready("bench_inputroad"))
        return 1;
    MainWindow &window = phone.window;
    FakePhoneAgent &agent = phone.agent;
    // Bytes that arrived while the window was getting ready are left out: the total counts on from
    // here, through both passes.
    int received = agent.session(0).received.size();
    // Waits for the session's running byte total, not for the content of a line. A timeout adds no
    // sample and leaves the total as it was.
    auto waitFor = [&](int bytes, std::vector<double> &into, QElapsedTimer &clock) {
        if (!agent.waitForReceived(0, received + bytes, 5000))
            return false;
        into.push_back(double(clock.nsecsElapsed()) / 1000.0);
        received += bytes;
        return true;
    };

    QWidget *content = window.renderWidget()->parentWidget()->parentWidget();
    const QPoint at = content->mapTo(&window, QPoint(100, 200));
    // Key and mouse samples of one pass over the events.
    const auto pass = [&](std::vector<double> &keys, std::vector<double> &clicks) {
        // Even steps send a key pair and odd steps a click pair, and each press or release is its
        // own sample: 2000 events give 2000 key and 2000 mouse samples.
        for (int i = 0; i < events; ++i) {
            QElapsedTimer clock;
            if (i % 2 == 0) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 30, 0, 0);
                clock.start();
                QApplication::sendEvent(&window, &press);
                // The literal serves only for its length: sizeof counts the closing NUL, so this
                // waits for 11 bytes. If the line format or a number's digit count changes, this
                // text must change with it, or the wait ends early or runs into the timeout.
                if (!waitFor(int(sizeof "KBDPR:30:1\n") - 1, keys, clock))
                    return false;
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 30, 0, 0);
                clock.start();
                QApplication::sendEvent(&window, &release);
                if (!waitFor(int(sizeof "KBDRL:30:0\n") - 1, keys, clock))
                    return false;
            } else {
                QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                clock.start();
                QApplication::sendEvent(&window, &press);
                // The point (100, 200) goes out as 200:400, three digits each, which makes 23
                // bytes. Another point may need another literal here.
                if (!waitFor(int(sizeof "MULTI2:1:0:0:200:400:0\n") - 1, clicks, clock))
                    return false;
                QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                clock.start();
                QApplication::sendEvent(&window, &release);
                // The release line carries no position, so its 22 bytes do not depend on the point
                // clicked.
                if (!waitFor(int(sizeof "MULTI2:1:0:-1:-2:-2:2\n") - 1, clicks, clock))
                    return false;
            }
        }
        return true;
    };

    std::vector<double> keys, clicks;
    pass(keys, clicks);
    report("key event -> agent", keys);
    report("mouse event -> agent", clicks);
    report("loopback round trip", BenchFigures::loopbackRoundTrips(events));
    // The target is judged on the p99 of both kinds pooled, which is not the mean of their two p99
    // figures.
    std::vector<double> all = keys;
    all.insert(all.end(), clicks.begin(), clicks.end());
    const double p99 = BenchFigures::percentile(all, 0.99);
    std::printf("target p99 < 1000 us: %s (%.1f us)\n", p99 < 1000 ? "met" : "missed", p99);

    // The same with every line also written into a script file.
    InputRecord *recorder = InputRecord::getInstance();
    // Started only after the first pass, so the figures above are free of the recorder's work.
    if (!recorder->startRecord()) {
        std::fprintf(stderr, "bench_inputroad: the recorder did not start\n");
        return 1;
    }
    std::vector<double> recordedKeys, recordedClicks;
    pass(recordedKeys, recordedClicks);
    QFile script(recorder->recordFilePath());
    // Read while the recorder is still running, so it counts what has reached the file by now.
    const qint64 recordedBytes = script.size();
    report("key event, recording", recordedKeys);
    report("mouse event, recording", recordedClicks);
    std::vector<double> recorded = recordedKeys;
    recorded.insert(recorded.end(), recordedClicks.begin(), recordedClicks.end());
    const double recordedP99 = BenchFigures::percentile(recorded, 0.99);
    std::printf("recording on: %lld bytes written; p99 %.1f us beside %.1f us with recording off\n",
                static_cast<long long>(recordedBytes), recordedP99, p99);
    std::printf("target p99 < 1000 us with recording on: %s (%.1f us)\n", recordedP99 < 1000 ? "met" : "missed",
                recordedP99);
    return 0;
}
