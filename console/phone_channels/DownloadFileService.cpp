/*
 * Starts a pooled download for each accepted call. The token, the phone's address, the path and
 * the kind are packed as bytes in the order the runnable's constructor reads them, path at index 4
 * and kind at index 5.
 */
#include "phone_channels/DownloadFileService.h"

#include "phone_channels/DownloadFileServiceRunnable.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/UserManager.h"

#include <QDebug>

DownloadFileService *DownloadFileService::getInstance()
{
    static DownloadFileService *instance = new DownloadFileService();
    return instance;
}

void DownloadFileService::downloadFile(const QString &uuid, const QString &ip, int port, const QString &path,
                                       int kind, Callback callback)
{
    // The init packet's path field holds 255 bytes and a zero.
    if (path.toUtf8().size() > 255) {
        // The limit counts UTF-8 bytes, the log UTF-16 units: 100 Chinese characters make 300
        // bytes and are refused, with no callback.
        qDebug() << "DownloadFileService: path too long" << path.size();
        return;
    }
    ThreadPoolManager::getInstance()->start(
        new DownloadFileServiceRunnable({UserManager::getInstance()->accesstoken.toUtf8(), uuid.toUtf8(), ip.toUtf8(),
                                         QByteArray::number(port), path.toUtf8(), QByteArray::number(kind)},
                                        std::move(callback)),
        0);
}
