#pragma once

#include "platform/ProcessTable.h"

#include <QList>
#include <QMap>

// Stands in for the system's process table while it lives: the processes it
// was given, each running a program of the given digest. A process told to
// end goes unless it was set to ignore that; every request is recorded.
class FakeProcessTable : public ProcessTable
{
public:
    FakeProcessTable();
    ~FakeProcessTable() override;

    void add(const Entry &entry, const QString &sha256, bool ignoresEnd = false);
    QList<qint64> terminated() const { return m_terminated; }

    QList<Entry> processes() const override;
    bool find(qint64 pid, Entry *entry) const override;
    bool isRunning(const Entry &entry) const override;
    bool terminate(const Entry &entry) override;
    QString executableSha256(const Entry &entry) const override;

private:
    struct Process
    {
        Entry entry;
        QString sha256;
        bool ignoresEnd = false;
    };
    QMap<qint64, Process> m_processes;
    QList<qint64> m_terminated;
};
