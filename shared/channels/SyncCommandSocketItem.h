#pragma once

#include "channels/AbstractSocketItem.h"

// Synchronised input sent to follower phones; extra = an integer.
class DEVOD_EXPORT SyncCommandSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    SyncCommandSocketItem(SocketType type, QString id, QString password, QString host, int port,
                          QObject *parent, QVariant extra);
    ~SyncCommandSocketItem() override;

    void sendInitParam() override;
};
