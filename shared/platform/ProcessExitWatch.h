#pragma once

#include "devod_global.h"

#include <QHash>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Reports the end of processes by id, on the thread it lives on, with no
// thread of its own: a process descriptor per process read by the event loop,
// or, where the platform gives none (ProcessControl), one timer that looks at
// all of them. Each watched process holds one descriptor until it ends or is
// forgotten.
class DEVOD_EXPORT ProcessExitWatch : public QObject
{
    Q_OBJECT
public:
    // How often processes without a descriptor are looked at.
    static constexpr int pollMs = 250;

    explicit ProcessExitWatch(QObject *parent = nullptr);
    ~ProcessExitWatch() override;

    // True when the process is watched, from before or now. False when it
    // does not run (or pid is no process id): its end is then never reported.
    bool watch(qint64 pid);
    // Its end is no longer reported; its descriptor goes at once.
    void forget(qint64 pid);
    bool isWatched(qint64 pid) const { return m_processes.contains(pid); }
    int count() const { return m_processes.size(); }

signals:
    // Once per watch, after the process was forgotten here.
    void ended(qint64 pid);

private:
    struct Process
    {
        int descriptor = -1;
        QSocketNotifier *notifier = nullptr;
    };

    void end(qint64 pid);
    void pollProcesses();
    static void release(Process &process);

    QHash<qint64, Process> m_processes;
    QTimer m_poll;
};
