#pragma once

#include "channels/SocketType.h"
#include "devod_global.h"

#include <QByteArray>
#include <QList>

#include <memory>

class Encryptor;

// The agent's side of one channel: deciphers the init packet as its bytes
// arrive (the password is found among the candidates by the packet's magic),
// then hands on the payload, deciphered when the kind enciphers everything.
// Builds the agent's status reply and enciphers what it sends. Knows no
// socket; the fake agent of the tests and the simulator's agent feed it.
class DEVOD_EXPORT AgentChannelReader
{
public:
    enum State { NeedMore, PacketDone, Bad };

    explicit AgentChannelReader(const QList<QByteArray> &passwords);
    ~AgentChannelReader();
    AgentChannelReader(const AgentChannelReader &) = delete;
    AgentChannelReader &operator=(const AgentChannelReader &) = delete;

    // Adds received bytes; once the packet is done they collect as payload.
    State feed(const QByteArray &raw);
    State state() const { return m_state; }

    QByteArray initPacket() const { return m_packet; } // deciphered
    quint32 kindWord() const { return m_kind; }
    // UnusedSocket until a packet is done; a packet whose kind is outside the
    // table is Bad.
    SocketType socketType() const;
    bool encryptAll() const { return m_encryptAll; }
    // The packet's 8-byte phone id field, trailing zeros removed.
    QByteArray phoneId() const;
    QByteArray password() const { return m_password; }

    // Deciphered payload received so far; emptied by the call.
    QByteArray takePayload();

    // The 20 bytes of the status reply; takes the send stream first, so call
    // it before sending any payload.
    QByteArray statusReply(qint32 word);
    QByteArray encipherPayload(const QByteArray &plain);

private:
    QList<QByteArray> m_passwords;
    QByteArray m_password;
    std::unique_ptr<Encryptor> m_in;
    std::unique_ptr<Encryptor> m_out;
    QByteArray m_raw;
    QByteArray m_packet;
    QByteArray m_payload;
    int m_packetLength = 0;
    quint32 m_kind = 0xFFFFFFFF;
    bool m_encryptAll = false;
    State m_state = NeedMore;
};
