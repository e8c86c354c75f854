#pragma once

#include "channels/AbstractSocketItem.h"

// Side channel of the phone window's video stream.
class DEVOD_EXPORT WebRtcSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    WebRtcSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent,
                     QVariant extra);
    ~WebRtcSocketItem() override;

    void sendInitParam() override;
};
