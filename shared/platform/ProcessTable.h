#pragma once

#include "devod_global.h"

#include <QList>
#include <QString>

// The processes running on this machine, as the setup program needs to see
// them: which program file each runs and for which user. The system's table is
// used unless a test puts its own in place (it stays owned by the test).
class DEVOD_EXPORT ProcessTable
{
public:
    struct Entry
    {
        qint64 pid = 0;
        // Real user id.
        uint uid = 0;
        // The program file, resolved; a file removed while it runs keeps its
        // old path here.
        QString executable;
    };

    virtual ~ProcessTable();

    static ProcessTable *instance();
    static void setInstance(ProcessTable *table);

    // Processes whose details could be read; others are left out.
    virtual QList<Entry> processes() const = 0;
    // One process's details; false when it is gone or cannot be read.
    virtual bool find(qint64 pid, Entry *entry) const = 0;
    // True while the process still runs that program for that user.
    virtual bool isRunning(const Entry &entry) const = 0;
    // Asks the process to end the way its own exit goes (SIGTERM), under the
    // same check as terminate().
    virtual bool askToEnd(const Entry &entry) = 0;
    // Ends the process at once, but only when it still runs the entry's
    // program for the entry's user, so that a reused id is never hit.
    virtual bool terminate(const Entry &entry) = 0;

    // This process's own user.
    static uint currentUser();
};
