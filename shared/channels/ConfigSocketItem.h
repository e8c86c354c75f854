/*
 * Specialises AbstractSocketItem only in how the init packet is built and sent; payload handling
 * is inherited.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Phone configuration.
class DEVOD_EXPORT ConfigSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    ConfigSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~ConfigSocketItem() override;

    void sendInitParam() override;
};
