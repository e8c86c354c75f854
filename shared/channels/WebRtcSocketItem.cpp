#include "channels/WebRtcSocketItem.h"

#include "channels/ChannelProtocol.h"
#include "config/RodeConfig.h"

#if __has_include("config/VMInfo.h")
#include "config/VMInfo.h"
#define DEVOD_HAVE_VMINFO 1
#endif

namespace {

quint32 webRtcFlags(const QVariant &operatorChoice)
{
    RodeConfig *config = RodeConfig::getInstance();
    const bool sound = config->getRodeConfig(QStringLiteral("preference"), QStringLiteral("enableSound"), true).toBool();
    const int resolution = config->getRodeConfig(QStringLiteral("preference"), QStringLiteral("select_res"), 2).toInt();
    return quint32(sound ? 1 : 0) | (quint32(resolution) << 1) | (quint32(operatorChoice.toInt()) << 4);
}

} // namespace

WebRtcSocketItem::WebRtcSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                   QObject *parent, QVariant extra)
    : AbstractSocketItem(type, id, std::move(password), std::move(host), port, parent)
{
    QByteArray videoAddress;
    qint32 videoPort = 0;
    qint32 peerId = 0;
    QByteArray stun;
#ifdef DEVOD_HAVE_VMINFO
    if (const VMInfo *info = VMInfo::get()) {
        videoAddress = QByteArray(info->rtcurl, sizeof info->rtcurl);
        videoPort = info->rtcport;
        peerId = info->peerId;
        stun = QByteArray(info->stun, sizeof info->stun);
    }
#endif
    SocketInitParam *param = InitParamBuilder::webRtc(id, videoAddress, videoPort, peerId, stun, webRtcFlags(extra));
    param->writeU32(ChannelProtocol::KindOffset, quint32(type));
    setInitParam(param, false);
}

WebRtcSocketItem::~WebRtcSocketItem() = default;

void WebRtcSocketItem::sendInitParam()
{
    writeInitParam();
}
