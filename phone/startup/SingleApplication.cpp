/*
 * Runs the start of a phone window and its ties to the console and to other starts. The
 * constructor reads the parameters, opens the console links, then either hands its request to a
 * window already serving this phone or begins to listen under the phone's name. Registration with
 * the console runs beside this on a pool thread, and both paths leave their results in flags that
 * shouldExit combines. Later, a phone switch asks the console on a pool thread and applies the
 * answer on the application's own thread, which also moves the listening name to the new phone.
 */
#include "startup/SingleApplication.h"

#include "config/DevodGlobals.h"
#include "input/InputHost.h"
#include "platform/UserLocalServer.h"
#include "platform/WindowStacking.h"
#include "startup/ConsoleLinkProtocol.h"
#include "startup/LocalClientThread.h"
#include "startup/PhoneGlobals.h"
#include "startup/PhoneSwitch.h"
#include "startup/SecondStartClient.h"
#include "startup/ConsoleRequest.h"
#include "config/VMInfo.h"
#include "startup/StartOptions.h"
#include "common/SynchronizerManager.h"
#include "startup/ZadezElientThread.h"
#include "startup/ZadezElientThread2.h"
#include "util/PhoneWindowInstance.h"
#include "util/SharedHelpers.h"
#include "util/StartCmdCipher.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <cstdio>
#include <cstring>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

namespace {
// Used for three connects in a row (two console links, the running window), so they can hold up
// the start for 1.5 s together.
constexpr int kConnectWaitMs = 500;
constexpr int kRegistrationTries = 5;
constexpr int kSwitchTries = 5;
constexpr int kStdinWaitMs = 5000;
// A start text is a few hundred bytes; anything far larger is not one.
constexpr int kMaxStartText = 64 * 1024;
} // namespace

// Gives the first line without surrounding blanks; if input ends, fails or times out before a line
// end, whatever arrived so far is the result, possibly empty.
QByteArray readStartTextFromStdin(int timeoutMs)
{
    QByteArray text;
    const QDeadlineTimer deadline(timeoutMs);
    char chunk[4096];
    while (text.size() < kMaxStartText) {
        struct pollfd fd {STDIN_FILENO, POLLIN, 0};
        // Each poll gets only what is left of the one deadline, so input that trickles in cannot
        // stretch the wait. The floor of 0 matters because a negative time-out makes poll wait
        // without end.
        const int ready = ::poll(&fd, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready <= 0)
            break;
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0)
            break;
        text.append(chunk, int(got));
        if (text.contains('\n'))
            break;
    }
    // A chunk can reach past the line end; what follows it is dropped.
    const int end = text.indexOf('\n');
    if (end >= 0)
        text.truncate(end);
    return text.trimmed();
}

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The order matters: the server name is derived from the uuid that the parameters bring, and
    // the search for a running window needs that name.
    parseArguments();
    serverName = PhoneWindowInstance::serverName(uuid);
    connectToRunningInstance();
}

SingleApplication::~SingleApplication()
{
    if (clientThread)
        clientThread->shutdown();
}

SingleApplication *SingleApplication::instance()
{
    // Gives null when the application object is of another type or does not exist.
    return qobject_cast<SingleApplication *>(QCoreApplication::instance());
}

void SingleApplication::parseArguments()
{
    const StartOptions options = parseStartOptions(QCoreApplication::arguments());
    if (!options.ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(options.error));
        ::exit(EXIT_FAILURE);
    }
    positionalArgs = options.positional;
    if (options.background)
        background = true;
    if (options.hasScale)
        gDefinedScale = options.scale;
    // Without parameters paramsLoaded is not set here, so connectToRunningInstance can still hand
    // a request over but opens no server of its own.
    if (!options.hasParam)
        return;

    QByteArray text = options.param.toUtf8();
    // "-" keeps the parameters off the command line, where other users could read them.
    if (text == "-")
        text = readStartTextFromStdin(kStdinWaitMs);

    QJsonParseError error;
    const QJsonObject object = decodeStartText(text, &error);
    if (error.error != QJsonParseError::NoError) {
        paramError = true;
        qDebug() << "param uuid error" << error.error << error.errorString();
        return;
    }
    const PhoneStartParams params = PhoneStartParams::fromJson(object);
    // Must come before the lines below: the synchronizer check and both console links use the uuid
    // it stores.
    applyParams(params);
    g_deviceType = params.effectiveDeviceType();
    if (params.syncUuids.contains(uuid, Qt::CaseSensitive))
        SynchronizerManager::getInstance()->setName(uuid);
    openConsoleLink(params.suffix);
    paramsLoaded = 1;
}

