#pragma once

#include "devod_global.h"
#include "adb/AdbRunnable.h"

#include <QObject>
#include <QThreadPool>

// The process's pool of adb tasks: up to 40 at once, the rest queued in the
// order they were added. Its threads never expire.
class DEVOD_EXPORT AdbThreadPoolManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxThreads = 40;

    // Made on first use, from any thread; never destroyed.
    static AdbThreadPoolManager *get();

    void addTask(const QString &uuid, int port, const QString &nameTag, const QString &command,
                 AdbRunnable::ResultCallback callback);
    // Drops the tasks that have not started; running ones go on.
    void clearTasks();
    // clearTasks() on the manager when there is one; none is made.
    static void dropQueuedTasks();

public slots:
    void onLogout(QVariant *data = nullptr);

private:
    AdbThreadPoolManager();
    Q_INVOKABLE void registerOnBus();

    QThreadPool m_pool;
};
