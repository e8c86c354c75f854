#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QMap>

// Stands in for the system's process table while it lives: the processes it
// was given. A process asked to end goes unless it was set to ignore the
// request, one ended goes unless it was set to ignore that too; every request
// is recorded.
class FakeProcessTable : public ProcessTable
{
public:
    FakeProcessTable();
    ~FakeProcessTable() override;

    enum Ending { EndsWhenAsked, EndsWhenEnded, NeverEnds };
    void add(const Entry &entry, Ending ending = EndsWhenAsked);
    QList<qint64> asked() const { return m_asked; }
    QList<qint64> terminated() const { return m_terminated; }

    QList<Entry> processes() const override;
    bool find(qint64 pid, Entry *entry) const override;
    bool isRunning(const Entry &entry) const override;
    bool askToEnd(const Entry &entry) override;
    bool terminate(const Entry &entry) override;

private:
    struct Process
    {
        Entry entry;
        Ending ending = EndsWhenAsked;
    };
    QMap<qint64, Process> m_processes;
    QList<qint64> m_asked;
    QList<qint64> m_terminated;
};