void SingleApplication::applyParams(const PhoneStartParams &params)
{
    uuid = params.uuid;
    orientation = params.orientation;
    username = params.username;
    token = params.token;
    nametag = params.nametag;
    ip = params.ip;
    port = params.port;
    dummyUuid = params.dummyUuid;
    dummyIp = params.dummyIp;
    dummyPort = params.dummyPort;
    rtcUrl = params.rtcUrl;
    rtcPort = 0;
    stun = params.stun;
    featureSupport = params.featureSupport;
    module = params.module;
    moduleName = params.moduleName;
    moduleTag = params.moduleTag;
    canUpgrade = params.canUpgrade;
    selectOperator = params.selectOperator;
    syncOpen = params.syncOpen;
}

// Opens two links under the same suffix. The first carries requests, and a start without it ends,
// since consoleLinkMissing is cleared only on success. The second is optional: when it fails,
// clientThread2 is not created and its user checks for that.
void SingleApplication::openConsoleLink(const QString &suffix)
{
    consoleSocket = new QLocalSocket;
    consoleSocket->connectToServer(ConsoleLinkProtocol::requestServerPath(suffix), QIODevice::ReadWrite);
    if (consoleSocket->waitForConnected(kConnectWaitMs)) {
        consoleLinkMissing = false;
        clientThread = new ZadezElientThread(consoleSocket, this);
        // Queued, so the loss is handled from the event loop of this object's thread and not
        // inside the emitting code.
        connect(clientThread, &ZadezElientThread::disconnected, this, &SingleApplication::onConsoleLinkLost,
                Qt::QueuedConnection);
        // On a pool thread, because the retries could otherwise hold up the constructor; the
        // clientThread it sends through is already set.
        QThreadPool::globalInstance()->start([this] { runRegistration(); });
    } else {
        delete consoleSocket;
        consoleSocket = nullptr;
    }

    consoleSocket2 = new QLocalSocket;
    consoleSocket2->connectToServer(ConsoleLinkProtocol::pushServerPath(suffix), QIODevice::ReadWrite);
    if (consoleSocket2->waitForConnected(kConnectWaitMs)) {
        clientThread2 = new ZadezElientThread2(uuid, consoleSocket2, this);
    } else {
        delete consoleSocket2;
        consoleSocket2 = nullptr;
    }
}

// Runs beside the constructor. Only an empty answer is asked for again; an unreadable one sets
// paramError at once, which shouldExit reports.
void SingleApplication::runRegistration()
{
    const QString command = ConsoleLinkProtocol::registrationCommand(uuid, QCoreApplication::applicationPid());
    QString answer;
    for (int attempt = 0; attempt < kRegistrationTries && answer.isEmpty(); ++attempt)
        answer = sendCommandToConsole(command);

    const QByteArray cipher = QByteArray::fromBase64(answer.toUtf8());
    if (cipher.isEmpty()) {
        paramError = true;
        return;
    }
    QByteArray plain = decryptorChiperString(cipher);
    // The JSON text ends at the first zero byte; without the cut, the parser would refuse the
    // bytes after the object as garbage.
    const int end = plain.indexOf('\0');
    if (end >= 0)
        plain.truncate(end);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(plain, &error);
    if (error.error != QJsonParseError::NoError) {
        paramError = true;
        qDebug() << "param parse error" << error.error << error.errorString();
        return;
    }
    // A missing or non-numeric rc reads as 0 and so counts as accepted.
    const int rc = document.object().value(QStringLiteral("rc")).toInt(0);
    if (rc != 0) {
        // Recorded in every refused case. Before the search for a running window has settled, that
        // is all that happens and shouldExit picks it up; afterwards the process is ended from
        // here.
        refusal.record(rc);
        // A second start is refused as well (its phone's window is linked):
        // it ends through shouldExit once it has told what came of it.
        if (m_instanceSettled && !otherInstanceFound) {
            tellRefusal();
            exitApp(unsigned(-1));
        }
    }
}

