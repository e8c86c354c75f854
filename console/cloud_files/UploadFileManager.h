#pragma once

#include "cloud_files/UploadTask.h"

#include <QList>
#include <QObject>
#include <QStringList>

class UploadFileThread;

// The console's one upload queue: tasks run strictly one after the other on
// one worker. Lives on the GUI thread; never destroyed before the process ends.
class UploadFileManager : public QObject
{
    Q_OBJECT
public:
    static UploadFileManager *getInstance();

    void addUploadTask(const QString &uuid, const QString &ip, int port, const QString &filePath, int uploadMode,
                       UploadCallback callback, int subKind);
    bool isRunning() const;
    QString currentFile() const;
    // Cancels everything and joins the worker, so nothing uploads past exit.
    void shutdown();

    UploadFileThread *worker() const { return m_worker; }

signals:
    void sigUpdateProcess(int nCurrent, int nTotal);

public slots:
    void onCheckUploadStatus();
    void onUploadFinished(QString strFileName);
    void onCancelUpload();

private:
    UploadFileManager();

    QList<UploadTask> m_queue;
    QStringList m_finished;
    UploadFileThread *m_worker = nullptr;
};
