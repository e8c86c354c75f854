#pragma once

#include "channels/AbstractSocketItem.h"

// Local camera pictures to the phone; extra is not read.
class DEVOD_EXPORT CameraCaptureSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    CameraCaptureSocketItem(SocketType type, QString id, QString password, QString host, int port,
                            QObject *parent, QVariant extra);
    ~CameraCaptureSocketItem() override;

    void sendInitParam() override;
};
