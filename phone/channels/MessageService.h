#pragma once

#include "channels/PersistentChannelService.h"
#include "channels/PhoneMessageSplitter.h"

#include <QMutex>

// Receives the phone's messages (orientation, foreground app, camera and
// microphone requests, input method, text copied on the phone) and turns
// them into events for the main window and calls into the media side. The
// messages are handled on this service's thread, in arrival order.
class MessageService : public PersistentChannelService
{
    Q_OBJECT
public:
    MessageService();

    // The orientation last passed to the main window; forgets it (tests).
    static void resetLastOrientation();

public slots:
    void onDataReceived(QByteArray arrayData);

protected:
    SocketType channelKind() const override { return MessageSocket; }
    void connectHandlers(AbstractSocketItem *channel) override;
    void onAccepted(AbstractSocketItem *channel) override;

private:
    void handleMessage(const QString &kind, const QString &message);

    QMutex m_splitMutex;
    PhoneMessageSplitter m_splitter;
};
