#pragma once

#include "devod_global.h"

#include <QString>
#include <QStringList>

// Starts a program that lives on by itself: a new session, not a child of
// this process (nothing to wait for), its standard streams this process's
// own unless the output is discarded. It starts with the descriptor limit
// the program was given (ChildExec), which Qt's own detached start cannot
// give it.
namespace DetachedProcess {

// arguments.first() is the program: a path, or a name looked up on PATH.
// True once the program runs; false when it could not be started.
DEVOD_EXPORT bool start(const QStringList &arguments, const QString &workingFolder = QString(),
                        bool discardOutput = false);

} // namespace DetachedProcess
