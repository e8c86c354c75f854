#pragma once

#include "channels/AbstractSocketItem.h"

// File download from the phone; extra = [path, sub-kind, number].
class DEVOD_EXPORT DownloadFileSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    DownloadFileSocketItem(SocketType type, QString id, QString password, QString host, int port,
                           QObject *parent, QVariant extra);
    ~DownloadFileSocketItem() override;

    void sendInitParam() override;
};
