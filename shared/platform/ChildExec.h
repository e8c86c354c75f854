#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// One program to run in a forked child, for the launchers that need what
// posix_spawn cannot do: the child starts with the descriptor limit and the
// file creation mask the program was given (DescriptorLimit,
// FileCreationMask), with no blocked signals and a default SIGPIPE, whatever
// the calling thread or the host program chose, and with its temporary files
// in the user's private folder (ChildEnvironment). Everything the child needs
// is prepared here in the parent: between fork and exec it only makes system
// calls.
class DEVOD_EXPORT ChildExec
{
public:
    // arguments.first() is the program: a path, or a name looked up on PATH
    // now. workingFolder empty: the parent's.
    explicit ChildExec(const QStringList &arguments, const QString &workingFolder = QString());

    // False when there is no program, or none of the name on PATH.
    bool isValid() const { return !m_argv.empty(); }

    // In the child: sets up the program's signals and limit, changes to the
    // working folder and runs the program. When it cannot, writes errno to
    // errorFd (a close-on-exec pipe, so that the parent reads nothing once
    // the program runs) and ends the child.
    [[noreturn]] void runInChild(int errorFd) const;

    // In the parent, after the child was forked and the pipe's write end
    // closed: 0 once the program runs, else the errno the child reported.
    static int awaitExec(int errorReadFd);
    // In a child: tells the parent's awaitExec that the start failed with
    // `error`; failInChild then ends the child. Only system calls.
    static void reportInChild(int errorFd, int error);
    [[noreturn]] static void failInChild(int errorFd, int error);

private:
    QByteArray m_program;
    QByteArray m_folder;
    std::vector<QByteArray> m_arguments;
    std::vector<char *> m_argv;
    std::vector<QByteArray> m_environment;
    std::vector<char *> m_envp;
};
