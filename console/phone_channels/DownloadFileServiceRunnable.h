#pragma once

#include "phone_channels/ChannelRequestRunnable.h"

#include <QString>

#include <functional>

// A file of the phone, slice by slice and then "finish"; failures are silent.
class DownloadFileServiceRunnable : public ChannelRequestRunnable
{
    Q_OBJECT
public:
    using Callback = std::function<void(QString uuid, QString path, QByteArray data)>;

    // request: access token, uuid, ip, port, path, kind.
    DownloadFileServiceRunnable(QList<QByteArray> request, Callback callback);
};
