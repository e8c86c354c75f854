/*
 * Lists and removes a phone's cloud files through one shared path: the public calls choose the
 * operation number, and request() packs everything for a pooled FileManageServiceRunnable. The
 * runnable reads operation, path and kind from indexes 4, 5 and 6, so the order of the list must
 * stay.
 */
#include "phone_channels/FileManagerService.h"

#include "phone_channels/FileManageServiceRunnable.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/UserManager.h"

#include <QDebug>

FileManagerService *FileManagerService::getInstance()
{
    static FileManagerService *instance = new FileManagerService();
    return instance;
}

void FileManagerService::queryFiles(const QString &uuid, const QString &ip, int port, int kind, Callback callback)
{
    // A listing has no path of its own, and the empty one passes the length check.
    request(uuid, ip, port, 0, QString(), kind, std::move(callback));
}

void FileManagerService::removeFile(const QString &uuid, const QString &ip, int port, const QString &path, int kind,
                                    Callback callback)
{
    request(uuid, ip, port, 1, path, kind, std::move(callback));
}

void FileManagerService::request(const QString &uuid, const QString &ip, int port, int operation,
                                 const QString &path, int kind, Callback callback)
{
    // Measured in UTF-8 bytes: 255 pass, 256 end here with a log line and no callback.
    if (path.toUtf8().size() > 255) {
        qDebug() << "FileManagerService: path too long" << path.size();
        return;
    }
    ThreadPoolManager::getInstance()->start(
        new FileManageServiceRunnable({UserManager::getInstance()->accesstoken.toUtf8(), uuid.toUtf8(), ip.toUtf8(),
                                       QByteArray::number(port), QByteArray::number(operation), path.toUtf8(),
                                       QByteArray::number(kind)},
                                      std::move(callback)),
        0);
}
