#include "shell/ConsoleMain.h"

#include "adb/AdbManager.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerKeeper.h"
#include "carrier/AutoSelectCarrier.h"
#include "channels/AbstractSocketItemManager.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowGeometry.h"
#include "phone_channels/ChannelBudget.h"
#include "platform/DescriptorLimit.h"
#include "platform/DetachedProcess.h"
#include "platform/EndRequestWatcher.h"
#include "platform/LinkOpener.h"
#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleLog.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/ConsolePhoneModelPeers.h"
#include "shell/ConsoleServices.h"
#include "widgets/AppStyle.h"
#include "widgets/AppTexts.h"
#include "shell/ConsoleUtils.h"
#include "shell/PhoneWindowProcesses.h"
#include "shell/SingleApplication.h"
#include "util/AppFolder.h"
#include "util/DiagnosticLog.h"
#include "util/DisplayScale.h"
#include "util/ProgramLogFile.h"
#include "util/SharedHelpers.h"
#include "util/ThreadEndGate.h"
#include "widgets/ResizeMenuIconStyle.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include <cstdio>
#include <memory>

namespace {
const CommandPoolConfig commandPools[] = {
    {"guestCommand", true, 150, false, 0},
    {"hostCommand", true, 150, false, 0},
    {"hostCommandForPrev", true, -50, false, 0},
    {"download", true, -50, false, 0},
    {"syncPrev", false, 0, true, 16},
    {"syncOp", true, 150, true, 16},
};
const char *const poolStopOrder[] = {"hostCommand", "hostCommandForPrev", "guestCommand",
                                     "download",    "syncPrev",           "syncOp"};

// A screen too small for the console's windows at its display scale gets a
// smaller one; phone windows are then started at the same scale. A scale the
// user gave is kept.
void fitDisplayScaleToScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!gDefinedScale.isEmpty() || !screen)
        return;
    const double scale = getScaleFactor();
    const double fitted = consoleScaleForArea(scale, screen->availableGeometry().size());
    if (fitted < scale)
        gDefinedScale = QString::number(fitted, 'g', 6);
}
} // namespace

QStringList restartArguments(const QStringList &applicationArguments)
{
    return applicationArguments.mid(1);
}

int runConsole(int &argc, char **argv)
{
    // Qt looks for the runtime folder as the application object comes up,
    // and the phone windows started from here inherit it. Without one of the
    // user's own, neither the single instance nor the window link would be.
    if (!UserRuntimeFolder::provideOrSay("Marlot"))
        return 1;
    AppFolder::makeUserFilesPrivate();
    qInstallMessageHandler(messageHandler);
    ProgramLogFile::use(ProgramLogFile::pathFor(QStringLiteral("Marlot")));
    // A desktop session starts programs at 1,024 descriptors while it allows
    // far more; a fan-out to many phones needs them.
    DescriptorLimit::raiseToHard();
    ChannelBudget::instance().measure();
    checkScreenDpi();
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);

    auto app = std::make_unique<SingleApplication>(argc, argv);
    // Links the console opens (help, service, shop) start their programs
    // with the limit it was given, not the one it raised above.
    LinkOpener::install();
    // Channels moved to this thread hand it their deferred deletes.
    ThreadEndGate::watchCurrentThread();
    if (app->isRunning()) {
        // The window that came forward tells the user; when none did where
        // they look, a line does.
        const QString note = app->handOverNote();
        if (!note.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(note));
            std::fflush(stderr);
        }
        exitApp(0);
    }
    // A console nobody can reach would run beside the next one.
    if (!app->serverProblem().isEmpty()) {
        std::fprintf(stderr, "Marlot: %s\n", qPrintable(app->serverProblem()));
        ConsoleServices::instance()->stopWindowLinks();
        app.reset();
        return 1;
    }
    // What a killed console or phone window of this user left behind.
    PhoneWindowProcesses::removeLeftovers();
    // The user's adb server is this console's child from now on, and ends
    // with it however it ends; one an earlier console left is ended, not
    // adopted with the relay ports it knew.
    AdbServerKeeper::keepInThisProcess();
    // Root's setup and the package's scripts end other users' consoles by
    // SIGTERM: it ends as its exit command ends it.
    auto *endRequest = new EndRequestWatcher(app.get());
    QObject::connect(endRequest, &EndRequestWatcher::requested, app.get(), &SingleApplication::endAsAsked);

    const ConsoleStartupSettings settings = ConsoleStartupSettings::read();
    if (!settings.apiVersion.isEmpty())
        gHostApiVersion = settings.apiVersion;
    gSendThroughPools = settings.sendThroughPools;
    gMaxSyncNum = settings.maxSyncNum;

    ConsoleServices *services = ConsoleServices::instance();
    for (const CommandPoolConfig &pool : commandPools)
        services->createCommandPool(pool);

    QApplication::setStyle(new ResizeMenuIconStyle);

    services->createAdbManager();
    // Channels made from now on are served by shared select threads.
    AbstractSocketItemManager::get()->init(1);
    services->createSynchronizer();
    PhoneModelPeers::setInstance(new ConsolePhoneModelPeers);
    InitMinDump();

    QDir::setCurrent(AppFolder::path());
    QCoreApplication::addLibraryPath(AppFolder::path());

    fitDisplayScaleToScreen();
    loadStyle();

    installTexts(app.get());

    app->setWindowIcon(QIcon(adjusteResourcePath(QStringLiteral(":/win_logo.png"))));
    app->setQuitOnLastWindowClosed(false);

    if (app->hasStartCommand())
        consoleShown = false;
    if (!settings.hostList.isEmpty()) {
        gHostList = settings.hostList;
        gHostAddress = gHostList.first();
    }
    if (!settings.host.isEmpty())
        gHostAddress = settings.host;
    gRefreshInterval = settings.refreshInterval;

    services->startGuestService();
    removeStrayConfigFiles();

    auto window = std::make_unique<MainWindow>();
    gMainWindow = window.get();
    app->installEventFilter(window.get());

    if (consoleShown) {
        window->startLogin();
        window->setStayHidden(false);
    } else {
        window->setStayHidden(true);
    }

    const QStringList startArguments = app->startArguments();
    if (!startArguments.isEmpty())
        emit app->dealWithSocketCommand(startArguments.join(QStringLiteral("##")), nullptr);

    const int code = app->exec();

    // adb first, with a bound: a run that waits for a server start that
    // hangs would otherwise hold up every wait below (the pools, the
    // application's end), and nothing still queued may start a new server
    // after the stop.
    if (AdbManager *adb = AdbManager::getInstanceIfAny())
        adb->dropDisconnects();
    AdbRunnable::stopServer();

    for (const char *pool : poolStopOrder)
        services->stopCommandPool(pool);
    services->stopGuestService();
    services->stopHeartbeat();
    // A speed test still running must not outlive the objects it reports to.
    AutoSelectCarrier::release();
    if (!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::multi_open).toBool())
        killPhoneWindows();
    services->stopWindowLinks();

    if (code == RestartExitCode)
        DetachedProcess::start(QStringList{QCoreApplication::applicationFilePath()}
                               + restartArguments(QCoreApplication::arguments()));

    gMainWindow = nullptr;
    window.reset();
    app.reset();
    // What windows killed during this run left; those that still run keep theirs.
    PhoneWindowProcesses::removeLeftovers();
    return code;
}
