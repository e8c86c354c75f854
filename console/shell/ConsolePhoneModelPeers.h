#pragma once

#include "phone_model/PhoneModelPeers.h"

// The phone model's peers in the running console: the command road, the
// immediate status query, the carrier speed test and the window link.
class ConsolePhoneModelPeers : public PhoneModelPeers
{
public:
    void sendHostCommand(const QString &uuid, const QString &ip, int port, const QString &command, bool tryOnly,
                         ReplyCallback callback) override;
    void queryStatusNow(const QByteArray &uuid, const QByteArray &ip, int port) override;
    void retestCarrier() override;
    void pushFeatures() override;
};
