#pragma once

#include "channels/ChannelServiceThread.h"

#include <QByteArray>

#include <functional>

// The phone window's download channel service. Minimal until the channel services are built.
class DownloadFileService : public ChannelServiceThread
{
    Q_OBJECT
public:
    static DownloadFileService *getInstance();

    // Callback receives the file in pieces, then "finish"; "query" when the
    // phone answers the init with status 2.
    bool addTask(const QString &path, int kind, std::function<void(const QByteArray &)> callback, int mode);

private:
    DownloadFileService();
};
