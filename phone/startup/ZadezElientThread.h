#pragma once

#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class ConsoleWorker;
class QLocalSocket;

// The thread of the request channel to the console. It takes the connected
// socket over, hands it to its ConsoleWorker and serves requests from any
// thread, one at a time, in the order they come.
class ZadezElientThread : public QThread
{
    Q_OBJECT
public:
    ZadezElientThread(QLocalSocket *socket, QObject *parent);
    ~ZadezElientThread() override;

    // Blocks the calling thread until the answer, the time-out or a failure;
    // empty on failure. Must not be called from this thread itself.
    QString sendCommandToConsole(const QString &command, int timeoutMs);
    void shutdown();

signals:
    void disconnected();

protected:
    void run() override;

private:
    bool waitForWorker();

    QLocalSocket *m_socket;
    // Guards m_workerReady and m_worker.
    QMutex m_mutex;
    QWaitCondition m_readyCondition;
    bool m_workerReady = false;
    QPointer<ConsoleWorker> m_worker;
    // Callers queue here, so each waits its turn outside the worker's thread.
    QMutex m_requestMutex;
    std::atomic<bool> m_stopped{false};
};
