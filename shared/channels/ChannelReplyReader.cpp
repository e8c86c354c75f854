/*
 * Splits a channel's incoming bytes into status reply and payload, using one cipher stream for
 * both.
 */
#include "channels/ChannelReplyReader.h"

#include "channels/ChannelProtocol.h"
#include "util/Encryptor.h"

#include <QtEndian>

ChannelReplyReader::ChannelReplyReader(const QByteArray &password)
    : m_cipher(std::make_unique<Encryptor>(QByteArray(ChannelProtocol::CipherMethod), password))
{
}

ChannelReplyReader::~ChannelReplyReader() = default;

QByteArray ChannelReplyReader::take(const QByteArray &piece, bool encryptAll)
{
    if (m_status != -1)
        return encryptAll ? m_cipher->decrypt(piece) : piece;
    m_reply += piece;
    if (m_reply.size() < ChannelProtocol::StatusReplySize)
        return QByteArray();
    // With 12 bytes held and 30 arriving, 20 form the reply and 22 are payload. The reply is
    // deciphered first because enciphered payload continues its stream.
    QByteArray rest = m_reply.mid(ChannelProtocol::StatusReplySize);
    const QByteArray reply = m_cipher->decrypt(m_reply.left(ChannelProtocol::StatusReplySize));
    m_reply.clear();
    // Stays at refused if deciphering yields fewer than 4 bytes.
    qint32 word = 1;
    if (reply.size() >= 4)
        word = qFromLittleEndian<qint32>(reply.constData());
    m_status = word == ChannelProtocol::StatusAccepted ? 0 : word == ChannelProtocol::StatusBusy ? 2 : 1;
    if (encryptAll && !rest.isEmpty())
        rest = m_cipher->decrypt(rest);
    return rest;
}
