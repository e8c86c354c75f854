/*
 * Each watched id takes one of two routes: a descriptor with its own notifier, or the shared timer
 * when there is no descriptor. Both routes meet in end(), which drops the entry and then emits
 * ended().
 */
#include "platform/ProcessExitWatch.h"

#include "platform/ProcessControl.h"

#include <QSocketNotifier>

#include <unistd.h>

ProcessExitWatch::ProcessExitWatch(QObject *parent)
    : QObject(parent)
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &ProcessExitWatch::pollProcesses);
}

ProcessExitWatch::~ProcessExitWatch()
{
    for (Process &process : m_processes) {
        // The notifier goes before its descriptor is closed; with the pointer cleared, release()
        // only has the closing left to do.
        delete process.notifier;
        process.notifier = nullptr;
        release(process);
    }
}

void ProcessExitWatch::release(Process &process)
{
    if (process.notifier) {
        // The notifier may be the one calling: it goes once this call is over.
        process.notifier->setEnabled(false);
        process.notifier->deleteLater();
        process.notifier = nullptr;
    }
    if (process.descriptor >= 0)
        ::close(process.descriptor);
    process.descriptor = -1;
}

bool ProcessExitWatch::watch(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (m_processes.contains(pid))
        return true;
    ProcessControl *control = ProcessControl::instance();
    Process process;
    process.descriptor = control->openExitDescriptor(pid);
    // A missing descriptor alone does not mean the process is gone, as the platform may offer
    // none; only an empty path as well refuses the watch.
    if (process.descriptor < 0 && control->executablePath(pid).isEmpty())
        return false;
    if (process.descriptor >= 0) {
        process.notifier = new QSocketNotifier(process.descriptor, QSocketNotifier::Read, this);
        connect(process.notifier, &QSocketNotifier::activated, this, [this, pid] { end(pid); });
    } else if (!m_poll.isActive()) {
        m_poll.start();
    }
    m_processes.insert(pid, process);
    return true;
}

void ProcessExitWatch::forget(qint64 pid)
{
    auto found = m_processes.find(pid);
    if (found == m_processes.end())
        return;
    release(found.value());
    m_processes.erase(found);
}

void ProcessExitWatch::pollProcesses()
{
    ProcessControl *control = ProcessControl::instance();
    QList<qint64> gone;
    int polled = 0;
    for (auto it = m_processes.cbegin(); it != m_processes.cend(); ++it) {
        if (it->descriptor >= 0)
            continue;
        ++polled;
        if (control->executablePath(it.key()).isEmpty())
            gone << it.key();
    }
    // Nothing left to look at: the timer rests until a process needs it.
    if (polled == gone.size())
        m_poll.stop();
    // Runs after the loop because end() erases from the hash being walked, and after the timer's
    // stop so that a slot calling watch() can start it again.
    for (qint64 pid : qAsConst(gone))
        end(pid);
}

void ProcessExitWatch::end(qint64 pid)
{
    // During one poll, a slot for an earlier id may already have forgotten this one; nothing is
    // emitted then.
    if (!m_processes.contains(pid))
        return;
    forget(pid);
    emit ended(pid);
}
