#include "FakePhoneAgent.h"

#include "channels/ChannelProtocol.h"
#include "channels/SocketInitParam.h"
#include "util/Encryptor.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>

using namespace ChannelProtocol;

struct FakePhoneAgent::Connection
{
    int index = 0;
    QTcpSocket *socket = nullptr;
    std::unique_ptr<Encryptor> in;
    std::unique_ptr<Encryptor> out;
    QByteArray raw;
    QByteArray packet;
    int packetLength = 0; // 0 until the length field is known
    bool packetDone = false;
    bool encryptAll = false;
    Script script;
};

FakePhoneAgent::FakePhoneAgent(const QByteArray &password)
    : m_password(password)
{
    m_context = new QObject();
    m_context->moveToThread(&m_thread);
    m_thread.start();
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

void FakePhoneAgent::runInAgent(const std::function<void()> &work)
{
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

quint16 FakePhoneAgent::refusingPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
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
        c->in = std::make_unique<Encryptor>(CipherMethod, m_password);
        c->out = std::make_unique<Encryptor>(CipherMethod, m_password);
        {
            QMutexLocker lock(&m_mutex);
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
        onReadable(c);
    }
}

void FakePhoneAgent::onReadable(Connection *c)
{
    c->raw += c->socket->readAll();
    if (!c->packetDone) {
        // The IV and the first 8 header bytes give the packet's length.
        if (c->packetLength == 0) {
            if (c->raw.size() < Encryptor::IvLength + 8)
                return;
            c->packet = c->in->decrypt(c->raw.left(Encryptor::IvLength + 8));
            c->raw.remove(0, Encryptor::IvLength + 8);
            const quint32 magic = qFromLittleEndian<quint32>(c->packet.constData());
            const quint32 length = qFromLittleEndian<quint32>(c->packet.constData() + 4);
            if (magic != Magic || length < quint32(HeaderSize) || length > quint32(MaxInitPacketSize)) {
                QMutexLocker lock(&m_mutex);
                m_sessions[c->index].error = QStringLiteral("bad init packet");
                m_changed.wakeAll();
                c->socket->abort();
                return;
            }
            c->packetLength = int(length);
        }
        const int missing = c->packetLength - c->packet.size();
        if (c->raw.size() < missing)
            return;
        c->packet += c->in->decrypt(c->raw.left(missing));
        c->raw.remove(0, missing);
        c->packetDone = true;
        const quint32 kind = qFromLittleEndian<quint32>(c->packet.constData() + KindOffset);
        c->encryptAll = socketNeedEncryptor(SocketType(kind == Ping2WireKind ? quint32(Ping2Socket) : kind));
        {
            QMutexLocker lock(&m_mutex);
            Session &s = m_sessions[c->index];
            s.initPacket = c->packet;
            s.kind = kind;
            s.encryptAll = c->encryptAll;
            m_changed.wakeAll();
        }
        if (c->script.answer == Script::Reply)
            startReply(c);
    }
    if (c->raw.isEmpty())
        return;
    const QByteArray plain = c->encryptAll ? c->in->decrypt(c->raw) : c->raw;
    c->raw.clear();
    {
        QMutexLocker lock(&m_mutex);
        m_sessions[c->index].received += plain;
        m_changed.wakeAll();
    }
    if (c->script.echo && c->socket->state() == QAbstractSocket::ConnectedState)
        c->socket->write(encipherPayload(c, plain));
}

QByteArray FakePhoneAgent::encipherPayload(Connection *c, const QByteArray &plain)
{
    return c->encryptAll && !plain.isEmpty() ? c->out->encrypt(plain) : plain;
}

void FakePhoneAgent::startReply(Connection *c)
{
    QByteArray word(4, '\0');
    qToLittleEndian(c->script.statusWord, word.data());
    // Two statements: the reply must take the cipher stream first.
    QByteArray bytes = c->out->encrypt(word);
    bytes += encipherPayload(c, c->script.payloadWithReply);
    {
        QMutexLocker lock(&m_mutex);
        m_sessions[c->index].replied = true;
    }
    writePieces(c, bytes, c->script.replySplit);
}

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
    if (!c->script.streamAfterReply.isEmpty()) {
        c->socket->write(encipherPayload(c, c->script.streamAfterReply));
        c->socket->flush();
    }
    if (c->script.closeAfterReply == Script::Polite)
        c->socket->disconnectFromHost();
    else if (c->script.closeAfterReply == Script::Abrupt)
        QTimer::singleShot(20, c->socket, [this, c] { closeSessionNow(c, true); });
}

QByteArray FakePhoneAgent::statusReply(int index, qint32 word)
{
    QByteArray reply;
    runInAgent([&] {
        if (Connection *c = connection(index)) {
            QByteArray plain(4, '\0');
            qToLittleEndian(word, plain.data());
            reply = c->out->encrypt(plain);
        }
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
