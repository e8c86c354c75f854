/*
 * Adds a constructor and an init packet sender to AbstractSocketItem, whose signals and writeData
 * carry the payload.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Shell commands run inside the phone.
class DEVOD_EXPORT CommandSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    CommandSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~CommandSocketItem() override;

    void sendInitParam() override;
};
