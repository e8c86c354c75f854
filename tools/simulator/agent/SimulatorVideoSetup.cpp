/*
 * Joins the video server to the phones' input channels in both directions: the server asks the
 * channels for the screen state it draws, and a touch on a channel sends a tone back through the
 * server. The sources and access are in place before it listens; the signal addresses follow once
 * the port is known.
 */
#include "SimulatorVideoSetup.h"

#include "ChannelAccess.h"
#include "PhoneSounds.h"
#include "SimulatedPhoneChannels.h"
#include "SimulatorData.h"
#include "VideoFrameServer.h"

#include <QJsonValue>

quint16 startSimulatorVideo(VideoFrameServer *video, SimulatedPhoneChannels *channels, SimulatorData *data,
                            quint16 port, std::shared_ptr<ChannelAccess> access)
{
    // Serves twice: as the server's list of phones with their names, and as the list of ids whose
    // addresses are set at the end.
    QHash<QString, QString> names;
    for (const SimulatorData::Group &group : data->groups()) {
        for (const QJsonObject &phone : group.phones)
            names.insert(phone.value(QStringLiteral("guestuuid")).toString(),
                         phone.value(QStringLiteral("nametag")).toString());
    }
    video->setPhones(names);
    if (!access) {
        access = std::make_shared<ChannelAccess>();
        access->update(*data);
    }
    video->setAccess(std::move(access));
    video->setScreenSource([channels](const QString &uuid) { return channels->screenState(uuid); });
    const QByteArray tone = PhoneSounds::touchTone();
    const VideoFrameServer::SoundSender play = video->soundSender();
    // The tone is made once and captured with the sender, not with the server itself, so a touch
    // after the server is gone plays nothing.
    channels->setTouchListener([play, tone](const QString &uuid) { play(uuid, tone); });
    const quint16 bound = video->listen(port);
    if (bound == 0)
        return 0;
    const QString text = QString::number(bound);
    data->account().info.insert(QStringLiteral("signalUrl"), QStringLiteral("tcp://127.0.0.1:%1").arg(bound));
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        data->setPhoneField(it.key(), QStringLiteral("signal_ip"), QStringLiteral("127.0.0.1"));
        data->setPhoneField(it.key(), QStringLiteral("signal_port"), text);
    }
    return bound;
}
