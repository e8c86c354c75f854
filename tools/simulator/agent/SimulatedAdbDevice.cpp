/*
 * Answers a desktop adb's messages for one phone, working on bytes alone. feed cuts whole messages
 * off its input with decode, and handle picks the answer by command. open makes a stream and gives
 * its command to m_shell; queueOutput cuts the output into pieces that wait in the stream. pump
 * sends one piece and then holds the stream until the host's OKAY lets the next go. The connect
 * message sets the piece size for output queued after it.
 */
#include "SimulatedAdbDevice.h"

#include <QtEndian>

#include <algorithm>

namespace {
quint32 wordAt(const QByteArray &bytes, int offset)
{
    // No bounds check here: the callers test for a whole header before they read from it.
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void putWord(QByteArray &out, quint32 value)
{
    char word[4];
    qToLittleEndian<quint32>(value, word);
    out.append(word, 4);
}
} // namespace

SimulatedAdbDevice::SimulatedAdbDevice(QByteArray banner, Shell shell)
    : m_banner(std::move(banner))
    , m_shell(std::move(shell))
{
}

bool SimulatedAdbDevice::isConnectMessage(const QByteArray &bytes)
{
    return bytes.size() >= kHeaderSize && wordAt(bytes, 0) == kConnect && wordAt(bytes, 20) == (kConnect ^ 0xffffffffu);
}

QByteArray SimulatedAdbDevice::encode(const Message &message)
{
    QByteArray out;
    out.reserve(kHeaderSize + message.data.size());
    putWord(out, message.command);
    putWord(out, message.arg0);
    putWord(out, message.arg1);
    putWord(out, quint32(message.data.size()));
    quint32 sum = 0;
    // Bytes count as unsigned: 0xff adds 255, where a signed char would add -1.
    for (char c : message.data)
        sum += quint8(c);
    putWord(out, sum);
    putWord(out, message.command ^ 0xffffffffu);
    out += message.data;
    return out;
}

bool SimulatedAdbDevice::decode(QByteArray &input, Message *message)
{
    if (input.size() < kHeaderSize)
        return false;
    const quint32 length = wordAt(input, 12);
    // The payload is still incomplete. Input stays untouched, so the caller must keep it and
    // append the next bytes.
    if (quint32(input.size() - kHeaderSize) < length)
        return false;
    message->command = wordAt(input, 0);
    message->arg0 = wordAt(input, 4);
    message->arg1 = wordAt(input, 8);
    message->data = input.mid(kHeaderSize, int(length));
    input.remove(0, kHeaderSize + int(length));
    return true;
}

QByteArray SimulatedAdbDevice::feed(QByteArray &input)
{
    QByteArray out;
    Message message;
    while (decode(input, &message))
        out += handle(message);
    return out;
}

QByteArray SimulatedAdbDevice::handle(const Message &message)
{
    switch (message.command) {
    case kConnect:
        // Held between 1024 and kMaxPayload. A host that names 0 gets 1024, which also keeps
        // queueOutput's step above zero.
        m_maxPayload = std::min<quint32>(std::max<quint32>(message.arg1, 1024), kMaxPayload);
        return encode({kConnect, kVersion, kMaxPayload, m_banner});
    case kOpen: {
        // The service name, with or without its terminating zero.
        const int end = message.data.indexOf('\0');
        return open(message.arg0, end < 0 ? message.data : message.data.left(end));
    }
    case kOkay: {
        auto it = m_streams.find(message.arg1);
        if (it == m_streams.end())
            return QByteArray();
        it->waitingForOkay = false;
        return pump(message.arg1);
    }
    case kWrite: {
        auto it = m_streams.find(message.arg1);
        if (it == m_streams.end())
            return QByteArray();
        // The ids swap sides: arg1 came in as our stream id and goes out as arg0.
        QByteArray out = encode({kOkay, message.arg1, message.arg0, QByteArray()});
        if (it->interactive) {
            it->lineBuffer += message.data;
            int end;
            while ((end = it->lineBuffer.indexOf('\n')) >= 0) {
                // Only finished lines reach the shell; a partial one waits in lineBuffer for the
                // next write. Trimming also drops the '\r' of a "\r\n" ending.
                const QByteArray line = it->lineBuffer.left(end).trimmed();
                it->lineBuffer.remove(0, end + 1);
                queueOutput(*it, m_shell(line));
            }
            out += pump(message.arg1);
        }
        return out;
    }
    case kClose:
        m_streams.remove(message.arg1);
        return QByteArray();
    default:
        return QByteArray();
    }
}

QByteArray SimulatedAdbDevice::open(quint32 remote, const QByteArray &service)
{
    if (!service.startsWith("shell:"))
        return encode({kClose, 0, remote, QByteArray()});
    const quint32 local = m_nextLocal++;
    Stream stream;
    stream.remote = remote;
    const QByteArray command = service.mid(6).trimmed();
    stream.interactive = command.isEmpty();
    if (!stream.interactive)
        queueOutput(stream, m_shell(command));
    // Inserted before pump runs, since pump finds the stream by its id.
    m_streams.insert(local, stream);
    return encode({kOkay, local, remote, QByteArray()}) + pump(local);
}

void SimulatedAdbDevice::queueOutput(Stream &stream, const QByteArray &output)
{
    // With a limit of 4096, 10000 bytes become pieces of 4096, 4096 and 1808. The first leaves
    // with open's OKAY, the others on the host's next two OKAYs, and the third OKAY brings the
    // close.
    for (int at = 0; at < output.size(); at += int(m_maxPayload))
        stream.pending.append(output.mid(at, int(m_maxPayload)));
}

QByteArray SimulatedAdbDevice::pump(quint32 local)
{
    auto it = m_streams.find(local);
    if (it == m_streams.end() || it->waitingForOkay)
        return QByteArray();
    if (!it->pending.isEmpty()) {
        it->waitingForOkay = true;
        return encode({kWrite, local, it->remote, it->pending.takeFirst()});
    }
    if (it->interactive)
        return QByteArray();
    // A command's output is complete: the stream ends, as the shell's would.
    const quint32 remote = it->remote;
    m_streams.erase(it);
    return encode({kClose, local, remote, QByteArray()});
}
