/*
 * Turns signals of the video side channel into events for the window. Restart requests and drops
 * arrive in handlers that only hand work to the service thread, where it waits for startup and the
 * event sink before posting. Each time the channel is served, the current rotation is applied
 * again.
 */
#include "channels/WebRtcService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"
#include "channels/PhoneEventSink.h"
#include "config/RodeConfig.h"
#include "startup/PhoneGlobals.h"

WebRtcService::WebRtcService()
    : PersistentChannelService("WebRtcService", 0)
{
}

QVariant WebRtcService::channelExtra() const
{
    return QVariant(RodeConfig::getInstance()->getRodeConfig(QStringLiteral("preference"), QStringLiteral("operator"), 0).toInt());
}

bool WebRtcService::isCurrent() const
{
    return gWebRtcService == this;
}

void WebRtcService::connectHandlers(AbstractSocketItem *channel)
{
    connect(
        channel, &AbstractSocketItem::onDataReceived, this, [this](const QByteArray &data) { onData(data); },
        Qt::DirectConnection);
    connectDisconnectHandler(channel);
}

void WebRtcService::dropConnection()
{
    reportDrop();
}

void WebRtcService::serve()
{
    PhoneEventSink::instance()->applyRtcRotation();
}

bool WebRtcService::waitForWindow() const
{
    // Polls with sleeps, which is why the handlers do not call it directly; a false result means
    // the service was stopped while waiting.
    while (m_running && !(gStartupDone && PhoneEventSink::instance()->isReady()))
        QThread::msleep(unsigned(ChannelTimings::readyPollMs.load()));
    return m_running;
}

void WebRtcService::onData(const QByteArray &data)
{
    QMutexLocker lock(&m_textMutex);
    m_received += data;
    if (!m_received.toLower().contains("restart"))
        return;
    runOnServiceThread([this] {
        // isCurrent() is asked after the wait, because gWebRtcService may have changed meanwhile;
        // a replaced service then posts nothing.
        if (waitForWindow() && isCurrent())
            PhoneEventSink::instance()->post(PhoneEventSink::VideoRestart);
    });
}

void WebRtcService::onChannelDropped()
{
    if (!markDisconnected())
        return;
    runOnServiceThread([this] {
        if (waitForWindow() && isCurrent())
            postReconnect();
    });
}
