#pragma once

#include "cloud_files/UploadTask.h"

#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

class UploadExchange;

// The one upload worker: runs the shared exchange for one task at a time on
// its own thread. Cancelling sets a flag that the hash and send loops read;
// the end waits are counted by TimerManager on the GUI thread.
class UploadFileThread : public QThread
{
    Q_OBJECT
public:
    explicit UploadFileThread(QObject *parent);
    ~UploadFileThread() override;

    // False while a task runs.
    bool startTask(const UploadTask &task);
    // The running task's path; empty when idle or cancelled.
    QString currentFile() const;
    void setCancelled();
    // Ends the running task's waits at once and joins the thread (shut-down).
    void stopAndWait();

signals:
    void sigUploadFinished(QString strFileName);

public slots:
    void onTimeout(qint64 llTimerId);

protected:
    void run() override;

private:
    QStringList m_params;
    UploadCallback m_callback;
    int m_connectSeconds = 50;
    std::atomic<bool> m_cancel { false };
    std::atomic<qint64> m_pendingWait { -1 };
    mutable QMutex m_mutex;
    UploadExchange *m_exchange = nullptr; // under m_mutex, while run() holds it
};
