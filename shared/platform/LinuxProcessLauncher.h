#pragma once

#include "platform/ProcessLauncher.h"

// fork and exec (ChildExec: the child starts with the descriptor limit the
// program was given) with close-on-exec pipes, so that a child started on
// another thread at the same moment never holds this child's pipe open. The
// child's standard input is /dev/null: a program started from a desktop
// session has nothing to read there.
class DEVOD_EXPORT LinuxProcessLauncher : public ProcessLauncher
{
public:
    std::unique_ptr<ChildProcess> start(const QStringList &arguments, const Options &options) override;
};
