#include "AdbEchoChannel.h"

#include "PhoneAgentServer.h"

#include "channels/SocketType.h"

void installAdbEchoChannel(PhoneAgentServer *server)
{
    server->setKindHandler(ADBSocket, [](AgentConnection &c) {
        if (c.buffer().isEmpty())
            return;
        c.send(c.buffer());
        c.buffer().clear();
    });
}
