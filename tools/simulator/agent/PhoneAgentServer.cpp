/*
 * Serves the channels of all simulated phones on a loopback port from a single thread. onAccept
 * ties each socket to an AgentConnection; onReadable feeds the incoming bytes to its reader, finds
 * the phone and the kind's handler, answers with a status word once and then passes payload on.
 * The settings are guarded by the mutex and may be changed from other threads. Sockets and the set
 * of live connections belong to the agent's thread, which listen, cutPhone and the destructor
 * enter through runInAgent.
 */
#include "PhoneAgentServer.h"

#include "ChannelAccess.h"

#include "EpollEventDispatcher.h"
#include "UploadFileChannel.h"

#include "channels/AgentChannelReader.h"
#include "channels/ChannelProtocol.h"
#include "channels/SocketType.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
const qint32 kRefused = 1;
// A thousand phones connect at once; the usual backlog of 50 would leave the
// rest to the kernel's one-second retry.
constexpr int kListenBacklog = 4096;
// Long enough for a window to read a ping alarm before its channels drop.
constexpr int kCutDelayMs = 300;

// A loopback listening socket with a deep backlog, for QTcpServer to adopt;
// -1 when it cannot listen.
int listenLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // Lets a restarted simulator bind its port while connections of the previous run are still in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, kListenBacklog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

AgentConnection::AgentConnection(QTcpSocket *socket, const QList<QByteArray> &passwords)
    : m_socket(socket)
    , m_reader(std::make_unique<AgentChannelReader>(passwords))
{
}

AgentConnection::~AgentConnection()
{
    // Runs while the socket itself is being destroyed, so the callback must not send on the
    // connection or close it.
    if (m_onGone)
        m_onGone();
}

int AgentConnection::kind() const
{
    return int(m_reader->socketType());
}

QByteArray AgentConnection::initPacket() const
{
    return m_reader->initPacket();
}

void AgentConnection::send(const QByteArray &plain)
{
    // Data for a socket that is no longer connected is dropped silently.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(m_reader->encipherPayload(plain));
}

void AgentConnection::close()
{
    // Qt writes out pending data before it disconnects, so a handler may call send() and then
    // close().
    m_socket->disconnectFromHost();
}

PhoneAgentServer::PhoneAgentServer()
{
    installDefaultHandlers();
    // This object lives on the agent's thread, so calls queued to it run there. The dispatcher has
    // to be set before the thread starts.
    m_context = new QObject();
    m_context->moveToThread(&m_thread);
    // A large farm keeps thousands of channels open on this one thread.
    m_thread.setEventDispatcher(new EpollEventDispatcher);
    m_thread.start();
}

