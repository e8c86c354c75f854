#pragma once

#include "channels/AbstractSocketItem.h"

// Preview pictures for the console's phone tiles; extra = [width, height].
class DEVOD_EXPORT PreviewSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    PreviewSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent,
                      QVariant extra);
    ~PreviewSocketItem() override;

    void sendInitParam() override;
};
