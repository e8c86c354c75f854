#include "util/ThreadEndGate.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

struct EndGate
{
    QMutex mutex;
    bool open = true;
};

struct EndGateRegistry
{
    QMutex mutex;
    QHash<QThread *, std::shared_ptr<EndGate>> gates;
    // Once the application left its event loop the main thread gets no gate
    // again: nothing may count on its loop any more.
    std::atomic<bool> mainThreadDone { false };
    QObject *anchor = nullptr;

    EndGateRegistry()
        : anchor(new QObject)
    {
        anchor->moveToThread(nullptr);
    }
};

EndGateRegistry &endGateRegistry()
{
    // Never destroyed: threads may end while static objects go.
    static auto *registry = new EndGateRegistry;
    return *registry;
}

void shutEndGate(QThread *thread, const std::shared_ptr<EndGate> &gate)
{
    EndGateRegistry &registry = endGateRegistry();
    {
        QMutexLocker lock(&registry.mutex);
        const auto found = registry.gates.constFind(thread);
        // A finished thread's address may be taken by a new one.
        if (found != registry.gates.constEnd() && found.value() == gate)
            registry.gates.erase(found);
    }
    // Waits for a hand-over under way.
    QMutexLocker lock(&gate->mutex);
    gate->open = false;
}

} // namespace

namespace ThreadEndGate {

void watchCurrentThread()
{
    QThread *thread = QThread::currentThread();
    EndGateRegistry &registry = endGateRegistry();
    QCoreApplication *app = QCoreApplication::instance();
    const bool isMain = app && thread == app->thread();
    if (isMain && registry.mainThreadDone)
        return;
    auto gate = std::make_shared<EndGate>();
    {
        QMutexLocker lock(&registry.mutex);
        if (registry.gates.contains(thread))
            return;
        // A thread inside its own end would never shut a new gate.
        if (!thread->isRunning())
            return;
        registry.gates.insert(thread, gate);
    }
    // Direct: runs on the ending thread before its last deferred deletes.
    // A connection holds its receiver's thread: a receiver of no thread
    // keeps a thread Qt adopted from ending for good.
    QObject *anchor = registry.anchor;
    QObject::connect(
        thread, &QThread::finished, anchor, [thread, gate] { shutEndGate(thread, gate); }, Qt::DirectConnection);
    if (isMain) {
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, anchor,
            [thread, gate] {
                endGateRegistry().mainThreadDone = true;
                shutEndGate(thread, gate);
            },
            Qt::DirectConnection);
    }
}

bool runWhileOpen(QThread *thread, const std::function<void()> &post)
{
    if (!thread)
        return false;
    std::shared_ptr<EndGate> gate;
    {
        EndGateRegistry &registry = endGateRegistry();
        QMutexLocker lock(&registry.mutex);
        gate = registry.gates.value(thread);
    }
    if (!gate)
        return false;
    QMutexLocker lock(&gate->mutex);
    if (!gate->open)
        return false;
    post();
    return true;
}

} // namespace ThreadEndGate
