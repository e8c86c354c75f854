/*
 * Listens on a loopback port and plays the phone's end of each connection from a worker thread.
 * Socket bytes pass through an AgentChannelReader, which yields the init packet and then the
 * payload; both are recorded in the connection's Session, and its Script decides what is sent back
 * and when it closes. Sockets and m_connections are touched only on the agent thread, which tests
 * reach through runInAgent. Sessions, script and callback are shared under m_mutex, and m_changed
 * wakes tests waiting for recorded data.
 */
#include "FakePhoneAgent.h"

#include "channels/AgentChannelReader.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

// Created at accept and deleted only in the destructor, so handlers and timers that captured the
// pointer stay valid after the socket disconnects. index is also the position of its Session in
// m_sessions.
struct FakePhoneAgent::Connection
{
    int index = 0;
    QTcpSocket *socket = nullptr;
    std::unique_ptr<AgentChannelReader> reader;
    bool packetDone = false;
    bool readingPaused = false;
    // The answer waits for the console's line.
    bool lineAwaited = false;
    // Copied at accept, so a later setScript leaves this connection as it was.
    Script script;
};

FakePhoneAgent::FakePhoneAgent(const QByteArray &password)
    : m_password(password)
{
    m_context = new QObject();
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // The server is created on the agent thread so that it and its sockets belong there. The call
    // blocks, so m_port is final before the constructor returns and port() needs no lock.
    runInAgent([this] {
        m_server = new QTcpServer(m_context);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] { onAccept(); });
    });
}

FakePhoneAgent::~FakePhoneAgent()
{
    runInAgent([this] {
        // Aborting a connected socket emits disconnected at once, and that handler still uses c,
        // so the delete comes second. The sockets go with m_context, as children of the server.
        for (Connection *c : qAsConst(m_connections)) {
            c->socket->abort();
            delete c;
        }
        m_connections.clear();
        delete m_context;
        m_context = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
}

// Blocks until the work has run, which lets callers capture locals by reference. Calling it on the
// agent thread would deadlock.
void FakePhoneAgent::runInAgent(const std::function<void()> &work)
{
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

quint16 FakePhoneAgent::refusingPort()
{
    // A socket bound but never listening keeps the port to itself, so no test
    // running beside this one can be handed it and take our connects.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // Port 0 lets the system choose; getsockname then writes the chosen port into address. The
        // descriptor is left open, as closing it would release the port.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("no loopback port to refuse connects on");
        return ntohs(address.sin_port);
    }();
    return port;
}

void FakePhoneAgent::setScript(const Script &script)
{
    QMutexLocker lock(&m_mutex);
    m_script = script;
}

int FakePhoneAgent::sessionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_sessions.size();
}

FakePhoneAgent::Session FakePhoneAgent::session(int index) const
{
    QMutexLocker lock(&m_mutex);
    return m_sessions.value(index);
}

// The predicate runs with m_mutex held, so it must read m_sessions directly: session() would lock
// the same non-recursive mutex again. The deadline is fixed once, so wakes for other sessions
// don't extend the wait, and a timeout still checks the predicate a last time.
bool FakePhoneAgent::waitFor(int msecs, const std::function<bool()> &done) const
{
    QDeadlineTimer deadline(msecs);
    QMutexLocker lock(&m_mutex);
    while (!done()) {
        if (!m_changed.wait(&m_mutex, deadline))
            return done();
    }
    return true;
}

bool FakePhoneAgent::waitForSessions(int count, int msecs) const
{
    return waitFor(msecs, [&] { return m_sessions.size() >= count; });
}

bool FakePhoneAgent::waitForInitPacket(int index, int msecs) const
{
    return waitFor(msecs,
                   [&] { return index < m_sessions.size() && !m_sessions[index].initPacket.isEmpty(); });
}

bool FakePhoneAgent::waitForReceived(int index, int bytes, int msecs) const
{
    return waitFor(msecs,
                   [&] { return index < m_sessions.size() && m_sessions[index].received.size() >= bytes; });
}

bool FakePhoneAgent::waitForEnded(int index, int msecs) const
{
    return waitFor(msecs, [&] { return index < m_sessions.size() && m_sessions[index].ended; });
}

FakePhoneAgent::Connection *FakePhoneAgent::connection(int index)
{
    for (Connection *c : qAsConst(m_connections)) {
        if (c->index == index)
            return c;
    }
    return nullptr;
}

void FakePhoneAgent::onAccept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *c = new Connection;
        c->socket = socket;
        c->reader = std::make_unique<AgentChannelReader>(QList<QByteArray> { m_password });
        {
            QMutexLocker lock(&m_mutex);
            // The size before the append, under the same lock, so the index names the entry added
            // just below.
            c->index = m_sessions.size();
            c->script = m_script;
            m_sessions.append(Session());
            m_changed.wakeAll();
        }
        m_connections.append(c);
        QObject::connect(socket, &QTcpSocket::readyRead, m_context, [this, c] { onReadable(c); });
        QObject::connect(socket, &QTcpSocket::disconnected, m_context, [this, c] {
            QMutexLocker lock(&m_mutex);
            m_sessions[c->index].ended = true;
            m_changed.wakeAll();
        });
        // Bytes may have arrived before readyRead was connected, and no signal would announce
        // them.
        onReadable(c);
    }
}

