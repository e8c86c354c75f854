#include "startup/PhoneMain.h"

#include "adb/AdbRunnable.h"
#include "channels/CameraCaptureService.h"
#include "channels/ClipboardService.h"
#include "channels/CommandService.h"
#include "channels/ConfigService.h"
#include "channels/DownloadFileService.h"
#include "channels/FileManagerService.h"
#include "channels/HostCmdService.h"
#include "channels/MessageService.h"
#include "channels/PhoneEventSink.h"
#include "channels/RotateChangeEvent.h"
#include "channels/PingService.h"
#include "channels/GuestCommands.h"
#include "channels/UploadFileService.h"
#include "channels/VInputService.h"
#include "channels/WebRtcService.h"
#include "common/StartupQueries.h"
#include "widgets/AppStyle.h"
#include "widgets/AppTexts.h"
#include "common/SynchronizerManager.h"
#include "common/PhoneSettings.h"
#include "config/ComputerMute.h"
#include "config/ConfigKeys.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "database/AppDbManager.h"
#include "input/DIJoystickThread.h"
#include "input/DiMouseThread.h"
#include "input/MobaAidTouchMgr.h"
#include "input/NativeEventFilter.h"
#include "input/ObserveTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "input/WindowShakeManager.h"
#include "mainwindow/MainWindow.h"
#include "media/AudioRecordManager.h"
#include "media/AudioService.h"
#include "platform/ThreadLatency.h"
#include "platform/UserRuntimeFolder.h"
#include "platform/EndRequestWatcher.h"
#include "platform/LinkOpener.h"
#include "platform/LinuxAudioPlatform.h"
#include "platform/RtcLibrary.h"
#include "platform/SoundLibraryMessages.h"
#include "startup/DatabaseErrorNotice.h"
#include "startup/PhoneGlobals.h"
#include "startup/PhoneLog.h"
#include "startup/ServiceFactory.h"
#include "startup/SingleApplication.h"
#include "startup/StartupGeometry.h"
#include "util/AppFolder.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "video/RtcSession.h"
#include "widgets/ResizeMenuIconStyle.h"
#include "channels/AbstractSocketItemManager.h"
#include "scripts/PhoneScriptStorage.h"
#include "scripts/ScriptFilesManager.h"
#include "util/ThreadEndGate.h"

#include <QTimer>

#include <cstdio>
#include <cstring>
#include <thread>

void fillVMInfo(const SingleApplication &app)
{
    auto *info = new VMInfo(app.uuid.toLocal8Bit().constData(), app.ip.toLocal8Bit().constData(), app.port,
                            app.token, gScale);
    info->rtcurl = app.rtcUrl.toLocal8Bit();
    info->rtcport = app.rtcPort;
    info->featuresupport = app.featureSupport;
    std::memset(info->dummyuuid, 0, sizeof info->dummyuuid);
    const QByteArray dummy = app.dummyUuid.toLocal8Bit();
    std::memcpy(info->dummyuuid, dummy.constData(), size_t(qMin(dummy.size(), int(sizeof info->dummyuuid))));
    info->dummyip = app.dummyIp.toLocal8Bit();
    info->dummyport = app.dummyPort;
    info->stun = app.stun.toLocal8Bit();

    CustomConfig *settings = CustomConfig::getInstance();
    StartupGeometryInput in;
    in.orientation = app.orientation;
    in.orientationPreference = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::orientation).toInt();
    in.saveWindowSize = settings->value(QStringLiteral("save_window_size"), false).toBool();
    in.lastWidth = settings->value(QStringLiteral("last_window_width"), 0).toInt();
    in.lastHeight = settings->value(QStringLiteral("last_window_height"), 0).toInt();
    in.lastScalePercent = settings->value(QStringLiteral("last_window_scale"), 0).toFloat();
    in.lastOrientation = settings->value(QStringLiteral("last_orientation"), 0).toFloat();
    in.resWidth = settings->value(QStringLiteral("res_width"), 0).toInt();
    in.resHeight = settings->value(QStringLiteral("res_height"), 0).toInt();
    getPreferredSize(in.presetMode, in.presetWidth, in.presetHeight);

    StartupGeometry current;
    current.width = info->phoneWidth;
    current.height = info->phoneHeight;
    current.scale = info->sizeFactor;
    const StartupGeometry decided = decideStartupGeometry(in, current);
    info->orientation = decided.rotation;
    info->phoneWidth = decided.width;
    info->phoneHeight = decided.height;
    info->sizeFactor = decided.scale;
}

