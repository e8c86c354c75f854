#pragma once

#include "channels/AbstractSocketItem.h"

// File upload to the phone; extra = [local path, sub-kind, MD5 text, number].
class DEVOD_EXPORT UploadFileSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    UploadFileSocketItem(SocketType type, QString id, QString password, QString host, int port,
                         QObject *parent, QVariant extra);
    ~UploadFileSocketItem() override;

    void sendInitParam() override;
};
