#pragma once

#include "devod_global.h"

#include <QByteArray>

#include <memory>

class Encryptor;

// What a channel makes of the bytes its agent sends: the 20-byte status
// reply (the agent's cipher IV, then the enciphered status word), collected
// over any number of pieces, then the payload, deciphered when the channel's
// kind enciphers everything. Knows no socket: the channel feeds it every
// piece it receives.
class DEVOD_EXPORT ChannelReplyReader
{
public:
    explicit ChannelReplyReader(const QByteArray &password);
    ~ChannelReplyReader();
    ChannelReplyReader(const ChannelReplyReader &) = delete;
    ChannelReplyReader &operator=(const ChannelReplyReader &) = delete;

    // -1 until the reply is whole, then 0 accepted, 1 refused, 2 busy.
    int status() const { return m_status; }

    // Takes one received piece and returns the payload in it: nothing while
    // the reply is incomplete, what followed the reply in the piece that
    // completes it, then all of each piece; deciphered when encryptAll.
    QByteArray take(const QByteArray &piece, bool encryptAll);

private:
    std::unique_ptr<Encryptor> m_cipher;
    QByteArray m_reply;
    int m_status = -1;
};