void preparePhoneProcess()
{
    // Channels moved to this thread hand it their deferred deletes.
    ThreadEndGate::watchCurrentThread();
    // Qt's own opener would hand the file manager and the browser the mask
    // narrowed for the window's own files.
    LinkOpener::install();
}

void startChannelServices()
{
    ConfigService::getInstance()->startService();
    CommandService::getInstance()->startService();
    DownloadFileService::getInstance()->startService();
    UploadFileService::getInstance()->startService();
    CameraCaptureService::getInstance()->startService();
    HostCmdService::getInstance()->startService();
    FileManagerService::getInstance()->startService();
    // The script library lives on the phone these services reach.
    ScriptFilesManager::getInstance()->setStorage(std::make_shared<PhoneScriptStorage>());
}

namespace {
template <typename Service>
void stopAndForget(Service *&service)
{
    if (service) {
        service->stopService();
        service = nullptr;
    }
}


// The phone's answers reach the window as the message channel's do.
void connectStartupQueries()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    StartupQueries *queries = StartupQueries::instance();
    QObject *app = QCoreApplication::instance();
    PhoneEventSink *sink = PhoneEventSink::instance();
    QObject::connect(queries, &StartupQueries::orientationReady, app, [sink](int quarterTurns) {
        sink->post(new RotateChangeEvent(PhoneEventSink::eventType(PhoneEventSink::Orientation), quarterTurns));
    });
    QObject::connect(queries, &StartupQueries::applicationReady, app, [sink](const QString &package) {
        sink->setForegroundPackage(package);
        sink->post(PhoneEventSink::App);
    });
    QObject::connect(queries, &StartupQueries::inputShownReady, app, [sink](bool shown) {
        sink->setInputMethodShown(shown);
        sink->post(PhoneEventSink::InputMethod);
    });
    QObject::connect(queries, &StartupQueries::microphoneReady, app,
                     [](bool open) { AudioService::instance()->setMicrophoneOpen(open); });
    QObject::connect(queries, &StartupQueries::resolutionsReady, app, [](int mode, const QByteArray &list) {
        if (gMainWindow)
            emit gMainWindow->sigInitResolutionFromServer(mode, list);
    });
}

// Long enough to read a sentence with an error in it.
constexpr int kDatabaseErrorTipMs = 15000;
constexpr int kDeviceProblemTipMs = 15000;

void completeStartup(DatabaseErrorNotice *databaseError)
{
    gMainWindow->initialize();
    WindowShakeManager::getInstance()->setWindow(gMainWindow);
    QCoreApplication::instance()->installNativeEventFilter(new NativeEventFilter);
    QCoreApplication::instance()->installEventFilter(gMainWindow);
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    QObject::connect(sync, &SynchronizerManager::syncUnavailable, gMainWindow, [](const QString &reason) {
        gMainWindow->showTip(MainWindow::tr("Tips_SyncUnavailable").arg(reason), QString(), kDeviceProblemTipMs,
                             QString());
    });
    if (!sync->name().isEmpty())
        sync->startSync(sync->name());
    connectStartupQueries();
    runStartupQueries();
    databaseError->setPresenter([](const QString &text) {
        if (gMainWindow)
            gMainWindow->showTip(text, QString(), kDatabaseErrorTipMs, QString());
    });
    QObject::connect(AudioService::instance(), &AudioService::microphoneUnavailable, gMainWindow,
                     [](const QString &reason) {
                         gMainWindow->showTip(MainWindow::tr("Tips_MicrophoneUnavailable").arg(reason), QString(),
                                              kDeviceProblemTipMs, QString());
                     });
    if (CustomConfig::getInstance()->value(QStringLiteral("save_window_status"), false).toBool() && !g_isBackground) {
        gMainWindow->setToolbarOpenClose(true);
        gMainWindow->clickFullscreen();
    }
}

// The microphone ring is made before the window and given up at the end
// (stopAudio): nothing removes a shared-memory segment that a process leaves
// behind. The video library plays the phone's sound and cannot read the
// session mute itself, so it is told.
void startAudio()
{
    AudioService::instance();
    if (auto *session = dynamic_cast<LinuxAudioPlatform *>(AudioPlatform::instance()))
        session->setMuteListener([](bool muted) { RtcLibrary::instance()->mute(muted); });
}

void stopAudio()
{
    AudioService::instance()->stopService();
    AudioRecordManager::instance()->detach();
}
} // namespace

