/*
 * Declares a channel built from connection arguments alone, with sendInitParam as its one override
 * besides the destructor.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Keep-alive and latency.
class DEVOD_EXPORT PingSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    PingSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~PingSocketItem() override;

    void sendInitParam() override;
};
