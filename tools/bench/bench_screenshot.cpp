// Takes screenshots in the phone window against a simulated phone and
// measures the time from the click on the Screenshot button to the saved
// picture in the screenshot folder: the phone's command, the download, the
// unpacking (older phones) and the button back to idle. Both roads, at 720 ×
// 1280 and 1080 × 1920. Prints the median and the worst of each beside a
// loopback round trip.
// Usage: bench_screenshot [rounds]
#include "BenchFigures.h"

#include "FakeInputMethodContexts.h"
#include "FakeKeyboardState.h"
#include "FakeRtcLibrary.h"
#include "FakeSystemPlatform.h"
#include "SimulatedDemoPhones.h"
#include "SimulatedPhoneWindow.h"
#include "TempAppFolder.h"

#include "channels/CommandService.h"
#include "channels/DownloadFileService.h"
#include "channels/GuestCommands.h"
#include "channels/HostCmdService.h"
#include "channels/VInputService.h"
#include "input/DIJoystickThread.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ScreenshotRoad.h"
#include "startup/PhoneGlobals.h"
#include "util/SharedHelpers.h"
#include "video/RtcSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Sends one host command and runs the event loop until its reply arrives. False means that the
// command was not taken for sending or that no reply came within 10 seconds; the content of the
// reply is not looked at.
bool runHostCommand(const char *line)
{
    // Shared with the callback, because a reply may still arrive after the wait has timed out and
    // this function has returned. A local flag captured by reference would be gone by then.
    auto done = std::make_shared<std::atomic<bool>>(false);
    if (!sendHostCmd(line, [done](const QByteArray &) { *done = true; }, false))
        return false;
    return QTest::qWaitFor([done] { return done->load(); }, 10000);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to the count, so the variable must outlive it. The value 1
    // hides the round count from Qt's own argument parsing.
    static int appArgc = 1;
    QApplication app(appArgc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    TempAppFolder folder;
    FakeSystemPlatform platform;
    FakeKeyboardState keyboard;
    FakeInputMethodContexts imeContexts;
    FakeRtcLibrary rtc;
    setRtcNoPeerInterval(300000);
    SimulatedDemoPhones phones;
    if (!phones.start(1000)) {
        std::fprintf(stderr, "bench_screenshot: the simulated phones did not start\n");
        return 1;
    }
    const QString uuid = QStringLiteral("demo0000");
    std::unique_ptr<VMInfo> info = simulatedPhoneInfo(phones, uuid);
    // The casts give the three services one common type, without which the braced list could not
    // be deduced.
    for (ChannelServiceThread *service : {static_cast<ChannelServiceThread *>(CommandService::getInstance()),
                                          static_cast<ChannelServiceThread *>(HostCmdService::getInstance()),
                                          static_cast<ChannelServiceThread *>(DownloadFileService::getInstance())})
        service->startService();
    gVInputService = new VInputService;
    gVInputService->startService();
    MainWindow window(nullptr);
    window.show();
    window.initialize();
    QToolButton *button = window.screenshots()->screenshotButton();
    if (!button) {
        std::fprintf(stderr, "bench_screenshot: the window has no Screenshot button\n");
        return 1;
    }
    // Built from the same uuid as the phone info above; with another one the new pictures would
    // not turn up in this folder.
    const QDir shots(getScreenshotFolder(uuid));

    struct Case
    {
        QSize screen;
        int resolutionMode;
        int version;
        const char *road;
    };
    // Each screen size runs with two neighbouring version numbers, one for each road. The road
    // text is only a label for the printed lines; the version is what the case sets.
    const Case cases[] = {
        {QSize(720, 1280), 0, 1230400, "host command, png.gz"},
        {QSize(720, 1280), 0, 1230401, "guest command, png"},
        {QSize(1080, 1920), 1, 1230400, "host command, png.gz"},
        {QSize(1080, 1920), 1, 1230401, "guest command, png"},
    };
    bool complete = true;
    std::vector<std::pair<const Case *, std::vector<double>>> results;
    for (const Case &c : cases) {
        // The size has to agree in three places: in info, in the phone through set_resolution, and
        // in the check of the saved picture. The 720 × 1280 rows send "set_resolution 0", the 1080
        // × 1920 rows "set_resolution 1".
        info->phoneWidth = c.screen.width();
        info->phoneHeight = c.screen.height();
        const QByteArray mode = "set_resolution " + QByteArray::number(c.resolutionMode);
        if (!runHostCommand(mode.constData())) {
            std::fprintf(stderr, "bench_screenshot: the phone did not take \"%s\"\n", mode.constData());
            return 1;
        }
        gPhoneVersion = c.version;
        std::vector<double> millis;
        for (int i = 0; i < rounds; ++i) {
            // The names are noted before the click, so the new picture is found as the difference
            // of two listings and its file name need not be known.
            const QStringList before = shots.entryList(QDir::Files);
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(button, Qt::LeftButton);
            // The condition is also tested right at the start, so the click itself must already
            // have left the idle state; otherwise the wait would end at once with a time near
            // zero.
            const bool idle = QTest::qWaitFor(
                [&] { return button->isEnabled() && !window.screenshots()->isScreenshotInProgress(); }, 15000);
            // Read before the folder is listed and the picture opened, so that checking the result
            // does not count as screenshot time.
            const double elapsed = double(clock.nsecsElapsed()) / 1e6;
            QStringList added = shots.entryList(QDir::Files);
            for (const QString &name : before)
                added.removeAll(name);
            // Reads the dimensions without decoding the picture. No new file, or more than one,
            // gives an invalid size, which equals none of the case sizes. The next condition
            // relies on this: it reaches added.first() only when exactly one file was found.
            const QSize saved = added.size() == 1 ? QImageReader(shots.filePath(added.first())).size() : QSize();
            if (!idle || saved != c.screen || !added.first().endsWith(QLatin1String(".png"))) {
                std::fprintf(stderr, "bench_screenshot: %dx%d %s: round %d saved no %dx%d picture\n",
                             c.screen.width(), c.screen.height(), c.road, i + 1, c.screen.width(),
                             c.screen.height());
                complete = false;
                // Ends this case only. The times taken so far are still reported, so a failure in
                // round 3 prints n=2, and the remaining cases run; the exit code becomes 1.
                break;
            }
            millis.push_back(elapsed);
        }
        // Keeps a pointer into the cases array, which must therefore live until the results are
        // printed.
        results.emplace_back(&c, millis);
    }

    const std::vector<double> loopback = BenchFigures::loopbackRoundTrips(200);
    for (const auto &result : results) {
        const Case &c = *result.first;
        const QString label = QStringLiteral("%1x%2 %3").arg(c.screen.width()).arg(c.screen.height()).arg(c.road);
        std::printf("click to saved file, %-32s n=%zu median=%.1f ms max=%.1f ms (target < 1000 ms)\n",
                    qPrintable(label), result.second.size(), BenchFigures::median(result.second),
                    BenchFigures::percentile(result.second, 1.0));
    }
    std::printf("%-46s p50=%.1f us\n", "loopback round trip", BenchFigures::percentile(loopback, 0.50));

    DIJoystickThread::getInstance()->stop();
    DIJoystickThread::getInstance()->wait(5000);
    // _Exit neither flushes the C streams nor runs destructors, so without this the results could
    // be lost when the output goes to a pipe or a file.
    std::fflush(stdout);
    // The services end with the process.
    std::_Exit(complete ? 0 : 1);
}