void stopChannelServices()
{
    FileManagerService::getInstance()->stopService();
    HostCmdService::getInstance()->stopService();
    CameraCaptureService::getInstance()->stopService();
    UploadFileService::getInstance()->stopService();
    DownloadFileService::getInstance()->stopService();
    CommandService::getInstance()->stopService();
    ConfigService::getInstance()->stopService();
    stopAndForget(gPingService);
    stopAndForget(gVInputService);
    stopAndForget(gClipboardService);
    stopAndForget(gMessageService);
    stopAndForget(gWebRtcService);
}

int runPhoneWindow(int &argc, char **argv)
{
    // Qt looks for the runtime folder as the application object comes up.
    // Without one of the user's own, the console link, the single instance
    // and the microphone ring would not be the user's.
    if (!UserRuntimeFolder::provideOrSay("Ziroza"))
        return 1;
    AppFolder::makeUserFilesPrivate();
    qInstallMessageHandler(messageHandler);
    // Before the video library or the microphone opens a sound device.
    SoundLibraryMessages::takeOver();
    checkScreenDpi();

    // Owned by the process: exitApp ends it without destructors.
    auto *app = new SingleApplication(argc, argv);
    preparePhoneProcess();
    // A console that closes asks its windows to end: they close as their own
    // × closes them, letting go of the camera and the rings first.
    auto *endRequest = new EndRequestWatcher(app);
    QObject::connect(endRequest, &EndRequestWatcher::requested, app, [] {
        if (gMainWindow)
            gMainWindow->closeApp();
        else
            QCoreApplication::quit();
    });
    QApplication::setStyle(new ResizeMenuIconStyle);
    g_isBackground = app->background;
    loadStyle();

    installTexts(app);
    // The service's web pages (the map) come from where the console's come from.
    const QString host = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::host).toString();
    if (!host.isEmpty())
        gHostAddress = host;
    adjustDependentConfig();
    AbstractSocketItemManager::get()->init(1);

    fillVMInfo(*app);
    startRtcSession();
    removeStaleSettingsFiles();
    // A window nobody can reach would run beside the next start of its phone.
    if (!app->serverProblem().isEmpty()) {
        std::fprintf(stderr, "Ziroza: %s\n", qPrintable(app->serverProblem()));
        std::fflush(stderr);
        exitApp(1);
    }
    if (app->shouldExit()) {
        app->tellRefusal();
        exitApp(unsigned(-1));
    }

    gPingService = makePingService();
    startChannelServices();
    QObject::connect(gPingService, &PingService::pingConnectSuccess, app, startPingDependentServices,
                     Qt::QueuedConnection);
    sendHostCmd(
        "get_version_number",
        [](const QByteArray &reply) {
            bool ok = false;
            const int version = reply.trimmed().toInt(&ok, 10);
            if (ok)
                gPhoneVersion = version;
            gPingService->startService();
        },
        false);

    startAudio();
    // The key-mapping caches read through the store from the first app change on.
    auto *databaseError = new DatabaseErrorNotice(app);
    KeymapStore::setCurrent(AppDbManager::getInstance());

    gMainWindow = new MainWindow(nullptr);
    PhoneEventSink::instance()->setReceiver(gMainWindow);
    VMInfo::get()->maximized = false;
    gMainWindow->adjustWindowGeometry(1);
    gMainWindow->showNormalWindow();
    if (g_isBackground)
        gMainWindow->hide();

    ShotTouchMgr::getInstance();
    ObserveTouchMgr::getInstance();
    MobaAidTouchMgr::getInstance();
    DiMouseThread::getInstance()->start(QThread::InheritPriority);
    ComputerMute::get()->InitDevice();

    QTimer::singleShot(10, Qt::PreciseTimer, app, [databaseError] { completeStartup(databaseError); });
    gStartupDone = true;
    // Mouse, key and pad lines pass through this thread on their way out.
    ThreadLatency::preferShortSlices();
    QApplication::exec();

    VMInfo::get()->windowReady = false;
    DiMouseThread::getInstance()->stop();
    DIJoystickThread::getInstance()->stop();
    stopChannelServices();
    // What other processes could still see goes first: the single-instance
    // socket and the synchronisation ring.
    app->stopLocalServer();
    SynchronizerManager::getInstance()->stopSync();
    // Last: it waits for the device watch, which may be inside a slow call
    // to the sound server, and the close watchdog must not cut the stops above.
    stopAudio();
    // exitApp runs no destructors: what would remove the process's own files.
    ScriptFilesManager::removePrivateFolder();
    // Nor waits for the ADB window's runs: ended here, none is left behind
    // (the adb server is the console's).
    AdbRunnable::endRuns();
    exitApp(0);
}
