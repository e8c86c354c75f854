/*
 * Sends JPEG pictures of the phones' screens to TCP viewers at a fixed interval and takes
 * microphone sound from them. Sockets, viewers and the timer belong to one thread; other threads
 * reach it through the context object, blocking to start and end, queued for sound. A viewer first
 * sends a hello line, and once accepted it carries a phone id, gets frames and may send sound
 * packets. The mutex guards what callers on other threads set or read, such as names, access,
 * counters and last frames.
 */
#include "VideoFrameServer.h"
#include "ChannelAccess.h"


#include "channels/ChannelProtocol.h"

#include "platform/rtc/RtcWire.h"
#include "util/Md5.h"

#include <QBuffer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>

#include <utility>

namespace {
constexpr int kJpegQuality = 80;
// A viewer this far behind misses frames rather than piling them up.
constexpr qint64 kMaxUnsentBytes = 2 * 1024 * 1024;
// A microphone that sent nothing this long shows no level.
constexpr int kLevelHoldMs = 500;

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", kJpegQuality);
    return bytes;
}
} // namespace

VideoFrameServer::VideoFrameServer()
{
    m_soundRoute->server = this;
    m_thread.setObjectName(QStringLiteral("VideoFrameServer"));
    // Created without a parent, as an object with one cannot be moved to another thread. Handlers
    // connected with it as context run on the server's thread.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

VideoFrameServer::~VideoFrameServer()
{
    {
        // Comes first: it waits for a sound sender in the middle of a call, and later ones find no
        // server. Sound already queued runs before the blocking cleanup below.
        QMutexLocker lock(&m_soundRoute->mutex);
        m_soundRoute->server = nullptr;
    }
    runInServer([this] {
        // The list is emptied and the signals are cut before the sockets are deleted, so closing
        // them cannot lead back into drop() for a viewer being deleted here.
        const QList<Viewer *> viewers = std::exchange(m_viewers, {});
        for (Viewer *viewer : viewers) {
            viewer->socket->disconnect(m_context);
            delete viewer->socket;
            delete viewer;
        }
        delete m_frameTimer;
        m_frameTimer = nullptr;
        delete m_server;
        m_server = nullptr;
    });
    m_thread.quit();
    m_thread.wait();
    // Only once the thread has ended can its context be deleted from here.
    delete m_context;
}

void VideoFrameServer::runInServer(const std::function<void()> &work)
{
    // Waits until the work is done, so a call from the server's own thread, for example from the
    // screen source, would wait for itself forever.
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

void VideoFrameServer::setPhones(const QHash<QString, QString> &names)
{
    QMutexLocker lock(&m_mutex);
    m_names = names;
    m_ids.clear();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // A hello names a phone by the first characters of its id only. If two ids share them, the
        // one met first in the hash is kept.
        const QString id = it.key().left(ChannelProtocol::PhoneIdSize);
        if (!m_ids.contains(id))
            m_ids.insert(id, it.key());
    }
}

void VideoFrameServer::setTokens(const QList<QString> &tokens)
{
    QMutexLocker lock(&m_mutex);
    m_digests.clear();
    for (const QString &token : tokens)
        m_digests.insert(getMd5(token).toLatin1());
}

void VideoFrameServer::setAccess(std::shared_ptr<const ChannelAccess> access)
{
    QMutexLocker lock(&m_mutex);
    m_access = std::move(access);
}

void VideoFrameServer::setScreenSource(ScreenSource source)
{
    QMutexLocker lock(&m_mutex);
    m_source = std::move(source);
}

void VideoFrameServer::setFrameInterval(int ms)
{
    // Read when listen() makes the timer; a later change does not reach a running one.
    m_frameIntervalMs = ms;
}

void VideoFrameServer::setHelloTimeout(int ms)
{
    m_helloTimeoutMs = ms;
}

void VideoFrameServer::setNoMicrophoneAfter(int ms)
{
    m_noMicrophoneMs = ms;
}

quint16 VideoFrameServer::listen(quint16 port)
{
    runInServer([this, port] {
        m_server = new QTcpServer;
        // Listens on the loopback address only. When the port cannot be bound, m_port is not
        // written and no timer is started.
        if (!m_server->listen(QHostAddress::LocalHost, port)) {
            delete m_server;
            m_server = nullptr;
            return;
        }
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] { onAccept(); });
        m_frameTimer = new QTimer;
        m_frameTimer->setInterval(m_frameIntervalMs);
        QObject::connect(m_frameTimer, &QTimer::timeout, m_context, [this] { sendFrames(); });
        m_frameTimer->start();
    });
    return m_port;
}

