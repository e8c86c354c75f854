/*
 * Declares the ADB channel, which adds its own init parameter to the connection handling of
 * AbstractSocketItem.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// ADB tunnel.
class DEVOD_EXPORT ADBSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    ADBSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~ADBSocketItem() override;

    void sendInitParam() override;
};
