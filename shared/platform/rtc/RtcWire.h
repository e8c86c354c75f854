#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <cmath>

// The loopback video protocol between the video library and the simulator's
// phone agents. The client sends one hello line, the server answers with one
// line, then both sides send packets: a 4-byte big-endian word and that many
// bytes. The server streams JPEG frames, whose word is their length; sound goes
// both ways (the desktop microphone to the phone, the phone's sound back) as
// packets whose word has the top bit set above the length, 16-bit stereo PCM at
// 44100 Hz. Header-only so that the library and the simulator share it without
// the library depending on anything but Qt.
namespace RtcWire {

constexpr int kMaxLineBytes = 256;
constexpr int kMaxFrameBytes = 8 * 1024 * 1024;
constexpr int kMaxSoundBytes = 256 * 1024;
constexpr quint32 kSoundBit = 0x80000000u;

enum class Packet { Frame, Sound };

// "RTC1 <phone id> <token digest>\n"
inline QByteArray helloLine(const QByteArray &phoneId, const QByteArray &digest)
{
    return "RTC1 " + phoneId + ' ' + digest + '\n';
}

// A line without its newline; false when it is not a hello.
inline bool parseHello(const QByteArray &line, QByteArray *phoneId, QByteArray *digest)
{
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words.at(0) != "RTC1" || words.at(1).isEmpty() || words.at(2).isEmpty())
        return false;
    *phoneId = words.at(1);
    *digest = words.at(2);
    return true;
}

// "OK <peer id> <phone id>\n": the peer id is positive.
inline QByteArray acceptLine(int peerId, const QByteArray &phoneId)
{
    return "OK " + QByteArray::number(peerId) + ' ' + phoneId + '\n';
}

// "NO <reason>\n"
inline QByteArray refuseLine(const QByteArray &reason)
{
    return "NO " + reason + '\n';
}

struct Reply
{
    bool accepted = false;
    int peerId = 0;
    QByteArray phoneId;
    QByteArray reason;
};

// A line without its newline; false when it is neither answer.
inline bool parseReply(const QByteArray &line, Reply *reply)
{
    if (line.startsWith("NO ")) {
        *reply = Reply();
        reply->reason = line.mid(3);
        return true;
    }
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words.at(0) != "OK" || words.at(2).isEmpty())
        return false;
    bool ok = false;
    const int peerId = words.at(1).toInt(&ok);
    if (!ok || peerId <= 0)
        return false;
    *reply = Reply();
    reply->accepted = true;
    reply->peerId = peerId;
    reply->phoneId = words.at(2);
    return true;
}

inline QByteArray framePacket(const QByteArray &jpeg)
{
    QByteArray packet(4, '\0');
    qToBigEndian<quint32>(quint32(jpeg.size()), packet.data());
    return packet + jpeg;
}

// Root mean square of the samples of sound in a packet's format, 0 (silence)
// to 1 (full scale).
inline double soundLevel(const QByteArray &pcm)
{
    const int samples = pcm.size() / 2;
    if (samples == 0)
        return 0.0;
    double sum = 0;
    for (int i = 0; i < samples; ++i) {
        const double value = qFromLittleEndian<qint16>(pcm.constData() + i * 2) / 32768.0;
        sum += value * value;
    }
    return std::sqrt(sum / samples);
}

// pcm holds at most kMaxSoundBytes.
inline QByteArray soundPacket(const QByteArray &pcm)
{
    QByteArray packet(4, '\0');
    qToBigEndian<quint32>(kSoundBit | quint32(pcm.size()), packet.data());
    return packet + pcm;
}

// Takes one line off the front of the buffer. 0: no complete line yet,
// 1: a line, -1: the line is longer than any the protocol sends.
inline int takeLine(QByteArray &buffer, QByteArray *line)
{
    const int end = buffer.indexOf('\n');
    if (end < 0)
        return buffer.size() > kMaxLineBytes ? -1 : 0;
    if (end > kMaxLineBytes)
        return -1;
    *line = buffer.left(end);
    buffer.remove(0, end + 1);
    return 1;
}

// Takes one packet off the front of the buffer. 0: incomplete, 1: a packet,
// -1: a length no packet of its kind may have (the stream cannot be trusted
// further).
inline int takePacket(QByteArray &buffer, Packet *kind, QByteArray *payload)
{
    if (buffer.size() < 4)
        return 0;
    const quint32 word = qFromBigEndian<quint32>(buffer.constData());
    const bool sound = (word & kSoundBit) != 0;
    const quint32 length = word & ~kSoundBit;
    if (length == 0 || length > quint32(sound ? kMaxSoundBytes : kMaxFrameBytes))
        return -1;
    if (quint32(buffer.size()) - 4 < length)
        return 0;
    *kind = sound ? Packet::Sound : Packet::Frame;
    *payload = buffer.mid(4, int(length));
    buffer.remove(0, int(length) + 4);
    return 1;
}

} // namespace RtcWire
