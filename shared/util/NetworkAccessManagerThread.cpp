/*
 * Sends one request per run of the thread and hands the reply to the creator's thread. The set
 * methods store the request; start() leads to run(), which builds the manager and the deadline on
 * its own stack and stays in the event loop until quit(). Once m_running is cleared, by
 * application exit, destruction or the end of a self-deleting run, it is not set again and a later
 * run returns at once.
 */
#include "util/NetworkAccessManagerThread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

NetworkAccessManagerThread::NetworkAccessManagerThread(bool autoDelete, QObject *parent)
    : QThread(parent)
    , m_autoDelete(autoDelete)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            m_running = false;
            quit();
        });
    }
    if (autoDelete)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
}

NetworkAccessManagerThread::NetworkAccessManagerThread(const QUrl &url, bool autoDelete, QObject *parent)
    : NetworkAccessManagerThread(autoDelete, parent)
{
    setGetParam(url);
}

NetworkAccessManagerThread::NetworkAccessManagerThread(const QNetworkRequest &request, const QByteArray &data,
                                                       bool autoDelete, QObject *parent)
    : NetworkAccessManagerThread(autoDelete, parent)
{
    setPostParam(request, data);
}

NetworkAccessManagerThread::~NetworkAccessManagerThread()
{
    if (isRunning()) {
        m_running = false;
        quit();
        wait();
    }
}

// run() reads these fields on the worker without a lock, so set them only before start() or after
// the thread has finished.
void NetworkAccessManagerThread::setGetParam(const QUrl &url)
{
    m_method = 0;
    m_url = url;
}

void NetworkAccessManagerThread::setPostParam(const QNetworkRequest &request, const QByteArray &data)
{
    m_method = 1;
    m_request = request;
    m_postData = data;
}

void NetworkAccessManagerThread::setTimeout(int msecs)
{
    m_timeoutMsecs = msecs > 0 ? msecs : kDefaultTimeoutMsecs;
}

int NetworkAccessManagerThread::timeout() const
{
    return m_timeoutMsecs;
}

void NetworkAccessManagerThread::run()
{
    if (!m_running)
        return;

    QNetworkAccessManager manager;
    QTimer deadline;
    deadline.setSingleShot(true);

    // Stopping the deadline is connected first and runs here, on the worker,
    // before the reply is handed to the creator's thread: an abort must never
    // touch a reply that a receiver is reading.
    connect(&manager, &QNetworkAccessManager::finished, &deadline, &QTimer::stop);
    // The context object lives on the creator's thread, so this lambda is queued to run there.
    // quit() comes after the emit because leaving exec() destroys the manager and with it the
    // reply.
    connect(&manager, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
        if (m_running)
            emit requestFinished(reply);
        if (m_autoDelete)
            m_running = false;
        quit();
    });

    QNetworkReply *reply = m_method == 0 ? manager.get(QNetworkRequest(m_url))
                                         : manager.post(m_request, m_postData);
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    // The limit is read once here; a later setTimeout does not change the request under way.
    deadline.start(m_timeoutMsecs);

    if (m_running)
        exec();
}
