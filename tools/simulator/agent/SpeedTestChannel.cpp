#include "SpeedTestChannel.h"

#include "PhoneAgentServer.h"

#include "channels/SocketType.h"

#include <QtEndian>

void installSpeedTestChannel(PhoneAgentServer *server)
{
    server->setKindHandler(PingSpeedTestSocket, [](AgentConnection &c) {
        // 1 and 2 would end the console's run; 0 is a plain answer.
        QByteArray answer(4, '\0');
        qToLittleEndian<qint32>(0, answer.data());
        while (c.buffer().size() >= 4) {
            c.buffer().remove(0, 4);
            c.send(answer);
        }
    });
}
