#pragma once

#include "channels/AbstractSocketItem.h"

// Commands for the machine that hosts the phone.
class DEVOD_EXPORT HostCmdSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    HostCmdSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~HostCmdSocketItem() override;

    void sendInitParam() override;
};
