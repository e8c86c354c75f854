#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QMap>

// Stands in for the system's process table while it lives: the processes it
// was given. A process told to end goes unless it was set to ignore that;
// every request is recorded.
class FakeProcessTable : public ProcessTable
{
public:
    FakeProcessTable();
    ~FakeProcessTable() override;

    void add(const Entry &entry, bool ignoresEnd = false);
    QList<qint64> terminated() const { return m_terminated; }

    QList<Entry> processes() const override;
    bool find(qint64 pid, Entry *entry) const override;
    bool isRunning(const Entry &entry) const override;
    bool terminate(const Entry &entry) override;

private:
    struct Process
    {
        Entry entry;
        bool ignoresEnd = false;
    };
    QMap<qint64, Process> m_processes;
    QList<qint64> m_terminated;
};
