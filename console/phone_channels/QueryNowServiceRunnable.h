#pragma once

#include "phone_channels/ChannelRequestRunnable.h"

// Asks the agent to report its state to the service at once; no answer.
class QueryNowServiceRunnable : public ChannelRequestRunnable
{
    Q_OBJECT
public:
    // request: access token, uuid, ip, port.
    explicit QueryNowServiceRunnable(QList<QByteArray> request);
};
