/*
 * Installs the handler for the ADB channel, which either plays a phone's ADB or echoes. A session
 * per connection, kept in a map the callbacks share, is made when the first bytes arrive,
 * remembers the choice and owns the device, and is dropped when the connection goes.
 */
#include "AdbEchoChannel.h"

#include "AgentReplies.h"
#include "PhoneAgentServer.h"
#include "SimulatedAdbDevice.h"
#include "SimulatedPhones.h"

#include "channels/SocketType.h"

#include <QHash>

namespace {
// What one channel turned out to be, by its first bytes.
struct AdbSession
{
    bool decided = false;
    std::unique_ptr<SimulatedAdbDevice> device; // null: echo
};

std::unique_ptr<SimulatedAdbDevice> deviceFor(const QString &uuid, const std::shared_ptr<SimulatedPhones> &phones)
{
    // Captures by value, so the shell can outlive this call, and asks for the phone at each
    // command.
    auto shell = [uuid, phones](const QByteArray &command) {
        return AgentReplies::guestCommand(command, phones->phone(uuid));
    };
    // The getprop answer ends in a newline, which must not get into the banner.
    const QByteArray model = shell("getprop ro.product.model").trimmed();
    const QByteArray banner
        = "device::ro.product.name=simulated;ro.product.model=" + model + ";ro.product.device=simulated;features=cmd";
    return std::make_unique<SimulatedAdbDevice>(banner, shell);
}
} // namespace

void installAdbChannel(PhoneAgentServer *server, std::shared_ptr<SimulatedPhones> phones)
{
    // Touched on the agent's thread only.
    auto sessions = std::make_shared<QHash<AgentConnection *, std::shared_ptr<AdbSession>>>();
    server->setKindHandler(ADBSocket, [sessions, phones](AgentConnection &c) {
        if (c.buffer().isEmpty())
            return;
        std::shared_ptr<AdbSession> &session = (*sessions)[&c];
        if (!session) {
            session = std::make_shared<AdbSession>();
            AgentConnection *key = &c;
            // Sessions are keyed by address, which a later connection may reuse.
            c.setOnGone([sessions, key] { sessions->remove(key); });
        }
        // A desktop adb's connect message arrives whole in the first read.
        if (!session->decided) {
            // Set for either outcome: an echoing channel keeps echoing even if later bytes look
            // like a connect message.
            session->decided = true;
            if (SimulatedAdbDevice::isConnectMessage(c.buffer()))
                session->device = deviceFor(c.uuid(), phones);
        }
        if (!session->device) {
            c.send(c.buffer());
            c.buffer().clear();
            return;
        }
        const QByteArray replies = session->device->feed(c.buffer());
        if (!replies.isEmpty())
            c.send(replies);
    });
}
