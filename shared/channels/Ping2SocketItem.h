#pragma once

#include "channels/AbstractSocketItem.h"

// Second-generation keep-alive; announces itself as 265 on the wire.
class DEVOD_EXPORT Ping2SocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    Ping2SocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~Ping2SocketItem() override;

    void sendInitParam() override;
};
