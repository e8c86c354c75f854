#include "shell/SingleApplication.h"

#include "commands/CommandReplies.h"
#include "commands/CommandRequestEnd.h"
#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"
#include "shell/ConsoleHandOver.h"
#include "shell/ConsoleServices.h"
#include "shell/ConsoleUtils.h"
#include "shell/ConsoleMainWindow.h"
#include "util/BoundedCall.h"
#include "util/LocalRequestThread.h"
#include "shell/LocalCommandDispatcher.h"
#include "widgets/WindowHelpers.h"
#include "windowlink/ClientManager.h"

#include <QCommandLineParser>
#include <QDebug>
#include <QLocalSocket>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>


namespace {
constexpr int probeTimeoutMs = 500;
constexpr int handOverTimeoutMs = 1000;
constexpr int closeTimeoutMs = 30000;
// A second start's request waits this long for the GUI thread to show the window.
constexpr int activateTimeoutMs = 3000;

// Passwords of child accounts stay out of the log.
QString loggableRequest(const QString &request)
{
    QStringList tokens = request.split(QStringLiteral("##"), Qt::KeepEmptyParts);
    const QString word = tokens.value(0);
    if (word.compare(QLatin1String("CreateChild"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("PasswdChild"), Qt::CaseInsensitive) == 0) {
        for (int i = 2; i < tokens.size(); ++i)
            tokens[i] = QStringLiteral("***");
    }
    return tokens.join(QStringLiteral("##"));
}

QByteArray upToZeroByte(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}
} // namespace

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    qRegisterMetaType<QLocalSocket *>("QLocalSocket*");
    m_display = ConsoleHandOver::currentDisplayName();
    parseArguments();
    m_serverName = QStringLiteral("RodeConsole%2_%1").arg(QString::fromLocal8Bit(projectName), instanceSuffix());

    if (checkRunningInstance()) {
        m_running = true;
    } else {
        startLocalServer();
        if (m_arguments.size() > 1)
            m_startArguments = m_arguments.mid(1);
    }

    connect(this, &SingleApplication::dealWithSocketCommand, this, &SingleApplication::onHandleResults);
    connect(this, &SingleApplication::sigActivateWindow, this, &SingleApplication::_activateWindow);
    // The reply and the close run where the socket lives; the request's thread
    // does not wait for them, so a quitting GUI thread never waits on a worker
    // that waits on it.
    connect(this, &SingleApplication::sigWriteSocket, this, &SingleApplication::onWriteSocket, Qt::QueuedConnection);
    connect(this, &SingleApplication::sigCloseSocket, this, &SingleApplication::onCloseSocket, Qt::QueuedConnection);

    // A second start must leave the running console's window-link sockets alone.
    // A console that cannot serve ends, and opens no link for windows either.
    if (!m_running) {
        if (m_serverProblem.isEmpty() && !ConsoleServices::instance()->startWindowLinkServers())
            m_serverProblem = QStringLiteral("the phone windows' link cannot listen");
        // A phone window that opens the shop brings the console forward.
        if (ClientManager *link = ClientManager::getInstanceIfAny())
            connect(link, &ClientManager::sigActivateWindow, this, &SingleApplication::_activateWindow);
    }
}

SingleApplication::~SingleApplication()
{
    // Requests still running finish before the objects they use go away.
    const QList<LocalRequestThread *> threads = findChildren<LocalRequestThread *>(QString(), Qt::FindDirectChildrenOnly);
    for (LocalRequestThread *thread : threads)
        thread->wait();
}

void SingleApplication::parseArguments()
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("s"), QString(), QStringLiteral("scale")));
    QStringList arguments = QCoreApplication::arguments();
    parser.process(arguments);
    if (parser.isSet(QStringLiteral("s"))) {
        gDefinedScale = parser.values(QStringLiteral("s")).value(0);
        const int at = arguments.indexOf(QStringLiteral("-s"));
        if (at >= 0) {
            arguments.removeAt(at);
            if (at < arguments.size())
                arguments.removeAt(at);
        }
    }
    m_arguments = arguments;
}

QString SingleApplication::forwardedText(const QStringList &arguments)
{
    if (arguments.size() <= 1)
        return QStringLiteral("activatewindow");
    return arguments.mid(1, 4).join(QStringLiteral("##"));
}

bool SingleApplication::checkRunningInstance()
{
    const QString request = forwardedText(m_arguments);
    if (request != QLatin1String("activatewindow"))
        return UserLocalServer::sendAndHangUp(m_serverName, request.toUtf8(), probeTimeoutMs, handOverTimeoutMs);

    const QString path = UserLocalServer::socketPath(m_serverName);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(probeTimeoutMs))
        return false;
    const QByteArray answer = ConsoleHandOver::askToComeForward(socket);
    socket.abort();
    m_handOverNote = ConsoleHandOver::note(answer, m_display);
    return true;
}

