#pragma once

#include "phone_channels/ChannelRequestRunnable.h"

#include <functional>

// Lists or removes cloud files; the whole answer is delivered when the agent
// closes the channel. Failures are silent.
class FileManageServiceRunnable : public ChannelRequestRunnable
{
    Q_OBJECT
public:
    using Callback = std::function<void(QByteArray)>;

    // request: access token, uuid, ip, port, operation, path, kind.
    FileManageServiceRunnable(QList<QByteArray> request, Callback callback);
};
