#pragma once

#include "platform/ProcessLauncher.h"

// posix_spawn with a close-on-exec pipe, so that a child started on another
// thread at the same moment never holds this child's pipe open. The child's
// standard input is /dev/null: a program started from a desktop session has
// nothing to read there.
class DEVOD_EXPORT LinuxProcessLauncher : public ProcessLauncher
{
public:
    std::unique_ptr<ChildProcess> start(const QStringList &arguments, const Options &options) override;
};
