/*
 * Runs adb commands on a thread pool and empties its queue at logout. get() builds the manager
 * once and publishes its pointer in an atomic, which lets dropQueuedTasks() look for a manager
 * without making one. The USER_LOGOUT message reaches onLogout() through the bus.
 */
#include "adb/AdbThreadPoolManager.h"

#include "bus/MessageCenter.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {
std::atomic<AdbThreadPoolManager *> made { nullptr };
}

AdbThreadPoolManager *AdbThreadPoolManager::get()
{
    static AdbThreadPoolManager *const instance = [] {
        auto *manager = new AdbThreadPoolManager;
        // Stored only after the constructor has returned, so dropQueuedTasks() sees either null or
        // a complete manager.
        made = manager;
        return manager;
    }();
    return instance;
}

void AdbThreadPoolManager::dropQueuedTasks()
{
    if (AdbThreadPoolManager *manager = made.load())
        manager->clearTasks();
}

AdbThreadPoolManager::AdbThreadPoolManager()
{
    m_pool.setMaxThreadCount(kMaxThreads);
    m_pool.setExpiryTimeout(-1);
    // The first use is usually on a worker thread, but the bus serves the GUI
    // thread: live there and register from there.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        moveToThread(app->thread());
        // Queued, so that registerOnBus() runs in the application thread's event loop and not on
        // this worker.
        QMetaObject::invokeMethod(this, "registerOnBus", Qt::QueuedConnection);
    } else {
        registerOnBus();
    }
}

void AdbThreadPoolManager::registerOnBus()
{
    MessageCenter::defaultCenter()->registerModuleMessage("USER_LOGOUT", "onLogout", this);
}

void AdbThreadPoolManager::addTask(const QString &uuid, int port, const QString &nameTag, const QString &command,
                                   AdbRunnable::ResultCallback callback)
{
    const QList<QByteArray> arguments = {uuid.toUtf8(), QByteArray::number(port), nameTag.toUtf8(),
                                         command.toUtf8()};
    // The same priority for every task keeps the queue in the order of adding.
    m_pool.start(new AdbRunnable(arguments, std::move(callback)), 0);
}

void AdbThreadPoolManager::clearTasks()
{
    m_pool.clear();
}

void AdbThreadPoolManager::onLogout(QVariant *data)
{
    Q_UNUSED(data)
    clearTasks();
}
