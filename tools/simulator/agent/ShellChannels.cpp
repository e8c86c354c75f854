/*
 * Connects the host shell, guest shell and config channels to the simulated phones. Each complete
 * line is logged, applied to the phone's state, offered to the files as a screen capture, and then
 * answered with a reply and an end marker. The handlers share ownership of the phones but hold
 * only a plain pointer to files, which therefore has to outlive them unless it is null.
 */
#include "ShellChannels.h"

#include "AgentReplies.h"
#include "PhoneAgentServer.h"
#include "PhoneFileChannels.h"
#include "SimulatedPhones.h"

#include "channels/SocketType.h"

namespace {
const QByteArray kResultEnd("## RESULT END ##\n");
} // namespace

void installShellChannels(PhoneAgentServer *server, std::shared_ptr<SimulatedPhones> phones,
                          PhoneFileChannels *files, ShellCommandLog log)
{
    auto shell = [phones, files, log](bool host) {
        return [phones, files, log, host](AgentConnection &c) {
            int end;
            // One read may bring several lines or part of one; an unfinished line stays in the
            // buffer until its newline comes.
            while ((end = c.buffer().indexOf('\n')) >= 0) {
                const QByteArray line = c.buffer().left(end);
                c.buffer().remove(0, end + 1);
                if (log)
                    log(c.uuid(), host, line);
                if (host) {
                    phones->applyHostCommand(c.uuid(), line);
                } else {
                    for (const QByteArray &command : line.split(';'))
                        phones->applyGuestCommand(c.uuid(), command);
                }
                // Fetched after the commands were applied, so the reply and the capture size
                // reflect their effect.
                const SimulatedPhone phone = phones->phone(c.uuid());
                if (files) {
                    for (const QByteArray &command : line.split(';'))
                        files->capture(c.uuid(), command, host, phone.screenSize());
                }
                QByteArray reply;
                // The script player is asked first on the host channel, and only lines it does not
                // take get the general reply.
                if (!host || !files || !files->scriptCommand(c.uuid(), line, &reply))
                    reply = host ? AgentReplies::hostCommand(line, phone) : AgentReplies::guestCommand(line, phone);
                c.send(reply + kResultEnd);
            }
        };
    };
    server->setKindHandler(HostCmdSocket, shell(true));
    server->setKindHandler(CommandSocket, shell(false));
    server->setKindHandler(ConfigSocket, [phones](AgentConnection &c) {
        const QByteArray answer = AgentReplies::configRequest(c.buffer(), phones->phone(c.uuid()));
        // Without an answer the buffer is kept, so bytes that arrive later are added to the same
        // request.
        if (answer.isEmpty())
            return;
        c.send(answer);
        c.buffer().clear();
    });
}
