// The agent's side of a channel: the enciphered init packet and the payload
// behind it. The input is the plain stream, enciphered here under the agent's
// password so that the fuzzer reaches the packet's fields; the first byte
// picks where the reads split and whether the stream goes out as it is.
#include "FuzzSupport.h"

#include "channels/AgentChannelReader.h"
#include "channels/ChannelProtocol.h"
#include "channels/SocketInitParam.h"
#include "util/Encryptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray password("phone-token");
    const QByteArray plain = FuzzSupport::bytes(data + 1, size - 1);
    const bool raw = data[0] & 0x80;
    QByteArray wire = plain;
    if (!raw) {
        Encryptor cipher(ChannelProtocol::CipherMethod, password);
        wire = cipher.encrypt(plain);
    }

    AgentChannelReader reader({ QByteArray("other-token"), password });
    const int step = 1 + (data[0] & 0x7f);
    for (int at = 0; at < wire.size(); at += step)
        reader.feed(wire.mid(at, step));
    if (reader.state() == AgentChannelReader::PacketDone) {
        const SocketType type = reader.socketType();
        if (quint32(type) > quint32(Ping2Socket))
            FuzzSupport::fail("a done packet with a kind outside the table");
        reader.encryptAll();
        reader.phoneId();
        reader.takePayload();
        reader.statusReply(0);
        reader.encipherPayload(QByteArray("reply"));
    }
    return 0;
}