int VideoFrameServer::streamCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_streams;
}

VideoFrameServer::FrameRecord VideoFrameServer::lastFrame(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_lastFrames.value(uuid);
}

qint64 VideoFrameServer::soundReceived(const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return m_hearing.value(uuid).bytes;
}

VideoFrameServer::SoundSender VideoFrameServer::soundSender() const
{
    // The sender holds the route and not the server, so it may outlive the server. The route's
    // mutex is held during the call, which keeps the destructor waiting; the call only queues
    // work, so that is short.
    const std::shared_ptr<SoundRoute> route = m_soundRoute;
    return [route](const QString &uuid, const QByteArray &pcm) {
        QMutexLocker lock(&route->mutex);
        if (route->server)
            route->server->sendSound(uuid, pcm);
    };
}

void VideoFrameServer::sendSound(const QString &uuid, const QByteArray &pcm)
{
    // Sound beyond the limit is cut off, not sent in a second packet.
    const QByteArray packet = RtcWire::soundPacket(pcm.left(RtcWire::kMaxSoundBytes));
    QMetaObject::invokeMethod(
        m_context,
        [this, uuid, packet] {
            for (Viewer *viewer : qAsConst(m_viewers)) {
                if (viewer->uuid == uuid && viewer->socket->bytesToWrite() <= kMaxUnsentBytes)
                    viewer->socket->write(packet);
            }
        },
        Qt::QueuedConnection);
}

void VideoFrameServer::onAccept()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *viewer = new Viewer;
        viewer->socket = socket;
        m_viewers << viewer;
        QObject::connect(socket, &QTcpSocket::readyRead, m_context, [this, viewer] { onReadable(viewer); });
        QObject::connect(socket, &QTcpSocket::disconnected, m_context, [this, viewer] { drop(viewer); });
        // A client that never says who it wants is not kept.
        QTimer::singleShot(m_helloTimeoutMs, socket, [this, viewer] {
            // The list is asked first because the viewer may already be deleted; until then the
            // pointer is only compared.
            if (m_viewers.contains(viewer) && viewer->uuid.isEmpty())
                drop(viewer);
        });
    }
}

void VideoFrameServer::onReadable(Viewer *viewer)
{
    viewer->buffer += viewer->socket->readAll();
    // An empty id means the hello has not been accepted yet.
    if (!viewer->uuid.isEmpty()) {
        onPackets(viewer);
        return;
    }
    QByteArray line;
    const int got = RtcWire::takeLine(viewer->buffer, &line);
    // The line is still incomplete; its bytes stay in the buffer for the next read.
    if (got == 0)
        return;
    QByteArray phoneId;
    QByteArray digest;
    if (got < 0 || !RtcWire::parseHello(line, &phoneId, &digest)) {
        drop(viewer);
        return;
    }
    QString uuid;
    QByteArray refusal;
    {
        QMutexLocker lock(&m_mutex);
        uuid = m_ids.value(QString::fromLatin1(phoneId));
        // With an access object it alone decides. Without one the digest must be among those of
        // the tokens, and an empty token list admits everyone.
        if (uuid.isEmpty())
            refusal = "unknown phone";
        else if (m_access ? !m_access->mayView(digest, uuid) : !m_digests.isEmpty() && !m_digests.contains(digest))
            refusal = "bad token";
        else
            ++m_streams;
    }
    if (!refusal.isEmpty()) {
        viewer->socket->write(RtcWire::refuseLine(refusal));
        // Closes only after the refusal has been written, where drop() would abort and lose it.
        // The disconnected signal then removes the viewer, so nothing here may touch it
        // afterwards.
        viewer->socket->disconnectFromHost();
        return;
    }
    // Set only after the stream was counted: drop() takes one off the count exactly when the id is
    // set.
    viewer->uuid = uuid;
    {
        // A window that comes back needs a moment before its sound does.
        QMutexLocker lock(&m_mutex);
        // The wait before a microphone is called missing starts anew with the next frame that
        // finds it open.
        m_hearing[uuid].listening.invalidate();
    }
    viewer->socket->write(RtcWire::acceptLine(m_nextPeerId++, phoneId));
    // Packets may have come in the same read as the hello. This must be the last step, as it may
    // delete the viewer.
    if (!viewer->buffer.isEmpty())
        onPackets(viewer);
}

