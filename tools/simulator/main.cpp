// The local stand-in for the service's web API, for development and load
// tests; not part of the product.
#include "AccountInfoActions.h"
#include "AccountActions.h"
#include "ChildAccountActions.h"
#include "LendingActions.h"
#include "ExtrasActions.h"
#include "MessageBoxActions.h"
#include "RedeemActions.h"
#include "GuestActions.h"
#include "LoginActions.h"
#include "MapPage.h"
#include "SessionActions.h"
#include "ShopActions.h"
#include "ShopCalcActions.h"
#include "ShopPayActions.h"
#include "SimulatedDefinitions.h"
#include "SimulatorData.h"
#include "SimulatorHttpServer.h"
#include "SimulatorRouter.h"
#include "agent/AgentReplies.h"
#include "agent/ChannelAccess.h"
#include "agent/PhoneAgentServer.h"
#include "agent/PhoneCutAction.h"
#include "agent/PhoneFileChannels.h"
#include "agent/PreviewPictureChannel.h"
#include "agent/SimulatedPhoneChannels.h"
#include "agent/SimulatorAgentSetup.h"
#include "agent/SpeedTestChannel.h"
#include "agent/SyncCommandChannel.h"
#include "agent/SimulatorVideoSetup.h"
#include "agent/VideoFrameServer.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {
// Points at main's local server only while that server can be stopped: set just before the signal
// handlers are installed and cleared as soon as listen returns. A global because a signal handler
// is passed nothing but the signal number.
SimulatorHttpServer *g_server = nullptr;
// How long a phone shows its restart after "reboot".
constexpr int kRebootScreenMs = 4000;

// Turns SIGINT and SIGTERM into a stop of the HTTP server, which lets main return from listen and
// destroy its locals in order instead of the process ending on the spot. With g_server null the
// signal has no effect.
void onSignal(int)
{
    if (g_server)
        g_server->stop();
}
} // namespace