void FakePhoneAgent::onReadable(Connection *c)
{
    if (c->readingPaused)
        return;
    const qint64 readAt = steadyNs();
    const AgentChannelReader::State state = c->reader->feed(c->socket->readAll());
    if (state == AgentChannelReader::Bad) {
        if (c->socket->state() != QAbstractSocket::UnconnectedState) {
            QMutexLocker lock(&m_mutex);
            m_sessions[c->index].error = QStringLiteral("bad init packet");
            m_changed.wakeAll();
            c->socket->abort();
        }
        return;
    }
    if (state == AgentChannelReader::NeedMore)
        return;
    // Runs once per connection. The reply starts before payload from the same read is recorded: if
    // the init packet and a whole line arrive together, an unsplit reply finds no line yet, sets
    // lineAwaited, and the check further down sends the answer.
    if (!c->packetDone) {
        c->packetDone = true;
        {
            QMutexLocker lock(&m_mutex);
            Session &s = m_sessions[c->index];
            s.initPacket = c->reader->initPacket();
            s.kind = c->reader->kindWord();
            s.encryptAll = c->reader->encryptAll();
            m_changed.wakeAll();
        }
        if (c->script.answer == Script::Reply)
            startReply(c);
    }
    const QByteArray plain = c->reader->takePayload();
    if (plain.isEmpty())
        return;
    const qint64 at = steadyNs();
    bool whole = false;
    std::function<void()> onReceived;
    {
        QMutexLocker lock(&m_mutex);
        m_sessions[c->index].received += plain;
        m_sessions[c->index].receivedAtNs = at;
        m_sessions[c->index].readAtNs = readAt;
        // Copied so that it can run after the lock is released and may itself call session().
        onReceived = m_onReceived;
        // Compares the total, not this read alone: with a limit of 10, reads of 6 and 4 bytes
        // close on the second.
        whole = c->script.closeAfterReceived >= 0 && m_sessions[c->index].received.size() >= c->script.closeAfterReceived;
        m_changed.wakeAll();
    }
    if (onReceived)
        onReceived();
    if (c->lineAwaited && lineArrived(c)) {
        c->lineAwaited = false;
        answer(c);
    }
    if (whole)
        c->socket->disconnectFromHost();
    if (c->script.echo && c->socket->state() == QAbstractSocket::ConnectedState)
        c->socket->write(encipherPayload(c, plain));
}

QByteArray FakePhoneAgent::encipherPayload(Connection *c, const QByteArray &plain)
{
    return c->reader->encipherPayload(plain);
}

// replied is set once the bytes are built, before any are written, so with a split it can be true
// while pieces are still due.
void FakePhoneAgent::startReply(Connection *c)
{
    // Two statements: the reply must take the cipher stream first.
    QByteArray bytes = c->reader->statusReply(c->script.statusWord);
    bytes += encipherPayload(c, c->script.payloadWithReply);
    {
        QMutexLocker lock(&m_mutex);
        m_sessions[c->index].replied = true;
    }
    writePieces(c, bytes, c->script.replySplit);
}