void VideoFrameServer::onPackets(Viewer *viewer)
{
    RtcWire::Packet kind;
    QByteArray pcm;
    int got;
    while ((got = RtcWire::takePacket(viewer->buffer, &kind, &pcm)) > 0) {
        // Only sound comes this way.
        if (kind != RtcWire::Packet::Sound) {
            drop(viewer);
            // The viewer is deleted by now, so the loop must not look at its buffer again.
            return;
        }
        // Locked anew for each packet and released before the drop() after the loop, which takes
        // the same mutex.
        QMutexLocker lock(&m_mutex);
        Hearing &hearing = m_hearing[viewer->uuid];
        hearing.bytes += pcm.size();
        hearing.level = RtcWire::soundLevel(pcm);
        hearing.since.start();
    }
    if (got < 0)
        drop(viewer);
}

void VideoFrameServer::drop(Viewer *viewer)
{
    // A viewer can be dropped by a timeout, a bad packet or its closing socket; only the first
    // call finds it in the list and deletes it.
    if (!m_viewers.removeOne(viewer))
        return;
    if (!viewer->uuid.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        --m_streams;
    }
    // Cut before the abort, which would otherwise signal the disconnection back into this method.
    // The socket is deleted later because this may be running inside one of its own signals.
    viewer->socket->disconnect(m_context);
    viewer->socket->abort();
    viewer->socket->deleteLater();
    delete viewer;
}

void VideoFrameServer::sendFrames()
{
    ScreenSource source;
    QHash<QString, QString> names;
    {
        // Copied so that the source is called without the lock and may itself ask this server for
        // something.
        QMutexLocker lock(&m_mutex);
        source = m_source;
        names = m_names;
    }
    // One picture per phone and round, shared by all its viewers.
    QHash<QString, QByteArray> packets;
    for (Viewer *viewer : qAsConst(m_viewers)) {
        // When all viewers of a phone are behind, its picture is not drawn at all.
        if (viewer->uuid.isEmpty() || viewer->socket->bytesToWrite() > kMaxUnsentBytes)
            continue;
        if (!packets.contains(viewer->uuid)) {
            PhoneScreenState state = source ? source(viewer->uuid) : PhoneScreenState();
            state.name = names.value(viewer->uuid);
            state.clock = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
            {
                QMutexLocker lock(&m_mutex);
                Hearing &hearing = m_hearing[viewer->uuid];
                // A level 499 ms old is still shown, one of 500 ms reads as 0.
                state.microphoneLevel =
                    hearing.since.isValid() && hearing.since.elapsed() < kLevelHoldMs ? hearing.level : 0.0;
                // Measures how long the microphone has been seen open, from the first such frame;
                // sound does not restart it.
                if (!state.microphoneOpen)
                    hearing.listening.invalidate();
                else if (!hearing.listening.isValid())
                    hearing.listening.start();
                // A PC with a microphone sends silence at least; one without
                // sends nothing.
                const bool heardLately = hearing.since.isValid() && hearing.since.elapsed() < m_noMicrophoneMs;
                // With a limit of 2000 ms, the microphone must have been open that long with no
                // sound in the last 2000 ms. The open test comes first because the timer is
                // invalid while the microphone is closed.
                state.microphoneMissing =
                    state.microphoneOpen && hearing.listening.elapsed() >= m_noMicrophoneMs && !heardLately;
            }
            const QByteArray jpeg = encodeJpeg(renderPhoneScreen(state));
            packets.insert(viewer->uuid, RtcWire::framePacket(jpeg));
            // Taken only after drawing and encoding, so callers of lastFrame() do not wait for
            // those.
            QMutexLocker lock(&m_mutex);
            FrameRecord &record = m_lastFrames[viewer->uuid];
            // Counts pictures made for the phone, not copies sent: two viewers still add one per
            // round.
            record.number += 1;
            record.state = state;
            record.jpeg = jpeg;
        }
        viewer->socket->write(packets.value(viewer->uuid));
    }
}
