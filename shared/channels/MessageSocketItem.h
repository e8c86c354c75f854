/*
 * Declares a channel whose constructor takes no extra data; the base class holds the connection
 * arguments.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Messages from the phone.
class DEVOD_EXPORT MessageSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    MessageSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~MessageSocketItem() override;

    void sendInitParam() override;
};
