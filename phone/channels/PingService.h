#pragma once

#include "channels/PersistentChannelService.h"

#include <QByteArray>
#include <QMutex>
#include <QWaitCondition>

// The keep-alive channel: pings the phone, measures the reply time on newer
// phones and carries the phone's alarms (another user took the phone, the
// user's input timed out). Its acceptance opens the other channels.
class PingService : public PersistentChannelService
{
    Q_OBJECT
public:
    // Phones above this version answer pings on the newer kind.
    static constexpr int kPing2Version = 1150400;

    PingService();

    void closeSocket();
    void stopService() override;
    // The kind for a phone version.
    static SocketType kindForVersion(int version);

signals:
    void pingConnectSuccess();
    void anotherUserEntered();
    void inputTimeout();
    void updateDelayTime(int nDelayTime);

protected:
    void run() override;
    SocketType channelKind() const override { return m_kind; }
    void connectHandlers(AbstractSocketItem *channel) override;
    void onAccepted(AbstractSocketItem *channel) override;
    void serve() override;

private:
    void onData(const QByteArray &data);
    void wakeWait();
    bool isCurrent() const;

    SocketType m_kind = PingSocket;
    QByteArray m_received;
    QMutex m_waitMutex;
    QWaitCondition m_waitCondition;
    bool m_replied = false;
};
