#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The child programs built from tests/support/programs/ (one per source file,
// named after it): print_args, exit_code, sleeper, echo_stdin, print_bytes.
class TestPrograms
{
public:
    static QString path(const QString &name);
    // {path(name), arguments...}
    static QStringList argv(const QString &name, const QStringList &arguments = {});
    // One command line that splitCommandLine() turns back into argv(name, arguments).
    static QString commandLine(const QString &name, const QStringList &arguments = {});
    // One word of a command line, quoted; an empty word cannot be written.
    static QString quote(const QString &argument);
    // Starts the program directly; false when it did not start in time.
    static bool start(QProcess &process, const QString &name, const QStringList &arguments = {});
    // Installs a built program into `folder` as a user's installation would
    // hold it: the program, the libraries beside it and a config.ini that turns
    // logging on. Returns the installed program's path, empty on failure.
    static QString install(const QString &name, const QString &folder);
    // The environment of an installed program a test starts: offscreen, with
    // runtimeDir as its runtime folder and its debug log on standard error,
    // one bare message a line.
    static QProcessEnvironment environment(const QString &runtimeDir);
    // What the running program wrote to its standard output by the time a
    // whole first line came; less when it ended or msecs passed first.
    static QByteArray outputThroughFirstLine(QProcess &process, int msecs);
    // Kills the program when it still runs, so that a failed check leaves
    // nothing behind: a phone window's microphone ring goes too.
    static void stop(QProcess &process);
};
