#include "shell/PhoneWindowProcesses.h"

#include "platform/ProcessControl.h"

#include <QFileInfo>

PhoneWindowProcesses *PhoneWindowProcesses::instance()
{
    static PhoneWindowProcesses processes;
    return &processes;
}

void PhoneWindowProcesses::add(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    if (pid > 0 && !m_pids.contains(pid))
        m_pids.append(pid);
}

void PhoneWindowProcesses::remove(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    m_pids.removeAll(pid);
}

QList<qint64> PhoneWindowProcesses::pids() const
{
    QMutexLocker lock(&m_mutex);
    return m_pids;
}

int PhoneWindowProcesses::killAll(const QString &programName)
{
    QList<qint64> pids;
    {
        QMutexLocker lock(&m_mutex);
        pids.swap(m_pids);
    }
    ProcessControl *control = ProcessControl::instance();
    int ended = 0;
    for (qint64 pid : pids) {
        // The id may have been handed to another program since the window ended.
        const QString program = QFileInfo(control->executablePath(pid)).fileName();
        if (program.compare(programName, Qt::CaseInsensitive) != 0)
            continue;
        if (control->terminate(pid))
            ++ended;
    }
    return ended;
}

QString phoneWindowProgramName()
{
    return QStringLiteral("Ziroza");
}

void killPhoneWindows()
{
    PhoneWindowProcesses::instance()->killAll(phoneWindowProgramName());
}
