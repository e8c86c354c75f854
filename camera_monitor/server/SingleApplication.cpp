#include "server/SingleApplication.h"

#include "capture/CameraManager.h"
#include "server/CameraWindows.h"
#include "server/LocalClientThread.h"
#include "server/MonitorNames.h"

#include "platform/ChildEnvironment.h"
#include "platform/UserLocalServer.h"
#include "util/PrintableText.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <signal.h>

namespace sorvick {

const char SingleApplication::ServerArgument[] = "##START_SERVER##";

namespace {
constexpr int kConnectTries = 10;
constexpr int kConnectWaitMs = 500;
constexpr int kServerStartPauseMs = 500;
constexpr int kRetryPauseMs = 50;
constexpr int kRequestWriteMs = 1000;
// A server this client started may need longer than the ten tries to listen
// on a busy machine; while it still runs it is waited for, up to this.
constexpr int kStartedServerMs = 30000;

bool processRuns(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}
} // namespace

SingleApplication::SingleApplication(int &argc, char **argv)
    : QCoreApplication(argc, argv)
    , m_serverName(MonitorNames::serverName())
{
    qRegisterMetaType<QLocalSocket *>("QLocalSocket*");
    const QStringList args = arguments();
    if (args.size() <= 1) {
        m_quitBeforeLoop = true;
        return;
    }
    if (args.contains(QLatin1String(ServerArgument)))
        runServer();
    else if (args.at(1).startsWith(QLatin1Char('-')))
        refuseOption(args.at(1));
    else
        runClient(args.at(1));
}

void SingleApplication::refuseOption(const QString &option)
{
    // Neither a request nor the server's word: whoever typed it is told, and
    // no server is started for it.
    std::fprintf(stderr, "Sorvick: unknown option %s; it takes one request (a JSON object) or %s\n",
                 qPrintable(option), ServerArgument);
    m_quitBeforeLoop = true;
    m_exitCode = 2;
}

void SingleApplication::runServer()
{
    auto *server = new UserLocalServer(this);
    connect(server, &UserLocalServer::newConnection, this, &SingleApplication::_newLocalConnection);
    if (!server->listenForUser(m_serverName)) {
        // Run by hand, whoever ran it is told; run by a client, nobody reads it.
        std::fprintf(stderr, "Sorvick: the camera server cannot listen: %s\n", qPrintable(server->errorString()));
        m_quitBeforeLoop = true;
        m_exitCode = 1;
        return;
    }
    m_server = server;
    m_windows = new CameraWindows(*CameraManager::instance(), this);
    connect(m_windows, &CameraWindows::windowsEnded, this, &SingleApplication::endIfIdle);
    m_idle.setSingleShot(true);
    m_idle.setInterval(ServerIdleMs);
    connect(&m_idle, &QTimer::timeout, this, &SingleApplication::endIfIdle);
    m_idle.start();
}

void SingleApplication::runClient(const QString &request)
{
    const QString path = UserLocalServer::socketPath(m_serverName);
    m_client = new QLocalSocket(this);
    bool connected = false;
    qint64 startedServer = 0;
    const QDeadlineTimer startDeadline(kStartedServerMs);
    for (int tries = kConnectTries; !path.isEmpty(); --tries) {
        m_client->connectToServer(path, QIODevice::ReadWrite);
        if (m_client->waitForConnected(kConnectWaitMs)) {
            connected = true;
            break;
        }
        m_client->abort();
        if (tries == kConnectTries) {
            startedServer = startServerProcess();
            QThread::msleep(kServerStartPauseMs);
        }
        if (tries <= 1 && (startDeadline.hasExpired() || !processRuns(startedServer)))
            break;
        QThread::msleep(kRetryPauseMs);
    }
    if (!connected || !m_client->isValid()) {
        finishClient("ERROR");
        return;
    }
    // Before the write: a quick reply must not pass unseen.
    connect(m_client, &QLocalSocket::readyRead, this, &SingleApplication::onClientReply);
    connect(m_client, &QLocalSocket::errorOccurred, this, [this] {
        // The server hangs up right after its reply.
        finishClient(m_client->bytesAvailable() > 0 ? m_client->readAll() : QByteArray("ERROR"));
    });
    // UTF-8 whatever the locale: the server reads it so.
    m_client->write(request.toUtf8());
    m_client->waitForBytesWritten(kRequestWriteMs);
    QTimer::singleShot(ClientReplyMs, this, [this] { finishClient("ERROR"); });
    if (m_client->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &SingleApplication::onClientReply);
}

qint64 SingleApplication::startServerProcess()
{
    QProcess server;
    server.setProgram(applicationFilePath());
    server.setArguments({QLatin1String(ServerArgument)});
    // The server outlives this client: it keeps none of the client's streams,
    // so whoever reads the client's output sees it end with the client.
    server.setStandardInputFile(QProcess::nullDevice());
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.setProcessEnvironment(ChildEnvironment::processEnvironment());
    qint64 pid = 0;
    server.startDetached(&pid);
    return pid;
}

void SingleApplication::onClientReply()
{
    if (m_client->bytesAvailable() > 0)
        finishClient(m_client->readAll());
}

void SingleApplication::finishClient(const QByteArray &output)
{
    if (m_quitBeforeLoop)
        return;
    m_quitBeforeLoop = true;
    const QByteArray printed = printableText(output);
    std::fwrite(printed.constData(), 1, size_t(printed.size()), stdout);
    std::fflush(stdout);
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
    exit(0);
}

void SingleApplication::_newLocalConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_idle.stop();
        ++m_inFlight;
        auto *client = new LocalClientThread(socket, this);
        // The reader waits while the request is carried out here.
        connect(client, &LocalRequestThread::resultReady, this, &SingleApplication::onHandleResults,
                Qt::BlockingQueuedConnection);
        connect(client, &QThread::finished, client, &QObject::deleteLater);
        connect(client, &LocalRequestThread::abandoned, this, &SingleApplication::onRequestDone,
                Qt::QueuedConnection);
    }
}

void SingleApplication::onHandleResults(const QString &parameters, QLocalSocket *socket)
{
    auto *thread = qobject_cast<LocalClientThread *>(sender());
    const QString reply = m_windows->reply(parameters, thread ? thread->peerPid() : 0);
    if (thread)
        thread->writeReply(reply);
    if (socket) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
    }
    onRequestDone();
}

void SingleApplication::onRequestDone()
{
    if (m_inFlight > 0)
        --m_inFlight;
    endIfIdle();
}

void SingleApplication::endIfIdle()
{
    // A request still being read is answered first.
    if (m_inFlight > 0 || !isCameraIdle())
        return;
    // Ends at once, but without leaving the segment or the socket file behind.
    CameraManager::instance()->shutdown();
    if (m_server)
        m_server->close();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

} // namespace sorvick
