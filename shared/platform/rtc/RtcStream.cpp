/*
 * Runs one login on its own thread, in the way its RtcTarget asks for: a TCP peer, a generated
 * test picture or plain idling. For TCP, runTcp() sends a hello line, checks the reply, reports
 * the peer and then loops over microphone sound, received packets and a short wait for more. Its
 * Ending tells run() whether to connect again. No event loop runs here, so the socket is driven by
 * its waitFor calls and flush().
 */
#include "RtcStream.h"

#include "RtcSoundPlayer.h"
#include "RtcSoundRing.h"
#include "RtcWire.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPainter>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace {
constexpr int kConnectTimeoutMs = 3000;
constexpr int kReplyTimeoutMs = 5000;
// The server sends several frames a second; a longer silence is a dead peer.
constexpr int kFrameSilenceMs = 10000;
constexpr int kStreamPollMs = 50;
// After a lost or unanswered connection the stream logs in again this much
// later, as long as nobody stopped it: the window waits for its picture.
constexpr int kReconnectPauseMs = 1000;
// The microphone ring is read this often while connected.
constexpr int kSoundPollMs = 20;
// The window makes its ring at start; until then it is looked for this often.
constexpr int kRingAttachRetryMs = 1000;
// A peer this far behind misses microphone sound rather than piling it up.
constexpr qint64 kMaxUnsentSoundBytes = 256 * 1024;
// Five pictures a second.
constexpr int kPatternIntervalMs = 200;
constexpr int kPatternPeerId = 1;
const QSize kPatternSize(360, 640);

QImage patternFrame(int number)
{
    QImage image(kPatternSize, QImage::Format_RGB32);
    QPainter painter(&image);
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
    const int barWidth = kPatternSize.width() / 8;
    for (int i = 0; i < 8; ++i)
        painter.fillRect(i * barWidth, 0, barWidth, kPatternSize.height(), bars[i]);
    // A block that moves one step per frame shows that the picture is live.
    const int step = number % 16;
    // Frame 17 gives step 1, so the block starts at 360 / 16 = 22 pixels; after step 15 it starts
    // over at the left edge.
    painter.fillRect(step * kPatternSize.width() / 16, kPatternSize.height() / 2 - 20, kPatternSize.width() / 16, 40,
                     Qt::darkGray);
    return image;
}
} // namespace

RtcTarget RtcTarget::fromUrl(const QByteArray &url)
{
    RtcTarget target;
    if (url == "pattern") {
        target.kind = Pattern;
        return target;
    }
    if (url == "nopeer") {
        target.kind = NoPeer;
        return target;
    }
    const QUrl parsed(QString::fromLatin1(url), QUrl::StrictMode);
    // Drops the leading slash: the path /abc gives the id abc.
    const QString phoneId = parsed.path().mid(1);
    // port() is -1 when the URL names none, so a port must be given. On failure the target is
    // returned with its kind still Invalid.
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("tcp") || parsed.host().isEmpty()
        || parsed.port() <= 0 || phoneId.isEmpty() || phoneId.contains(QLatin1Char('/'))
        || phoneId.contains(QLatin1Char(' ')))
        return target;
    target.kind = Tcp;
    target.host = parsed.host();
    target.port = quint16(parsed.port());
    target.phoneId = phoneId.toLatin1();
    return target;
}

RtcStream::RtcStream(const RtcTarget &target, const QByteArray &digest, bool filterPeers, PeerSink onPeer,
                     FrameSink onFrame, MuteSource muted)
    : m_target(target)
    , m_digest(digest)
    , m_filterPeers(filterPeers)
    , m_onPeer(std::move(onPeer))
    , m_onFrame(std::move(onFrame))
    , m_muted(std::move(muted))
{
}

RtcStream::~RtcStream()
{
    // The thread uses the members and the sinks, so it must have ended before they go.
    stop();
    wait();
}

void RtcStream::run()
{
    switch (m_target.kind) {
    case RtcTarget::Pattern:
        runPattern();
        break;
    case RtcTarget::Tcp:
        // Stopped and Refused both end the loop, and so does a stop during the pause.
        while (runTcp() == Ending::Retry && pause(kReconnectPauseMs)) {
        }
        break;
    case RtcTarget::NoPeer:
        // Reports no peer and no frames; the thread just stays alive until it is stopped.
        while (pause(kStreamPollMs)) {
        }
        break;
    case RtcTarget::Invalid:
        qWarning() << "rtc: unusable signalling URL";
        break;
    }
}

bool RtcStream::pause(int ms) const
{
    QElapsedTimer clock;
    clock.start();
    while (!m_stop) {
        const qint64 left = ms - clock.elapsed();
        if (left <= 0)
            return true;
        // Sleeps in slices of at most 50 ms, so a pause of 1000 ms still notices a stop within
        // about one slice.
        QThread::msleep(unsigned(qMin<qint64>(left, kStreamPollMs)));
    }
    return false;
}

