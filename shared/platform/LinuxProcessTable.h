#pragma once

#include "devod_global.h"
#include "platform/ProcessTable.h"

// Reads /proc: the program from /proc/<pid>/exe, the user from the real uid of
// /proc/<pid>/status. Ends processes through a process descriptor taken before
// the last look, so that the id cannot be handed to another process between
// the look and the signal.
class DEVOD_EXPORT LinuxProcessTable : public ProcessTable
{
public:
    explicit LinuxProcessTable(const QString &procRoot = QStringLiteral("/proc"));

    QList<Entry> processes() const override;
    bool find(qint64 pid, Entry *entry) const override;
    bool isRunning(const Entry &entry) const override;
    bool askToEnd(const Entry &entry) override;
    bool terminate(const Entry &entry) override;

    // The real user id of a /proc/<pid>/status text: the first field of its
    // "Uid:" line; false when there is none.
    static bool statusUid(const QByteArray &status, uint *uid);

private:
    bool sendSignal(const Entry &entry, int signal) const;

    QString m_procRoot;
};