QString SingleApplication::sendCommandToConsole(const QString &command)
{
    // No link looks the same to callers as a console that did not answer: an empty string.
    if (!clientThread)
        return QString();
    return clientThread->sendCommandToConsole(command, m_consoleTimeoutMs);
}

void SingleApplication::connectToRunningInstance()
{
    otherInstanceFound = false;
    QLocalSocket socket;
    const QString path = UserLocalServer::socketPath(serverName);
    if (!path.isEmpty()) {
        socket.connectToServer(path, QIODevice::ReadWrite);
        socket.waitForConnected(kConnectWaitMs);
    }
    // The state also covers an empty path, where no connect was tried. Not connected means that no
    // window answers for this phone.
    if (socket.state() != QLocalSocket::ConnectedState) {
        if (paramsLoaded)
            startLocalServer();
        else
            instanceReady = false;
        m_instanceSettled = true;
        return;
    }

    // Set before m_instanceSettled, because runRegistration tests the two in the reverse order and
    // must not take a second start for a first one. Both are set before handOver, which can wait
    // up to 30 s for the running window.
    otherInstanceFound = true;
    m_instanceSettled = true;
    const QByteArray printed = SecondStartClient::handOver(socket, positionalArgs, uuid);
    std::fwrite(printed.constData(), 1, size_t(printed.size()), stdout);
    std::fflush(stdout);
    socket.disconnectFromServer();
}

void SingleApplication::startLocalServer()
{
    serverCreated = true;
    localServer = new UserLocalServer(this);
    connect(localServer, &UserLocalServer::newConnection, this, &SingleApplication::_newLocalConnection);
    // A leftover name nobody answers on is taken over by the server itself;
    // one that answers was found above. A window nobody can reach would run
    // beside the next start of its phone: this start ends.
    if (!localServer->listenForUser(serverName)) {
        qWarning() << "single-instance server not listening:" << serverName << localServer->errorString();
        m_serverProblem = QStringLiteral("the phone window cannot listen: %1").arg(localServer->errorString());
        // Makes shouldExit true, which is how a failed listen ends this start.
        instanceReady = false;
    }
}

void SingleApplication::_newLocalConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket *socket = localServer->nextPendingConnection()) {
        auto *client = new LocalClientThread(socket, this);
        // The second start is told what came of its request: the answer is
        // written after the raise, before the thread's own (empty) one.
        connect(client, &LocalClientThread::resultReady, this, [this, client = QPointer<LocalClientThread>(client)] {
            // Read before the raise, which does nothing without a window; the second start then
            // hears that this one is still starting.
            const bool raised = phoneWindowHost() != nullptr;
            _activateWindow();
            if (client)
                client->onNotifyCommandSender(raised ? SecondStartClient::broughtForwardAnswer()
                                                     : SecondStartClient::stillStartingAnswer());
        });
    }
}

void SingleApplication::_activateWindow()
{
    InputHost *window = phoneWindowHost();
    if (!window)
        return;
    g_isBackground = false;
    window->showNormalWindow();
    QWidget *widget = window->windowWidget();
    WindowStacking *stacking = WindowStacking::instance();
    stacking->bringToFront(widget);
    // Lifted above windows that stay on top, without staying there itself.
    if (!stacking->isTopMost(widget)) {
        stacking->setTopMost(widget, true);
        stacking->setTopMost(widget, false);
    }
}

// One condition is enough. The empty uuid also catches parameters that were read without error but
// name no phone.
bool SingleApplication::shouldExit() const
{
    return otherInstanceFound || !instanceReady || consoleLinkMissing || refusal.refused() || paramError
        || uuid.isEmpty();
}

