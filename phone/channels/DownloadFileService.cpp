#include "channels/DownloadFileService.h"

DownloadFileService::DownloadFileService()
    : ChannelServiceThread("DownloadFileService")
{
}

DownloadFileService *DownloadFileService::getInstance()
{
    static DownloadFileService *instance = new DownloadFileService;
    return instance;
}

bool DownloadFileService::addTask(const QString &path, int kind, std::function<void(const QByteArray &)> callback, int mode)
{
    Q_UNUSED(path)
    Q_UNUSED(kind)
    Q_UNUSED(callback)
    Q_UNUSED(mode)
    return false;
}
