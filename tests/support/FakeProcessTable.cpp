/*
 * Keeps an in-memory process table keyed by pid and applies an entry's Ending to the requests made
 * on it. Both askToEnd() and terminate() log the pid first, then check through isRunning() that
 * uid and executable still match, so a stale entry cannot end a newer process with the same pid.
 */
#include "FakeProcessTable.h"

FakeProcessTable::FakeProcessTable()
{
    ProcessTable::setInstance(this);
}

FakeProcessTable::~FakeProcessTable()
{
    ProcessTable::setInstance(nullptr);
}

void FakeProcessTable::add(const Entry &entry, Ending ending)
{
    m_processes.insert(entry.pid, Process { entry, ending });
}

QList<ProcessTable::Entry> FakeProcessTable::processes() const
{
    QList<Entry> entries;
    for (const Process &process : m_processes)
        entries << process.entry;
    return entries;
}

bool FakeProcessTable::find(qint64 pid, Entry *entry) const
{
    const auto found = m_processes.constFind(pid);
    if (found == m_processes.cend())
        return false;
    *entry = found->entry;
    return true;
}

bool FakeProcessTable::isRunning(const Entry &entry) const
{
    const auto found = m_processes.constFind(entry.pid);
    return found != m_processes.cend() && found->entry.uid == entry.uid && found->entry.executable == entry.executable;
}

bool FakeProcessTable::askToEnd(const Entry &entry)
{
    m_asked << entry.pid;
    if (!isRunning(entry))
        return false;
    // The result says that the request reached a running process, not that it ended: EndsWhenEnded
    // and NeverEnds entries stay in the table.
    if (m_processes.value(entry.pid).ending == EndsWhenAsked)
        m_processes.remove(entry.pid);
    return true;
}

bool FakeProcessTable::terminate(const Entry &entry)
{
    m_terminated << entry.pid;
    if (!isRunning(entry) || m_processes.value(entry.pid).ending == NeverEnds)
        return false;
    m_processes.remove(entry.pid);
    return true;
}