// Reads the options, loads or generates the data, starts the phone agents and the video server,
// registers the web actions, then serves HTTP until stopped. Returns 2 when the data cannot be
// read or loaded, 1 when the HTTP port cannot be bound or listening fails, 0 after a normal stop.
// The locals refer to each other by pointer and are destroyed in reverse, so their order of
// declaration matters.
int main(int argc, char *argv[])
{
    // The phones' screens are drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to follow the environment change above: Qt picks its platform plugin while this object
    // is constructed.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local web API simulator"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("18080"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Data file (JSON)."),
                                        QStringLiteral("file"), QStringLiteral(":/simulator/demo.json"));
    const QCommandLineOption phonesOption(QStringLiteral("phones"),
                                          QStringLiteral("Replace the phones with this many generated ones."),
                                          QStringLiteral("count"));
    const QCommandLineOption groupsOption(QStringLiteral("groups"),
                                          QStringLiteral("Number of groups for generated phones."),
                                          QStringLiteral("count"), QStringLiteral("10"));
    const QCommandLineOption secretOption(QStringLiteral("secret"),
                                          QStringLiteral("Request signing secret; the console's default when absent."),
                                          QStringLiteral("text"));
    const QCommandLineOption agentOption(QStringLiteral("agent-port"),
                                         QStringLiteral("Phone agents' port on 127.0.0.1; 0 picks a free one."),
                                         QStringLiteral("port"), QStringLiteral("18081"));
    const QCommandLineOption videoOption(QStringLiteral("video-port"),
                                         QStringLiteral("Phone video's port on 127.0.0.1; 0 picks a free one."),
                                         QStringLiteral("port"), QStringLiteral("18082"));
    const QCommandLineOption definitionsOption(
        QStringLiteral("definitions-major"),
        QStringLiteral("Serve the key-mapping definitions as major version <n>.0 with moved items."),
        QStringLiteral("n"));
    const QCommandLineOption payDelayOption(
        QStringLiteral("pay-delay"), QStringLiteral("Seconds after which an unpaid shop order pays itself."),
        QStringLiteral("seconds"));
    const QCommandLineOption freeOrdersOption(QStringLiteral("free-orders"),
                                              QStringLiteral("Shop orders cost nothing and complete at once."));
    parser.addOptions({portOption, dataOption, phonesOption, groupsOption, secretOption, agentOption, videoOption,
                       definitionsOption, payDelayOption, freeOrdersOption});
    // Ends the process itself for --help or an unknown option, so nothing below runs in those
    // cases.
    parser.process(app);
    if (parser.isSet(definitionsOption))
        setSimulatedDefinitionsMajor(parser.value(definitionsOption).toInt());

    // The default path starts with ":/", so without --data the file comes from the resources built
    // into the program, not from disk.
    QFile file(parser.value(dataOption));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "simulator: cannot read %s\n", qPrintable(file.fileName()));
        return 2;
    }
    SimulatorData data;
    QString error;
    if (!data.load(file.readAll(), &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 2;
    }
    // After load, because the generated phones replace the loaded ones. --groups has an effect
    // only together with --phones.
    if (parser.isSet(phonesOption))
        data.generate(parser.value(phonesOption).toInt(), parser.value(groupsOption).toInt());

    // Who may open which phone follows the account's children and their phones.
    const auto access = std::make_shared<ChannelAccess>();
    // Filled once here, after any generated phones are in place and before the agents and the
    // video server receive it. Both share this one object, so a later update reaches them too.
    access->update(data);
    SimulatedPhoneChannels channels; // outlives the agent that calls it
    PhoneAgentServer agent;
    channels.install(&agent);
    installSpeedTestChannel(&agent);
    PreviewPictureChannel pictures; // outlives the agent that calls it
    pictures.install(&agent, PreviewPictureChannel::namesOf(data));
    installSyncCommandChannel(&agent, &channels, &pictures);
    PhoneFileChannels files; // outlives the agent that calls it
    files.install(&agent, &channels, PreviewPictureChannel::namesOf(data));
    // The port text goes through toInt and is then cut to 16 bits: "18081" stays 18081, text that
    // is no number becomes 0 and so asks for a free port, and 70000 would wrap to 4464. The result
    // is kept because with 0 only the return value tells the real port.
    const quint16 agentPort =
        startSimulatorAgents(&agent, &data, quint16(parser.value(agentOption).toInt()), &files,
                             [&channels](const QString &uuid, bool host, const QByteArray &line) {
                                 std::printf("simulator: phone %s %s command: %s\n", qPrintable(uuid),
                                             host ? "host" : "guest", line.constData());
                                 // Output to a pipe or file is buffered in blocks; the flush shows
                                 // each command as it arrives.
                                 std::fflush(stdout);
                                 // simplified() strips the line ending and outer spaces, so
                                 // "reboot\n" matches. Only a host command restarts the phone; the
                                 // same word from the guest does not.
                                 if (host && line.simplified() == "reboot")
                                     channels.startReboot(uuid, kRebootScreenMs);
                                 // Asked for each command, a reboot included; an empty note leaves
                                 // the phone's input lines as they are.
                                 const QByteArray note = AgentReplies::screenNote(host, line);
                                 if (!note.isEmpty())
                                     channels.addInputLine(uuid, note);
                             },
                             &channels, access);
    std::printf("simulator: phone agents on 127.0.0.1:%d\n", agentPort);
    // Declared after channels and data, which it is started with, so it is destroyed before them.
    VideoFrameServer video;
    const quint16 videoPort =
        startSimulatorVideo(&video, &channels, &data, quint16(parser.value(videoOption).toInt()), access);
    std::printf("simulator: phone video on tcp://127.0.0.1:%d/<phone id>\n", videoPort);

    const QString secret = parser.isSet(secretOption) ? parser.value(secretOption) : requestSignSecret();
    SimulatorRouter router(&data, secret);
    // Keeps the phone access in step when actions change the data. The lambda holds its own shared
    // pointer to the access object.
    router.setActionListener([access](const SimulatorData &changed) { access->update(changed); });
    registerGuestActions(&router);
    registerLoginActions(&router);
    registerSessionActions(&router);
    std::printf("simulator: demo SMS code %s\n", qPrintable(loginDemoSmsCode()));
    registerAccountInfoActions(&router);
    registerAccountActions(&router);
    registerChildAccountActions(&router);
    registerRedeemActions(&router);
    for (const QString &line : redeemDemoCodes())
        std::printf("simulator: redeem code %s\n", qPrintable(line));
    registerLendingActions(&router);
    for (const QString &code : lendingDemoCodes())
        std::printf("simulator: lending code from demo.friend %s\n", qPrintable(code));
    registerMessageBoxActions(&router);
    registerPhoneCutAction(&router, &agent);
    registerMapPage(&router);

    SimulatorHttpServer server(&router);
    // Binding is separate from listening because the actions registered below need the real port
    // in their URLs, and with --port 0 it is known only now.
    const int port = server.bind(parser.value(portOption).toInt());
    if (port <= 0) {
        std::fprintf(stderr, "simulator: cannot bind 127.0.0.1:%s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    registerExtrasActions(&router, QStringLiteral("http://127.0.0.1:%1").arg(port));
    registerShopActions(&router, &data, QStringLiteral("http://127.0.0.1:%1").arg(port));
    registerShopCalcActions(&router);
    // The delay is turned from seconds into milliseconds: 30 becomes 30000. Without the option it
    // is -1, which keeps "not given" apart from a delay of 0.
    registerShopPayActions(&router, QStringLiteral("http://127.0.0.1:%1").arg(port),
                           {parser.isSet(payDelayOption) ? parser.value(payDelayOption).toInt() * 1000 : -1,
                            parser.isSet(freeOrdersOption)});
    std::printf("simulator: listening on http://127.0.0.1:%d (%d phones)\n", port, data.phoneCount());
    // Pushes out the start-up lines, ports and demo codes included, before listen blocks; a script
    // reading the output through a pipe would otherwise wait for them.
    std::fflush(stdout);

    // Set before the handlers are installed, so that the first signal they catch already finds the
    // server.
    g_server = &server;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Holds the main thread until the server is stopped or fails.
    const bool ok = server.listen();
    // The handlers stay installed; clearing the pointer keeps a late signal from reaching the
    // server while main's locals are destroyed.
    g_server = nullptr;
    return ok ? 0 : 1;
}
