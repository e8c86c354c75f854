/*
 * Feeds one worker thread from a list of tasks. addUploadTask appends and calls
 * onCheckUploadStatus, which starts the first waiting task if the worker is idle; the worker's end
 * calls it again, and so on until the list is empty. Queue and finished list have no lock, so they
 * must be used on the GUI thread only.
 */
#include "cloud_files/UploadFileManager.h"

#include "cloud_files/UploadFileThread.h"
#include "util/OwnerThread.h"

UploadFileManager *UploadFileManager::getInstance()
{
    static UploadFileManager *instance = new UploadFileManager;
    return instance;
}

UploadFileManager::UploadFileManager()
{
    // The first caller may be on another thread; the queued slots must run on the GUI thread.
    OwnerThread::moveToGuiThread(this);
    m_worker = new UploadFileThread(this);
    // Queued, in this order: the finished list holds the file before the next starts.
    connect(m_worker, &UploadFileThread::sigUploadFinished, this, &UploadFileManager::onUploadFinished,
            Qt::QueuedConnection);
    connect(m_worker, &QThread::finished, this, &UploadFileManager::onCheckUploadStatus, Qt::QueuedConnection);
}

void UploadFileManager::addUploadTask(const QString &uuid, const QString &ip, int port, const QString &filePath,
                                      int uploadMode, UploadCallback callback, int subKind)
{
    m_queue.append(UploadTask { uuid, ip, port, filePath, uploadMode, std::move(callback), subKind });
    onCheckUploadStatus();
}

void UploadFileManager::onCheckUploadStatus()
{
    if (!m_worker->isRunning()) {
        if (m_queue.isEmpty()) {
            // Cleared only when nothing waits, so the counts span a whole batch.
            m_finished.clear();
            return;
        }
        m_worker->startTask(m_queue.takeFirst());
    }
    const int running = m_worker->isRunning() ? 1 : 0;
    // With 2 finished, 3 waiting and 1 running this reports 2 of 6.
    emit sigUpdateProcess(m_finished.size(), m_finished.size() + m_queue.size() + running);
}

void UploadFileManager::onUploadFinished(QString strFileName)
{
    m_finished << strFileName;
}

void UploadFileManager::onCancelUpload()
{
    m_queue.clear();
    m_finished.clear();
    m_worker->setCancelled();
}

bool UploadFileManager::isRunning() const
{
    return !m_queue.isEmpty() || m_worker->isRunning();
}

QString UploadFileManager::currentFile() const
{
    return m_worker->currentFile();
}

void UploadFileManager::shutdown()
{
    m_queue.clear();
    m_finished.clear();
    m_worker->stopAndWait();
}
