/*
 * Declares a channel that takes its target as plain host and port, with no extra list as the
 * preview channel has.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Speed test of a carrier address.
class DEVOD_EXPORT PingSpeedTestSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    PingSpeedTestSocketItem(SocketType type, QString id, QString password, QString host, int port,
                            QObject *parent);
    ~PingSpeedTestSocketItem() override;

    void sendInitParam() override;
};