void SingleApplication::startLocalServer()
{
    auto *server = new UserLocalServer(this);
    server->shareConnections(UserLocalServer::kDefaultMaxConnections);
    // Quobb reports it as a refusal: a full server never lets a request pass as done.
    server->setRefusal(CommandReplies::busy().toUtf8());
    connect(server, &UserLocalServer::newConnection, this, &SingleApplication::_newLocalConnection);
    if (!server->listenForUser(m_serverName))
        m_serverProblem = QStringLiteral("no console can be reached here: %1").arg(server->errorString());
    m_server = server;
}

bool SingleApplication::isServing() const
{
    return m_server && m_server->isListening();
}

bool SingleApplication::hasStartCommand() const
{
    return !m_startArguments.isEmpty() && !m_startArguments.contains(QStringLiteral("activatewindow"));
}

void SingleApplication::_newLocalConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        LocalRequestThread::Limits limits;
        limits.endsAtClose = commandRequestEndsAtClose;
        auto *client = new LocalRequestThread(socket, this, limits);
        connect(client, &LocalRequestThread::resultReady, this, &SingleApplication::onHandleResults,
                Qt::DirectConnection);
        connect(client, &QThread::finished, client, &QObject::deleteLater, Qt::QueuedConnection);
    }
}

void SingleApplication::endAsAsked()
{
    if (!gMainWindow || !QMetaObject::invokeMethod(gMainWindow->widget(), "onDirectCloseApp"))
        QCoreApplication::quit();
}

void SingleApplication::onHandleResults(const QString &receiveData, QLocalSocket *socketDev)
{
    qInfo().noquote() << "local command:" << loggableRequest(receiveData);
    emit commandReceived(receiveData);
    const LocalCommandDispatcher::Result result =
        LocalCommandDispatcher::dispatch(receiveData, ConsoleServices::instance()->commandLineHandlers());

    QByteArray reply = result.hasReply ? result.reply : QByteArray();
    switch (result.action) {
    case LocalCommandDispatcher::ActivateWindow:
        if (!socketDev) {
            emit sigActivateWindow();
            break;
        }
        {
            // A second start is told where the window came up, so that it can
            // say so when that is not where its user looks.
            auto shown = std::make_shared<bool>(false);
            if (runOnThreadBounded(this, [this, shown] { *shown = activateMainWindow(); }, activateTimeoutMs)
                && *shown)
                reply = ConsoleHandOver::shownAnswer(m_display);
        }
        break;
    case LocalCommandDispatcher::MoveWindow: {
        const int x = result.x;
        const int y = result.y;
        QMetaObject::invokeMethod(this, [x, y] {
            if (gMainWindow)
                gMainWindow->moveAndShow(x, y);
        });
        break;
    }
    case LocalCommandDispatcher::Exit:
        QMetaObject::invokeMethod(this, &SingleApplication::endAsAsked);
        break;
    case LocalCommandDispatcher::NoAction:
        break;
    }

    if (!socketDev)
        return;
    // A client that closed its write side (Quobb) waits for the reply on the
    // half it kept, after its socket closed itself: the reply goes through the
    // request's kept descriptor, whenever the request ended.
    auto *request = qobject_cast<LocalRequestThread *>(QThread::currentThread());
    if (request && request->canWriteToPeer())
        request->writeToPeer(upToZeroByte(reply), closeTimeoutMs);
    else if (!reply.isEmpty())
        emit sigWriteSocket(socketDev, reply);
    emit sigCloseSocket(socketDev);
}

void SingleApplication::onWriteSocket(QLocalSocket *socketDev, const QByteArray &strContent)
{
    if (!socketDev || strContent.isEmpty())
        return;
    socketDev->write(upToZeroByte(strContent));
}

void SingleApplication::onCloseSocket(QLocalSocket *socketDev)
{
    if (!socketDev)
        return;
    if (socketDev->state() == QLocalSocket::UnconnectedState) {
        socketDev->deleteLater();
        return;
    }
    // disconnectFromServer lets the reply drain first; a peer that stops
    // reading is cut off after the time-out.
    connect(socketDev, &QLocalSocket::disconnected, socketDev, &QObject::deleteLater);
    QTimer::singleShot(closeTimeoutMs, socketDev, [socketDev] {
        socketDev->abort();
        socketDev->deleteLater();
    });
    socketDev->disconnectFromServer();
}

void SingleApplication::_activateWindow()
{
    activateMainWindow();
}

bool SingleApplication::activateMainWindow()
{
    if (!gMainWindow)
        return false;
    g_isBackground = false;
    QWidget *target = nullptr;
    if (!ConsoleServices::instance()->userToken().isEmpty()) {
        target = gMainWindow->widget();
        if (target->isMinimized())
            target->showNormal();
        else
            target->show();
    } else {
        target = gMainWindow->loginDialog();
        if (!target)
            return false;
        target->show();
    }
    activateWidget(target);
    return true;
}
