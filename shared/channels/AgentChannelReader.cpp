/*
 * Turns the raw bytes of one channel into an init packet and then payload, moving from NeedMore to
 * PacketDone or Bad. The first bytes are tried against each candidate password; the match fixes
 * one cipher for each direction, and the packet's kind decides whether payload is enciphered too.
 * Bad is final, and later bytes are ignored.
 */
#include "channels/AgentChannelReader.h"

#include "channels/ChannelProtocol.h"
#include "channels/SocketInitParam.h"
#include "util/Encryptor.h"

#include <QtEndian>

using namespace ChannelProtocol;

AgentChannelReader::AgentChannelReader(const QList<QByteArray> &passwords)
    : m_passwords(passwords)
{
}

AgentChannelReader::~AgentChannelReader() = default;

AgentChannelReader::State AgentChannelReader::feed(const QByteArray &raw)
{
    if (m_state == Bad)
        return m_state;
    if (m_state == PacketDone) {
        m_payload += m_encryptAll && !raw.isEmpty() ? m_in->decrypt(raw) : raw;
        return m_state;
    }
    m_raw += raw;
    // The IV and the first 8 header bytes give the password and the length.
    if (m_packetLength == 0) {
        const int head = Encryptor::IvLength + 8;
        if (m_raw.size() < head)
            return m_state;
        for (const QByteArray &password : qAsConst(m_passwords)) {
            // Each candidate gets a fresh cipher, because decrypting moves the stream on. The
            // matching one is kept, already positioned after the first 8 header bytes.
            auto in = std::make_unique<Encryptor>(CipherMethod, password);
            const QByteArray plain = in->decrypt(m_raw.left(head));
            const quint32 magic = qFromLittleEndian<quint32>(plain.constData());
            const quint32 length = qFromLittleEndian<quint32>(plain.constData() + LengthOffset);
            // The lower bound keeps the later read at KindOffset inside the packet; the upper one
            // limits how much is buffered.
            if (magic != Magic || length < quint32(HeaderSize) || length > quint32(MaxInitPacketSize))
                continue;
            m_in = std::move(in);
            m_out = std::make_unique<Encryptor>(CipherMethod, password);
            m_password = password;
            m_packet = plain;
            m_packetLength = int(length);
            break;
        }
        if (m_packetLength == 0) {
            m_state = Bad;
            return m_state;
        }
        m_raw.remove(0, head);
    }
    // The 8 header bytes deciphered above count as present: a packet of length 28 needs 20 more.
    const int missing = m_packetLength - m_packet.size();
    if (m_raw.size() < missing)
        return m_state;
    m_packet += m_in->decrypt(m_raw.left(missing));
    m_raw.remove(0, missing);
    const quint32 kind = qFromLittleEndian<quint32>(m_packet.constData() + KindOffset);
    // A kind outside the table has no channel behind it (and no SocketType).
    if (kind > quint32(Ping2Socket) && kind != Ping2WireKind) {
        m_state = Bad;
        return m_state;
    }
    m_kind = kind;
    m_encryptAll = socketNeedEncryptor(socketType());
    m_state = PacketDone;
    // Bytes after the packet are payload. The state is already PacketDone, so the nested call goes
    // straight to the payload branch and recurses no further.
    const QByteArray rest = m_raw;
    m_raw.clear();
    if (!rest.isEmpty())
        feed(rest);
    return m_state;
}

SocketType AgentChannelReader::socketType() const
{
    if (m_kind == Ping2WireKind)
        return Ping2Socket;
    // Until a packet with a known kind is done there is no channel kind.
    return m_kind <= quint32(Ping2Socket) ? SocketType(m_kind) : UnusedSocket;
}

QByteArray AgentChannelReader::phoneId() const
{
    // Cuts at the first zero byte; an id that fills all 8 bytes is returned whole.
    QByteArray id = m_packet.mid(PhoneIdOffset, PhoneIdSize);
    const int zero = id.indexOf('\0');
    return zero < 0 ? id : id.left(zero);
}

QByteArray AgentChannelReader::takePayload()
{
    QByteArray out;
    out.swap(m_payload);
    return out;
}

QByteArray AgentChannelReader::statusReply(qint32 word)
{
    // No password has matched yet, so there is no cipher to answer with.
    if (!m_out)
        return QByteArray();
    QByteArray plain(4, '\0');
    qToLittleEndian(word, plain.data());
    return m_out->encrypt(plain);
}

QByteArray AgentChannelReader::encipherPayload(const QByteArray &plain)
{
    return m_encryptAll && m_out && !plain.isEmpty() ? m_out->encrypt(plain) : plain;
}
