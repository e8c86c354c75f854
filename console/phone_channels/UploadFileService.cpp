/*
 * Starts one pool runnable per upload and keeps the list of file paths that have to stop.
 * cancelUpload() and markBroken() put a path on the list, and the running upload takes it off
 * through takeCancelled(). One mutex guards the list, because uploads on pool threads and their
 * callers both use it.
 */
#include "phone_channels/UploadFileService.h"

#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/UploadFileServiceRunnable.h"
#include "phone_model/UserManager.h"
#include "phone_channels/UploadExchange.h"

UploadFileService *UploadFileService::getInstance()
{
    static UploadFileService *instance = new UploadFileService();
    return instance;
}

void UploadFileService::uploadFile(const QString &uuid, const QString &ip, int port, const QString &filePath,
                                   int mode, UploadCallback callback, int kind)
{
    // The synchroniser's leaders live on the GUI thread: read them here, not
    // on the pool thread.
    const int connectSeconds = UploadExchange::connectSeconds();
    auto *runnable = new UploadFileServiceRunnable(
        { UserManager::getInstance()->accesstoken.toUtf8(), uuid.toUtf8(), ip.toUtf8(), QByteArray::number(port),
          filePath.toUtf8(), QByteArray::number(mode), QByteArray::number(kind) },
        std::move(callback), connectSeconds);
    ThreadPoolManager::getInstance()->start(runnable, 0);
}

void UploadFileService::cancelUpload(const QString &filePath)
{
    QMutexLocker lock(&m_cancelMutex);
    if (!m_cancelled.contains(filePath))
        m_cancelled << filePath;
}

bool UploadFileService::takeCancelled(const QString &filePath)
{
    QMutexLocker lock(&m_cancelMutex);
    return m_cancelled.removeAll(filePath) > 0;
}

// The report runs with the mutex held, and this QMutex is not recursive: a report that calls
// cancelUpload(), takeCancelled() or isCancelled() would deadlock.
void UploadFileService::markBroken(const QString &filePath, const std::function<void()> &report)
{
    QMutexLocker lock(&m_cancelMutex);
    if (!m_cancelled.contains(filePath))
        m_cancelled << filePath;
    report();
}

bool UploadFileService::isCancelled(const QString &filePath)
{
    QMutexLocker lock(&m_cancelMutex);
    return m_cancelled.contains(filePath);
}
