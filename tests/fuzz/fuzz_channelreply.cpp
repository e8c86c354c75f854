// A phone channel's reading of what its agent sends: the status reply and the
// payload behind it, in pieces of any size, as the channel's receive side
// hands them over. Bit 0 of the first byte: the kind enciphers everything.
// The second byte: bit 0 the rest goes as raw bytes instead of a status word
// and payload enciphered as the channel expects, the other bits the size of
// the pieces. Then the status word and the payload.
#include "FuzzSupport.h"

#include "channels/ChannelProtocol.h"
#include "channels/ChannelReplyReader.h"
#include "util/Encryptor.h"

#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    FuzzSupport::ensureApplication();
    const bool encryptAll = data[0] & 1;
    const bool raw = data[1] & 1;
    const int step = 1 + (data[1] >> 1);
    const qint32 word = qFromLittleEndian<qint32>(data + 2);
    const QByteArray rest = FuzzSupport::bytes(data + 6, size - 6);

    static const QByteArray password("phone-token");
    QByteArray wire;
    if (raw) {
        wire = rest;
    } else {
        // The agent's side: its IV and status word, then the payload on the
        // same stream.
        Encryptor agent(QByteArray(ChannelProtocol::CipherMethod), password);
        QByteArray status(4, '\0');
        qToLittleEndian(word, status.data());
        wire = agent.encrypt(status);
        wire += encryptAll ? agent.encrypt(rest) : rest;
    }

    ChannelReplyReader reader(password);
    QByteArray payload;
    for (int at = 0; at < wire.size(); at += step) {
        const int before = reader.status();
        payload += reader.take(wire.mid(at, step), encryptAll);
        if (before != -1 && reader.status() != before)
            FuzzSupport::fail("the status changed after the reply");
        if (reader.status() == -1 && !payload.isEmpty())
            FuzzSupport::fail("payload handed on before the reply was whole");
    }
    const int status = reader.status();
    if (wire.size() < ChannelProtocol::StatusReplySize) {
        if (status != -1)
            FuzzSupport::fail("a status from less than a whole reply");
        return 0;
    }
    if (status < 0 || status > 2)
        FuzzSupport::fail("a status other than accepted, refused or busy");
    if (payload.size() != wire.size() - ChannelProtocol::StatusReplySize)
        FuzzSupport::fail("payload bytes lost or made up");
    if (!raw) {
        const int expected = word == ChannelProtocol::StatusAccepted ? 0 : word == ChannelProtocol::StatusBusy ? 2 : 1;
        if (status != expected)
            FuzzSupport::fail("the status word read wrong");
        if (payload != rest)
            FuzzSupport::fail("the payload arrived changed");
    }
    return 0;
}
