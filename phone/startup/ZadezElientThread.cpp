/*
 * Lets other threads send blocking requests over a socket that lives on this thread. The
 * constructor waits up to three seconds for run() to build the worker. A request then takes its
 * turn, is queued to the worker and blocks its caller until the answer is stored. shutdown() ends
 * the event loop and joins the thread; the destructor calls it too.
 */
#include "startup/ZadezElientThread.h"

#include "startup/ConsoleWorker.h"

#include <QDebug>
#include <QLocalSocket>
#include <QMutexLocker>

namespace {
constexpr unsigned long kWorkerWaitMs = 3000;
}

ZadezElientThread::ZadezElientThread(QLocalSocket *socket, QObject *parent)
    : QThread(parent)
    , m_socket(socket)
{
    if (m_socket) {
        // moveToThread() refuses an object that has a parent, and must be called from the thread
        // the socket lives in.
        m_socket->setParent(nullptr);
        m_socket->moveToThread(this);
    }
    start(QThread::InheritPriority);
    if (!waitForWorker())
        qWarning() << "ZadezElientThread: worker not ready after start";
}

ZadezElientThread::~ZadezElientThread()
{
    shutdown();
}

bool ZadezElientThread::waitForWorker()
{
    QMutexLocker lock(&m_mutex);
    if (!m_workerReady)
        m_readyCondition.wait(&m_mutex, kWorkerWaitMs);
    // Stays true after the worker is gone, so callers still have to test m_worker.
    return m_workerReady;
}

void ZadezElientThread::run()
{
    auto *worker = new ConsoleWorker;
    connect(worker, &ConsoleWorker::disconnected, this, &ZadezElientThread::disconnected);
    if (m_socket) {
        worker->setExternalSocket(m_socket);
        m_socket = nullptr;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_worker = worker;
        m_workerReady = true;
        m_readyCondition.wakeAll();
    }
    exec();
    worker->cleanup();
    {
        QMutexLocker lock(&m_mutex);
        m_worker = nullptr;
    }
    // Requests still queued for the worker go with it and release their callers.
    delete worker;
}

QString ZadezElientThread::sendCommandToConsole(const QString &command, int timeoutMs)
{
    if (QThread::currentThread() == this) {
        // A blocking call into its own thread would wait for ever.
        qWarning() << "sendCommandToConsole: called on the console thread";
        return QString();
    }
    if (!waitForWorker()) {
        qWarning() << "sendCommandToConsole: worker not ready";
        return QString();
    }
    QMutexLocker turn(&m_requestMutex);
    ConsoleWorker *worker = nullptr;
    {
        // The lock covers only the copy. Held through the blocking call it could deadlock with
        // run(), which takes it before deleting the worker and so releasing the caller.
        QMutexLocker lock(&m_mutex);
        worker = m_worker.data();
    }
    if (!worker || m_stopped.load() || !isRunning()) {
        qWarning() << "sendCommandToConsole: worker not available";
        return QString();
    }
    QString answer;
    const bool invoked = QMetaObject::invokeMethod(
        worker, [&answer, worker, command, timeoutMs] { answer = worker->sendCommand(command, timeoutMs); },
        Qt::BlockingQueuedConnection);
    if (!invoked) {
        qWarning() << "sendCommandToConsole: invokeMethod failed";
        return QString();
    }
    return answer;
}

void ZadezElientThread::shutdown()
{
    if (m_stopped.exchange(true))
        return;
    quit();
    wait();
    // Still set only if run() never took the socket over; after wait() the thread no longer runs.
    if (m_socket) {
        if (m_socket->isOpen())
            m_socket->close();
        delete m_socket;
        m_socket = nullptr;
    }
}