// A second start stays silent here, as connectToRunningInstance has already printed what came of
// it.
void SingleApplication::tellRefusal()
{
    if (!otherInstanceFound)
        refusal.tell(QCoreApplication::applicationName(), uuid);
}

void SingleApplication::onConsoleLinkLost()
{
    InputHost *window = phoneWindowHost();
    // With no window, or one already closing, there is nothing to ask for an orderly close, so the
    // event loop is ended directly.
    if (window && !window->isClosing())
        window->closeApp();
    else
        QCoreApplication::quit();
}

void SingleApplication::switchDevice(const QString &targetUuid, int offset)
{
    // Built before the job starts, so the pool thread works on its own copy and does not read the
    // uuid while a switch changes it.
    const QString request = switchRequestText(QCoreApplication::applicationPid(), getVmUuid(), targetUuid, offset);
    qDebug() << "switch request" << request;
    // A silent console holds this job for up to five time-outs; the window
    // stays live meanwhile.
    QThreadPool::globalInstance()->start([this, request] {
        QString answer;
        for (int attempt = 0; attempt < kSwitchTries && answer.isEmpty(); ++attempt)
            answer = askConsole(request);
        // Queued back to this object's thread, because applying the answer changes members and the
        // window. An answer still empty after five tries is sent too, and is refused there.
        QMetaObject::invokeMethod(this, [this, answer] { applySwitchAnswer(answer); }, Qt::QueuedConnection);
    });
}

// An invalid reply returns before anything is changed. A valid one replaces fewer fields than
// applyParams: user name, token, and the dummy and rtc values stay as they were at the start.
void SingleApplication::applySwitchAnswer(const QString &answer)
{
    const SwitchAnswer reply = readSwitchAnswer(answer);
    if (!reply.valid)
        return;
    const PhoneStartParams &p = reply.params;
    uuid = p.uuid;
    orientation = p.orientation;
    nametag = p.nametag;
    ip = p.ip;
    port = p.port;
    stun = p.stun;
    featureSupport = p.featureSupport;
    module = p.module;
    moduleName = p.moduleName;
    moduleTag = p.moduleTag;
    canUpgrade = p.canUpgrade;
    g_deviceType = reply.deviceType;
    if (p.syncUuids.contains(uuid, Qt::CaseSensitive))
        SynchronizerManager::getInstance()->setName(uuid);
    if (clientThread2)
        clientThread2->setUuid(uuid);
    if (VMInfo *info = VMInfo::get()) {
        const QByteArray id = uuid.toLocal8Bit();
        // Cleared first, as a shorter id would keep the tail of the old one: "xy" over "abcd12"
        // would read "xycd12". The copy below is capped at the array's size.
        std::memset(info->uuid, 0, sizeof info->uuid);
        std::memcpy(info->uuid, id.constData(), size_t(qMin(id.size(), int(sizeof info->uuid))));
        info->ip = ip.toLocal8Bit();
        info->stun = stun.toLocal8Bit();
        info->port = port;
        info->featuresupport = featureSupport;
    }
    // Comes after the new uuid is stored, since the name is derived from it.
    renameLocalServer();
    if (InputHost *window = phoneWindowHost())
        window->refreshAfterSwitch();
}

void SingleApplication::stopLocalServer()
{
    // The checks make it harmless to call twice, or in a start that never made a server.
    if (localServer && localServer->isListening())
        localServer->close();
}

// Moves the listening name to the current uuid, so that a later start for the new phone finds this
// window. serverName changes even when there is no server.
void SingleApplication::renameLocalServer()
{
    serverName = PhoneWindowInstance::serverName(uuid);
    if (!localServer)
        return;
    // The old name is given up first, so starts for the previous phone no longer reach this
    // window, even if listening under the new name fails.
    if (localServer->isListening())
        localServer->close();
    // A name another window still serves is never taken over; this window
    // then goes on without a single-instance server.
    if (!localServer->listenForUser(serverName))
        qWarning() << "single-instance server not listening:" << serverName << localServer->errorString();
}