// A 20-byte reply with split {5, 5} writes 5 bytes at once, 5 after 30 ms and, because leftovers
// become a last piece, 10 after 60 ms; the next call finds nothing left and goes on to afterReply
// at about 90 ms.
void FakePhoneAgent::writePieces(Connection *c, QByteArray bytes, QList<int> split)
{
    if (split.isEmpty() || bytes.isEmpty()) {
        c->socket->write(bytes);
        c->socket->flush();
        afterReply(c);
        return;
    }
    const int n = qMin(split.takeFirst(), bytes.size());
    c->socket->write(bytes.left(n));
    c->socket->flush();
    bytes.remove(0, n);
    if (split.isEmpty() && !bytes.isEmpty())
        split << bytes.size();
    QTimer::singleShot(30, c->socket, [this, c, bytes, split] { writePieces(c, bytes, split); });
}

void FakePhoneAgent::afterReply(Connection *c)
{
    // A line that came while the pieces were going out counts; otherwise onReadable calls answer
    // when it arrives.
    if (c->script.answerAfterLine && !lineArrived(c)) {
        c->lineAwaited = true;
        return;
    }
    answer(c);
}

bool FakePhoneAgent::lineArrived(const Connection *c) const
{
    QMutexLocker lock(&m_mutex);
    return m_sessions.at(c->index).received.contains('\n');
}

void FakePhoneAgent::answer(Connection *c)
{
    if (!c->script.streamAfterReply.isEmpty()) {
        c->socket->write(encipherPayload(c, c->script.streamAfterReply));
        c->socket->flush();
    }
    // A limit of 0 closes here because no payload may ever come to trigger it in onReadable. The
    // polite close lets pending writes finish; a reset would discard them, hence the 20 ms before
    // the abrupt one.
    if (c->script.closeAfterReply == Script::Polite || c->script.closeAfterReceived == 0)
        c->socket->disconnectFromHost();
    else if (c->script.closeAfterReply == Script::Abrupt)
        QTimer::singleShot(20, c->socket, [this, c] { closeSessionNow(c, true); });
}

QByteArray FakePhoneAgent::statusReply(int index, qint32 word)
{
    QByteArray reply;
    runInAgent([&] {
        if (Connection *c = connection(index))
            reply = c->reader->statusReply(word);
    });
    return reply;
}

void FakePhoneAgent::replyStatus(int index, qint32 word)
{
    sendRaw(index, statusReply(index, word));
}

void FakePhoneAgent::sendRaw(int index, const QByteArray &bytes)
{
    runInAgent([&] {
        if (Connection *c = connection(index)) {
            c->socket->write(bytes);
            c->socket->flush();
        }
    });
}

void FakePhoneAgent::sendPayload(int index, const QByteArray &plain)
{
    runInAgent([&] {
        if (Connection *c = connection(index)) {
            c->socket->write(encipherPayload(c, plain));
            c->socket->flush();
        }
    });
}

void FakePhoneAgent::closeSession(int index, bool abrupt)
{
    runInAgent([&] {
        if (Connection *c = connection(index))
            closeSessionNow(c, abrupt);
    });
}

// The callback runs on the agent thread, so it must not call methods that use runInAgent, such as
// sendRaw.
void FakePhoneAgent::setOnReceived(std::function<void()> callback)
{
    QMutexLocker lock(&m_mutex);
    m_onReceived = std::move(callback);
}

void FakePhoneAgent::setReadingPaused(int index, bool paused)
{
    runInAgent([&] {
        Connection *c = connection(index);
        if (!c)
            return;
        c->readingPaused = paused;
        // With a one-byte buffer Qt stops taking bytes from the system.
        c->socket->setReadBufferSize(paused ? 1 : 0);
        // readyRead is not repeated for bytes already buffered, so resuming reads them itself.
        if (!paused)
            onReadable(c);
    });
}

void FakePhoneAgent::closeSessionNow(Connection *c, bool abrupt)
{
    if (!abrupt) {
        c->socket->disconnectFromHost();
        return;
    }
    // Linger 0: the close sends a reset instead of an orderly end.
    const linger hard { 1, 0 };
    ::setsockopt(int(c->socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    c->socket->abort();
}
