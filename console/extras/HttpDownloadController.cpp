/*
 * Runs a download on its own thread; the object must offer a finished() signal and a
 * downloadFile(bool) slot, as both are looked up by name at run time.
 */
#include "extras/HttpDownloadController.h"

#include <QThread>

HttpDownloadController::HttpDownloadController(QObject *download, QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
{
    download->moveToThread(m_thread);
    connect(download, SIGNAL(finished()), this, SLOT(deleteLater()));
    connect(m_thread, &QThread::finished, download, &QObject::deleteLater);
    connect(this, SIGNAL(startDownload(bool)), download, SLOT(downloadFile(bool)));
    m_thread->start(QThread::InheritPriority);
}

HttpDownloadController::~HttpDownloadController()
{
    // quit() only ends the event loop; wait() blocks until the thread has really stopped.
    m_thread->quit();
    m_thread->wait();
}
