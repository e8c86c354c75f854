/*
 * Looks at and ends other processes through /proc and signals, behind one shared instance that can
 * be swapped. Lookups that fail give an empty path, 0 or -1, so callers test the value. The base
 * class supplies fallbacks for the optional calls, and the Linux class overrides them.
 */
#include "platform/ProcessControl.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
class LinuxProcessControl : public ProcessControl
{
public:
    QString executablePath(qint64 pid) const override
    {
        if (pid <= 0)
            return QString();
        return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    }

    // The test on pid comes first because kill() reads 0 as this process's own group and -1 as
    // every process it may signal.
    bool terminate(qint64 pid) override { return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0; }
    bool askToEnd(qint64 pid) override { return pid > 0 && ::kill(pid_t(pid), SIGTERM) == 0; }

    int openExitDescriptor(qint64 pid) const override
    {
#ifdef SYS_pidfd_open
        // Refers to the process itself, not to its id: a later process that
        // is handed the same id is never taken for it.
        return pid > 0 ? int(::syscall(SYS_pidfd_open, pid_t(pid), 0)) : -1;
#else
        Q_UNUSED(pid)
        return -1;
#endif
    }

    qint64 parentPid(qint64 pid) const override
    {
        if (pid <= 0)
            return 0;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.read(4096);
        const int nameEnd = line.lastIndexOf(')');
        if (nameEnd < 0)
            return 0;
        // For "7 (a) b) S 1 ..." the cut after the last parenthesis leaves "S 1 ...", so field 0
        // is the state and field 1 the parent, 1.
        const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
        return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
    }
};

std::unique_ptr<ProcessControl> &currentProcessControl()
{
    static std::unique_ptr<ProcessControl> control;
    return control;
}
} // namespace

QString ProcessControl::withoutRemovalMark(QString path)
{
    const QLatin1String removed(" (deleted)");
    if (path.endsWith(removed))
        path.chop(removed.size());
    return path;
}

ProcessControl::~ProcessControl() = default;

bool ProcessControl::askToEnd(qint64 pid)
{
    return terminate(pid);
}

int ProcessControl::openExitDescriptor(qint64 pid) const
{
    Q_UNUSED(pid)
    return -1;
}

qint64 ProcessControl::parentPid(qint64 pid) const
{
    Q_UNUSED(pid)
    return 0;
}

ProcessControl *ProcessControl::instance()
{
    if (!currentProcessControl())
        currentProcessControl() = std::make_unique<LinuxProcessControl>();
    return currentProcessControl().get();
}

void ProcessControl::setInstance(ProcessControl *control)
{
    // Deletes the control held before, so a pointer taken from instance() earlier must not be used
    // after this.
    currentProcessControl().reset(control);
}
