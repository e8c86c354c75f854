#pragma once

#include "devod_global.h"

#include <QString>

// Looking at and ending other processes by id.
class DEVOD_EXPORT ProcessControl
{
public:
    virtual ~ProcessControl();

    // The program file a running process executes; empty when it does not run
    // or cannot be seen.
    virtual QString executablePath(qint64 pid) const = 0;
    // Ends the process at once, without giving it a chance to clean up.
    virtual bool terminate(qint64 pid) = 0;
    // Asks the process to end (SIGTERM): one that listens ends the normal
    // way. Without a gentler way this is terminate().
    virtual bool askToEnd(qint64 pid);
    // A descriptor that turns readable once the process has ended, for an
    // event loop to watch (the caller closes it); -1 when the process does not
    // run or the platform offers no such descriptor: its end is then seen
    // through executablePath() turning empty.
    virtual int openExitDescriptor(qint64 pid) const;
    // The process that started the running process, or the one it was handed
    // to when that one ended first; 0 when it does not run or cannot be seen.
    virtual qint64 parentPid(qint64 pid) const;

    // A program file's path as the system names it, without the mark it
    // adds once the file was removed or replaced while the process runs.
    static QString withoutRemovalMark(QString path);

    static ProcessControl *instance();
    // Takes ownership; null restores the system's own.
    static void setInstance(ProcessControl *control);
};