void RtcStream::runPattern()
{
    m_onPeer(kPatternPeerId);
    for (int number = 0; !m_stop; ++number) {
        m_onFrame(patternFrame(number));
        if (!pause(kPatternIntervalMs))
            return;
    }
}

RtcStream::Ending RtcStream::runTcp()
{
    QTcpSocket socket;
    socket.connectToHost(m_target.host, m_target.port);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        qWarning() << "rtc: cannot reach the peer:" << socket.errorString();
        return Ending::Retry;
    }
    socket.write(RtcWire::helloLine(m_target.phoneId, m_digest));

    QByteArray buffer;
    QByteArray line;
    QElapsedTimer clock;
    clock.start();
    int got = 0;
    // takeLine() gives 0 while the line is incomplete and a negative value for input it cannot
    // accept. Bytes that follow the reply stay useful, as the packet loop below goes on with the
    // same buffer.
    while (!m_stop && (got = RtcWire::takeLine(buffer, &line)) == 0) {
        if (clock.elapsed() > kReplyTimeoutMs || socket.state() != QAbstractSocket::ConnectedState) {
            qWarning() << "rtc: no answer from the peer";
            return Ending::Retry;
        }
        socket.waitForReadyRead(kStreamPollMs);
        buffer += socket.readAll();
    }
    // A stop can end the loop with no line taken, so this comes before the reply is judged.
    if (m_stop)
        return Ending::Stopped;
    RtcWire::Reply reply;
    if (got < 0 || !RtcWire::parseReply(line, &reply)) {
        qWarning() << "rtc: the peer speaks another protocol";
        return Ending::Refused;
    }
    if (!reply.accepted) {
        qWarning() << "rtc: login refused:" << reply.reason;
        return Ending::Refused;
    }
    // Skipped after RtcClient::disableFilter(), when a peer may answer for another phone.
    if (m_filterPeers && reply.phoneId != m_target.phoneId) {
        qWarning() << "rtc: peer answered for another phone:" << reply.phoneId;
        return Ending::Refused;
    }
    m_onPeer(reply.peerId);

    // Local to the connection: leaving this function clears the ring's ready flag, so the writer
    // pauses until the next connection attaches again and skips what is old.
    RtcSoundRing microphone;
    QElapsedTimer attachClock;
    std::unique_ptr<RtcSoundPlayer> phoneSound;
    clock.restart();
    while (!m_stop) {
        // The clock is invalid at first, so the first try comes at once and later ones a second
        // apart.
        if (!microphone.isAttached() && (!attachClock.isValid() || attachClock.elapsed() >= kRingAttachRetryMs)) {
            attachClock.start();
            microphone.attach();
        }
        // While more than 256 KiB wait to be sent the ring is left unread; the next take() then
        // keeps only the newest bytes.
        if (microphone.isAttached() && socket.bytesToWrite() < kMaxUnsentSoundBytes) {
            const QByteArray pcm = microphone.take(RtcWire::kMaxSoundBytes);
            if (!pcm.isEmpty()) {
                socket.write(RtcWire::soundPacket(pcm));
                // Hands the sound to the system now, as the loop may go through several packets
                // before it waits on the socket.
                socket.flush();
            }
        }

        RtcWire::Packet kind;
        QByteArray payload;
        const int taken = RtcWire::takePacket(buffer, &kind, &payload);
        // Once the packet boundaries are lost the stream cannot be picked up again, so a new
        // connection is made.
        if (taken < 0) {
            qWarning() << "rtc: broken frame stream";
            return Ending::Retry;
        }
        if (taken > 0 && kind == RtcWire::Packet::Sound) {
            // The player and its thread are made at the first sound packet; a peer that sends none
            // costs no audio device.
            if (!phoneSound) {
                phoneSound = std::make_unique<RtcSoundPlayer>(m_muted);
                phoneSound->start();
            }
            phoneSound->play(payload);
            // Goes back for the next buffered packet, so the wait below is reached only when no
            // complete one is left.
            continue;
        }
        if (taken > 0) {
            QImage image;
            // A picture that fails to decode is skipped without ending the connection, since the
            // packet itself was taken whole.
            if (image.loadFromData(payload, "JPEG"))
                m_onFrame(image);
            else
                qWarning() << "rtc: undecodable frame of" << payload.size() << "bytes";
            continue;
        }
        // The clock restarts at any received bytes, so a large packet that arrives slowly does not
        // count as silence.
        if (clock.elapsed() > kFrameSilenceMs) {
            qWarning() << "rtc: the peer went silent";
            return Ending::Retry;
        }
        // Bytes that came before the close are still read and handled first.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
            qWarning() << "rtc: the peer closed the stream";
            return Ending::Retry;
        }
        // The 20 ms limit also sets how often the microphone is read while the peer is quiet.
        if (socket.waitForReadyRead(kSoundPollMs) || socket.bytesAvailable() > 0) {
            buffer += socket.readAll();
            clock.restart();
        }
    }
    return Ending::Stopped;
}
