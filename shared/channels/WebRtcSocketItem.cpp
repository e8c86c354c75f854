/*
 * Fills the WebRTC init parameter once, on construction, from the VMInfo record and the stored
 * sound and resolution preferences; sendInitParam only writes it out.
 */
#include "channels/WebRtcSocketItem.h"

#include "channels/ChannelProtocol.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"

namespace {

// Packs sound into bit 0, the resolution from bit 1 and the operator from bit 4: sound on,
// resolution 2 and operator 1 give 1 + 4 + 16 = 21. An operator of -1 sets every bit from 4 up.
quint32 webRtcFlags(const QVariant &operatorChoice)
{
    RodeConfig *config = RodeConfig::getInstance();
    const bool sound = config->getRodeConfig(ConfigKeys::Preference::enableSound).toBool();
    const int resolution = config->getRodeConfig(ConfigKeys::Preference::select_res).toInt();
    return quint32(sound ? 1 : 0) | (quint32(resolution) << 1) | (quint32(operatorChoice.toInt()) << 4);
}

} // namespace

// The id is copied, not moved, into the base because webRtc() needs it again below.
WebRtcSocketItem::WebRtcSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                   QObject *parent, QVariant extra)
    : AbstractSocketItem(type, id, std::move(password), std::move(host), port, parent)
{
    QByteArray videoAddress;
    qint32 videoPort = 0;
    qint32 peerId = 0;
    QByteArray stun;
    // Only the phone window has a record; without one the fields stay zero.
    if (const VMInfo *info = VMInfo::get()) {
        videoAddress = info->rtcurl;
        videoPort = info->rtcport;
        peerId = info->peerId;
        stun = info->stun;
    }
    SocketInitParam *param
        = InitParamBuilder::webRtc(id, videoAddress, videoPort, peerId, stun, webRtcFlags(extra));
    param->writeU32(ChannelProtocol::KindOffset, quint32(type));
    setInitParam(param, false);
}

WebRtcSocketItem::~WebRtcSocketItem() = default;

void WebRtcSocketItem::sendInitParam()
{
    writeInitParam();
}