PhoneAgentServer::~PhoneAgentServer()
{
    // The sockets must die on their own thread, while its loop still runs. Their destroyed
    // handlers use m_live, so this also has to come before the members go.
    runInAgent([this] {
        delete m_context; // the server and every socket with it
        m_context = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

void PhoneAgentServer::runInAgent(const std::function<void()> &work)
{
    // Waiting for the work lets callers capture locals by reference. Called on the agent's own
    // thread it would deadlock, so a kind's handler must not come through here.
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

void PhoneAgentServer::setPasswords(const QList<QByteArray> &passwords)
{
    QMutexLocker lock(&m_mutex);
    m_passwords = passwords;
}

void PhoneAgentServer::setAccess(std::shared_ptr<const ChannelAccess> access)
{
    QMutexLocker lock(&m_mutex);
    m_access = std::move(access);
}

void PhoneAgentServer::setPhones(const QStringList &uuids)
{
    QMutexLocker lock(&m_mutex);
    m_phones.clear();
    for (const QString &uuid : uuids) {
        const QByteArray id = uuid.toLocal8Bit().left(ChannelProtocol::PhoneIdSize);
        // Two uuids with the same first bytes share one id, and the first in the list keeps it.
        if (!m_phones.contains(id))
            m_phones.insert(id, uuid);
    }
}

void PhoneAgentServer::setKindHandler(int kind, KindHandler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handlers.insert(kind, std::move(handler));
}

void PhoneAgentServer::setStatusRule(int kind, StatusRule rule)
{
    QMutexLocker lock(&m_mutex);
    m_statusRules.insert(kind, std::move(rule));
}

// Counts the connections accepted so far; a channel that closes does not lower it.
int PhoneAgentServer::channelCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_channels;
}

quint16 PhoneAgentServer::listen(quint16 port)
{
    runInAgent([this, port] {
        m_server = new QTcpServer(m_context);
        // Qt limits its own queue of accepted sockets separately from the kernel's backlog, so
        // both are raised.
        m_server->setMaxPendingConnections(kListenBacklog);
        const int fd = listenLoopback(port);
        if (fd < 0)
            return;
        // The server owns the descriptor only once it has adopted it; until then it must be closed
        // here.
        if (!m_server->setSocketDescriptor(fd)) {
            ::close(fd);
            return;
        }
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] { onAccept(); });
    });
    return m_port;
}

int PhoneAgentServer::cutPhone(const QString &uuid, const QByteArray &pingAlarm)
{
    int cut = 0;
    runInAgent([this, uuid, pingAlarm, &cut] {
        // Guarded pointers, because a socket may disconnect and be deleted during the delay.
        // Channels opened in that time are not in the list and stay open.
        QList<QPointer<QTcpSocket>> sockets;
        for (AgentConnection *c : qAsConst(m_live)) {
            if (c->uuid() != uuid || !c->m_replied)
                continue;
            if (!pingAlarm.isEmpty() && (c->kind() == PingSocket || c->kind() == Ping2Socket))
                c->send(pingAlarm);
            sockets << QPointer<QTcpSocket>(c->m_socket);
        }
        cut = sockets.size();
        QTimer::singleShot(kCutDelayMs, m_context, [sockets] {
            for (const QPointer<QTcpSocket> &socket : sockets) {
                if (socket)
                    socket->disconnectFromHost();
            }
        });
    });
    return cut;
}

void PhoneAgentServer::onAccept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        QList<QByteArray> passwords;
        std::shared_ptr<const ChannelAccess> access;
        {
            QMutexLocker lock(&m_mutex);
            passwords = m_passwords;
            access = m_access;
            ++m_channels;
        }
        // The access rules replace the password list entirely, even when they hold no token.
        if (access)
            passwords = access->tokens();
        auto *c = new AgentConnection(socket, passwords);
        socket->setParent(m_context);
        // Bounded reads keep a fast sender from making every read a fresh large block.
        socket->setReadBufferSize(256 * 1024);
        QObject::connect(socket, &QTcpSocket::readyRead, m_context, [this, c] { onReadable(c); });
        // Deletion is deferred to the event loop, so the connection stays valid to the end of
        // onReadable even if a handler closes it there.
        QObject::connect(socket, &QTcpSocket::disconnected, m_context, [socket] { socket->deleteLater(); });
        m_live.insert(c);
        // No context object is given on purpose: m_context drops its connections before it deletes
        // its children, so with it this lambda would not run at shutdown and the remaining
        // AgentConnections would leak.
        QObject::connect(socket, &QObject::destroyed, [this, c] {
            m_live.remove(c);
            delete c;
        });
        // Bytes that arrived before readyRead was connected would otherwise wait for the next ones
        // to come.
        onReadable(c);
    }
}

void PhoneAgentServer::onReadable(AgentConnection *c)
{
    const AgentChannelReader::State state = c->m_reader->feed(c->m_socket->readAll());
    if (state == AgentChannelReader::Bad) {
        c->m_socket->abort();
        return;
    }
    if (state == AgentChannelReader::NeedMore)
        return;
    // Copied out under the lock and called without it, so a handler or rule can use the server's
    // setters without deadlock.
    KindHandler handler;
    StatusRule rule;
    bool known = false;
    std::shared_ptr<const ChannelAccess> access;
    {
        QMutexLocker lock(&m_mutex);
        c->m_uuid = m_phones.value(c->m_reader->phoneId());
        known = !c->m_uuid.isEmpty();
        handler = m_handlers.value(c->kind());
        rule = m_statusRules.value(c->kind());
        access = m_access;
    }
    // A phone the token may not open is refused as an unknown one is.
    if (known && access && !access->mayOpen(c->m_reader->password(), c->m_uuid)) {
        known = false;
        c->m_uuid.clear();
    }
    if (!c->m_replied) {
        c->m_replied = true;
        qint32 status = known ? ChannelProtocol::StatusAccepted : kRefused;
        if (known && rule)
            status = rule(*c);
        c->m_socket->write(c->m_reader->statusReply(status));
        if (status != ChannelProtocol::StatusAccepted) {
            c->m_socket->disconnectFromHost();
            return;
        }
        if (handler)
            handler(*c);
    }
    // Payload may arrive in the same read as the init packet; the handler then runs twice in this
    // call, first with an empty buffer.
    const QByteArray payload = c->m_reader->takePayload();
    if (payload.isEmpty())
        return;
    c->m_buffer += payload;
    if (handler)
        handler(*c);
}

void PhoneAgentServer::installDefaultHandlers()
{
    m_handlers.insert(QueryNowSocket, [](AgentConnection &c) { c.close(); });
    // Needs no request. If payload came along with the init packet, the second call sends nothing,
    // as the socket has already left the connected state.
    m_handlers.insert(DownloadFileSocket, [](AgentConnection &c) {
        c.send("simulated file of " + c.uuid().toUtf8() + "\n");
        c.close();
    });
    m_handlers.insert(FileManagerSocket, [](AgentConnection &c) { c.close(); });
    m_handlers.insert(UploadFileSocket, UploadFileChannel::handler());
}
