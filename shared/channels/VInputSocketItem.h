/*
 * Declares an AbstractSocketItem for input whose init parameter is prepared on construction and
 * written by sendInitParam.
 */
#pragma once

#include "channels/AbstractSocketItem.h"

// Input lines to the phone.
class DEVOD_EXPORT VInputSocketItem : public AbstractSocketItem
{
    Q_OBJECT
public:
    VInputSocketItem(SocketType type, QString id, QString password, QString host, int port, QObject *parent);
    ~VInputSocketItem() override;

    void sendInitParam() override;
};
