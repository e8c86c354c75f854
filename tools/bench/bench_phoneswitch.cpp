// Moves the phone window to the next phone again and again, against the
// simulated phones and a console that answers "switchnext" with the next phone
// of the demo account, and measures the time from the click on the next-phone
// arrow to the new phone's first frame in the window. The console's side is
// answered in process; the window's road (console exchange off the GUI
// thread, refill, channel drop, video restart, first frame) is the program's.
// Prints p50/p99 in milliseconds beside a loopback round trip.
// Usage: bench_phoneswitch [switches]
#include "BenchFigures.h"

#include "FakeInputMethodContexts.h"
#include "FakeKeyboardState.h"
#include "FakeSystemPlatform.h"
#include "SimulatedDemoPhones.h"
#include "SimulatedPhoneWindow.h"
#include "TempAppFolder.h"

#include "channels/VInputService.h"
#include "channels/WebRtcService.h"
#include "input/DIJoystickThread.h"
#include "mainwindow/MainWindow.h"
#include "platform/LinuxRtcLibrary.h"
#include "startup/ConsoleRequest.h"
#include "startup/PhoneGlobals.h"
#include "startup/SingleApplication.h"
#include "util/StartParams.h"
#include "video/RenderWidget.h"
#include "video/RtcSession.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The phone window's own application object; it must not read the
    // benchmark's arguments as start options.
    static int appArgc = 1;
    SingleApplication app(appArgc, argv);
    const int switches = argc > 1 ? std::max(2, atoi(argv[1])) : 20;

    TempAppFolder folder;
    FakeSystemPlatform platform;
    FakeKeyboardState keyboard;
    FakeInputMethodContexts imeContexts;
    LinuxRtcLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/librtc.so"));
    if (!library.isLoaded()) {
        std::fprintf(stderr, "bench_phoneswitch: librtc.so is not built beside the benchmark\n");
        return 1;
    }
    RtcLibrary::setInstance(&library);
    SimulatedDemoPhones phones;
    if (!phones.start(33)) {
        std::fprintf(stderr, "bench_phoneswitch: the simulated phones did not start\n");
        return 1;
    }
    QStringList uuids;
    for (const SimulatorData::Group &group : phones.data.groups()) {
        for (const QJsonObject &phone : group.phones)
            uuids << phone.value(QStringLiteral("guestuuid")).toString();
    }
    if (uuids.size() < 2) {
        std::fprintf(stderr, "bench_phoneswitch: the demo account has fewer than two phones\n");
        return 1;
    }
    std::unique_ptr<VMInfo> info = simulatedPhoneInfo(phones, uuids.first());
    info->rtcurl = phones.data.account().info.value(QStringLiteral("signalUrl")).toString().toLatin1();
    setRtcNoPeerInterval(300000);
    app.uuid = uuids.first();

    std::atomic<int> nextIndex{1};
    const quint16 agentPort = phones.agentPort;
    setConsoleAnswerer([&uuids, &nextIndex, agentPort](const QString &command) {
        if (!command.startsWith(QLatin1String("switchnext")))
            return QString();
        const QString uuid = uuids.at(nextIndex++ % uuids.size());
        return QString::fromLatin1(encodeStartText(QJsonObject{{"uuid", uuid},
                                                               {"nametag", uuid},
                                                               {"ip", "127.0.0.1"},
                                                               {"port", agentPort},
                                                               {"featuresupport", 1023},
                                                               {"module", "C"},
                                                               {"devicetype", 1}}));
    });

    gVInputService = new VInputService;
    gVInputService->startService();
    startRtcSession();
    MainWindow window(nullptr);
    gMainWindow = &window;
    window.show();
    window.initialize();
    QTest::qWait(40);
    RenderWidget *render = window.renderWidget();
    render->setGeometry(render->parentWidget()->rect());
    render->show();
    if (!QTest::qWaitFor([] { return firstFrameShown.load(); }, 15000)) {
        std::fprintf(stderr, "bench_phoneswitch: no first frame from the first phone\n");
        return 1;
    }

    std::vector<double> millis;
    for (int i = 0; i < switches; ++i) {
        const QString before = getVmUuid();
        QElapsedTimer clock;
        clock.start();
        window.clickNextDevice();
        const bool shown = QTest::qWaitFor([&] { return getVmUuid() != before && firstFrameShown.load(); }, 15000);
        if (!shown) {
            std::fprintf(stderr, "bench_phoneswitch: switch %d showed no frame of the next phone\n", i + 1);
            break;
        }
        millis.push_back(double(clock.nsecsElapsed()) / 1e6);
    }

    std::vector<double> loopback = BenchFigures::loopbackRoundTrips(200);
    std::printf("%-34s n=%zu p50=%.1f ms p99=%.1f ms (target p50 < 1000 ms)\n", "next-phone click to first frame",
                millis.size(), BenchFigures::percentile(millis, 0.50), BenchFigures::percentile(millis, 0.99));
    std::printf("%-34s p50=%.1f us\n", "loopback round trip", BenchFigures::percentile(loopback, 0.50));

    library.uninit();
    gMainWindow = nullptr;
    setConsoleAnswerer(nullptr);
    DIJoystickThread::getInstance()->stop();
    DIJoystickThread::getInstance()->wait(5000);
    const bool complete = int(millis.size()) == switches;
    // The services and the video end with the process.
    std::fflush(stdout);
    std::_Exit(complete ? 0 : 1);
}
