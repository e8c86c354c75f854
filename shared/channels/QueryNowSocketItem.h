/*
 * Declares a channel that needs no extra data; its packet is prepared at construction and written
 * by sendInitParam.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Immediate queries.
class DEVOD_EXPORT QueryNowSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    QueryNowSocketItem(SocketType type, QString id, QString password, QString host, int port,
                       QObject *parent);
    ~QueryNowSocketItem() override;

    void sendInitParam() override;
};
