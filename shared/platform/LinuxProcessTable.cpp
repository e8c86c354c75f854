/*
 * Lists processes from a /proc-style folder and signals them only after checking that they are
 * still the ones meant. find() builds an entry from a process's folder, and processes(),
 * isRunning() and sendSignal() all rely on it. askToEnd() and terminate() differ only in the
 * signal they send, and both report false when the process no longer matches.
 */
#include "platform/LinuxProcessTable.h"

#include "platform/ProcessControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

#include <sys/syscall.h>
#include <unistd.h>

namespace {
int openProcess(qint64 pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    Q_UNUSED(pid)
    return -1;
#endif
}

bool signalProcess(int descriptor, int signal)
{
#ifdef SYS_pidfd_send_signal
    return ::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0) == 0;
#else
    Q_UNUSED(descriptor)
    Q_UNUSED(signal)
    return false;
#endif
}

// The id alone may have been reused, so user and executable must match too. A process that has
// since executed another program no longer counts as the same.
bool sameProcess(const ProcessTable::Entry &a, const ProcessTable::Entry &b)
{
    return a.pid == b.pid && a.uid == b.uid && a.executable == b.executable;
}
} // namespace

LinuxProcessTable::LinuxProcessTable(const QString &procRoot)
    : m_procRoot(procRoot)
{
}

bool LinuxProcessTable::statusUid(const QByteArray &status, uint *uid)
{
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        bool found = false;
        // The fields are separated by tabs, which simplified() turns into single spaces:
        // "Uid:\t1000\t1001" gives 1000.
        const uint value = line.mid(4).simplified().split(' ').value(0).toUInt(&found);
        if (found)
            *uid = value;
        return found;
    }
    return false;
}

bool LinuxProcessTable::find(qint64 pid, Entry *entry) const
{
    if (pid <= 0)
        return false;
    const QString base = m_procRoot + QLatin1Char('/') + QString::number(pid);
    const QString executable = ProcessControl::withoutRemovalMark(QFile::symLinkTarget(base + QStringLiteral("/exe")));
    // The link target is empty when the link cannot be read, as for kernel threads or, without the
    // needed rights, other users' processes.
    if (executable.isEmpty())
        return false;

    QFile status(base + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Files of /proc report no size: read them whole rather than up to an end they do not know.
    uint uid = 0;
    if (!statusUid(status.readAll(), &uid))
        return false;
    // The entry is filled only after every read has succeeded, so a failed find() leaves the
    // caller's entry untouched.
    entry->pid = pid;
    entry->uid = uid;
    entry->executable = executable;
    return true;
}

QList<ProcessTable::Entry> LinuxProcessTable::processes() const
{
    QList<Entry> entries;
    const QStringList names = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        Entry entry;
        // Names that are not numbers are skipped, and so is a process that ends between the
        // listing and this read.
        if (number && find(pid, &entry))
            entries.append(entry);
    }
    return entries;
}

bool LinuxProcessTable::isRunning(const Entry &entry) const
{
    Entry now;
    return find(entry.pid, &now) && sameProcess(now, entry);
}

bool LinuxProcessTable::askToEnd(const Entry &entry)
{
    return sendSignal(entry, SIGTERM);
}

bool LinuxProcessTable::terminate(const Entry &entry)
{
    return sendSignal(entry, SIGKILL);
}

bool LinuxProcessTable::sendSignal(const Entry &entry, int signal) const
{
    const int descriptor = openProcess(entry.pid);
    if (descriptor < 0) {
        // A kernel without process descriptors: look again right before the signal.
        Entry now;
        // errno is tested first, before find() can change it. Other failures, such as a process
        // that is already gone, return false without a signal.
        return errno == ENOSYS && find(entry.pid, &now) && sameProcess(now, entry)
            && ::kill(pid_t(entry.pid), signal) == 0;
    }
    // The descriptor pins the process: what is read now is what gets the signal.
    Entry now;
    // The look must come after the descriptor was opened; done before, it could describe a process
    // that has since given up the id.
    const bool ok = find(entry.pid, &now) && sameProcess(now, entry) && signalProcess(descriptor, signal);
    ::close(descriptor);
    return ok;
}
