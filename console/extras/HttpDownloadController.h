#pragma once

#include <QObject>

class QThread;

// Gives a download a worker thread of its own: the download moves into it,
// startDownload reaches its downloadFile there, and a finished download takes
// the controller, the thread and itself down.
class HttpDownloadController : public QObject
{
    Q_OBJECT
public:
    HttpDownloadController(QObject *download, QObject *parent);
    // Waits for the worker thread to end.
    ~HttpDownloadController() override;

    QThread *workerThread() const { return m_thread; }

signals:
    void startDownload(bool isRedirection = false);

private:
    QThread *m_thread;
};
