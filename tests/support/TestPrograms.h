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
    // Starts the program directly; false when it did not start within 5 s.
    static bool start(QProcess &process, const QString &name, const QStringList &arguments = {});
};
