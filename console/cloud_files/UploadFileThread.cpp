/*
 * Runs one upload on its own thread and lets other threads end it. startTask copies the task into
 * members before the thread starts, and run builds an UploadExchange from them, wired to the
 * cancel flag and to TimerManager's timers. While it runs, m_exchange points at that local object,
 * so that onTimeout and stopAndWait can reach it under m_mutex.
 */
#include "cloud_files/UploadFileThread.h"

#include "phone_channels/TimerManager.h"
#include "phone_channels/UploadExchange.h"
#include "phone_model/UserManager.h"

UploadFileThread::UploadFileThread(QObject *parent)
    : QThread(parent)
{
    connect(TimerManager::getInstance(), &TimerManager::sig_timeout, this, &UploadFileThread::onTimeout);
    // The waits count on its tick, which the phone pools start too.
    TimerManager::getInstance()->start();
}

UploadFileThread::~UploadFileThread()
{
    stopAndWait();
}

bool UploadFileThread::startTask(const UploadTask &task)
{
    if (isRunning())
        return false;
    // The order matters: run and currentFile take the file path from index 4.
    m_params = QStringList { UserManager::getInstance()->accesstoken, task.uuid, task.ip, QString::number(task.port),
                             task.filePath, QString::number(task.uploadMode), QString::number(task.subKind) };
    m_callback = task.callback;
    m_connectSeconds = UploadExchange::connectSeconds();
    m_cancel = false;
    start(QThread::InheritPriority);
    return true;
}

QString UploadFileThread::currentFile() const
{
    if (!isRunning() || m_params.size() < 5 || m_cancel)
        return QString();
    return m_params.at(4);
}

void UploadFileThread::setCancelled()
{
    m_cancel = true;
}

void UploadFileThread::stopAndWait()
{
    m_cancel = true;
    requestInterruption();
    {
        QMutexLocker lock(&m_mutex);
        if (m_exchange)
            m_exchange->abort();
    }
    wait();
}

void UploadFileThread::onTimeout(qint64 llTimerId)
{
    // Only the wait now armed counts; a tick for an older or foreign timer is ignored.
    if (llTimerId != m_pendingWait.load())
        return;
    QMutexLocker lock(&m_mutex);
    if (m_exchange)
        m_exchange->timeout();
}

void UploadFileThread::run()
{
    m_pendingWait = -1;
    QList<QByteArray> params;
    for (const QString &param : qAsConst(m_params))
        params << param.toUtf8();
    const QString path = m_params.value(4);

    UploadExchange::Driver driver;
    driver.takeCancelled = [this] { return m_cancel.load(); };
    driver.markBroken = [this](const std::function<void()> &report) {
        m_cancel = true;
        report();
    };
    driver.clearBroken = [] {};
    driver.armTimeout = [this](int seconds) { m_pendingWait = TimerManager::getInstance()->addTimer(seconds); };
    driver.disarmTimeout = [this] {
        // Swapped in one step, so a timer id is taken and removed only once.
        const qint64 id = m_pendingWait.exchange(-1);
        if (id != -1)
            TimerManager::getInstance()->removeTimer(id);
    };
    {
        UploadExchange exchange(params, m_callback, m_connectSeconds, driver);
        {
            QMutexLocker lock(&m_mutex);
            m_exchange = &exchange;
        }
        // A stop that came before the exchange was published.
        if (isInterruptionRequested())
            exchange.abort();
        exchange.run();
        // Taken before the exchange is destroyed, so a timeout or abort on another thread has
        // finished and later ones find null.
        QMutexLocker lock(&m_mutex);
        m_exchange = nullptr;
    }
    m_cancel = false;
    emit sigUploadFinished(path);
}
