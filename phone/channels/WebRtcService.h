#pragma once

#include "channels/PersistentChannelService.h"

#include <QByteArray>
#include <QMutex>

// The side channel of the phone's video stream. The phone asks through it
// for the video to be restarted: any text containing "restart".
class WebRtcService : public PersistentChannelService
{
    Q_OBJECT
public:
    WebRtcService();

    // Reports the channel as dropped, on the caller's thread, so that it is
    // made anew (after a phone switch).
    void dropConnection();

protected:
    SocketType channelKind() const override { return WebRtcSocket; }
    QVariant channelExtra() const override;
    void connectHandlers(AbstractSocketItem *channel) override;
    void serve() override;
    void onChannelDropped() override;

private:
    void onData(const QByteArray &data);
    // Service thread: waits until the window can take the request.
    bool waitForWindow() const;
    bool isCurrent() const;

    QMutex m_textMutex;
    QByteArray m_received;
};
