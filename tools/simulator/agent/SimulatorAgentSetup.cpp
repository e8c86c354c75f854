/*
 * Connects the simulated phones' state with the agent server and starts it. Access, phone ids,
 * channels and the download rule are all set before the server listens, so the first client
 * already finds them. The addresses are written into the data only afterwards, because the port is
 * not known before.
 */
#include "SimulatorAgentSetup.h"

#include "AdbEchoChannel.h"
#include "ChannelAccess.h"
#include "PhoneAgentServer.h"
#include "PhoneFileChannels.h"
#include "ShellChannels.h"
#include "SimulatedPhoneChannels.h"
#include "SimulatedPhones.h"
#include "SimulatorData.h"

#include "channels/SocketType.h"

#include <QJsonValue>

quint16 startSimulatorAgents(PhoneAgentServer *agent, SimulatorData *data, quint16 port, PhoneFileChannels *files,
                             ShellCommandLog log, SimulatedPhoneChannels *channels,
                             std::shared_ptr<ChannelAccess> access)
{
    if (!access) {
        access = std::make_shared<ChannelAccess>();
        access->update(*data);
    }
    agent->setAccess(std::move(access));
    QStringList uuids;
    for (const SimulatorData::Group &group : data->groups()) {
        for (const QJsonObject &phone : group.phones)
            uuids << phone.value(QStringLiteral("guestuuid")).toString();
    }
    agent->setPhones(uuids);
    // Shared, because the listeners and the status rule set below keep it after this function
    // returns.
    auto phones = std::make_shared<SimulatedPhones>();
    phones->load(*data);
    if (channels) {
        channels->setPhones(phones);
        channels->setMicrophoneListener([phones](const QString &uuid, bool open) { phones->setMicrophoneOpen(uuid, open); });
        phones->setAppListener([channels](const QString &uuid, const QByteArray &app) { channels->announceApp(uuid, app); });
    }
    installShellChannels(agent, phones, files, std::move(log));
    installAdbChannel(agent, phones);
    agent->setStatusRule(DownloadFileSocket, [phones](const AgentConnection &c) {
        // The phone is looked up at each call, so the answer follows its current state and not the
        // one at the start.
        return PhoneFileChannels::downloadStatus(c.initPacket(), phones->phone(c.uuid()).forcedDownloadsOnly);
    });
    const quint16 bound = agent->listen(port);
    // On failure the phones' addresses in the data stay as they were.
    if (bound == 0)
        return 0;
    // The port really bound, which differs from the requested one when that is 0.
    const QString text = QString::number(bound);
    for (const QString &uuid : qAsConst(uuids)) {
        data->setPhoneField(uuid, QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
        data->setPhoneField(uuid, QStringLiteral("port"), text);
        data->setPhoneField(uuid, QStringLiteral("wan_ip"), QStringLiteral("127.0.0.1;127.0.0.1;127.0.0.1"));
        data->setPhoneField(uuid, QStringLiteral("wan_port"), text);
    }
    return bound;
}
