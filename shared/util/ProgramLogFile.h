#pragma once

#include "devod_global.h"

#include <QString>

// The file a program's log handler writes every line to as well, so that
// what it logs is kept whether or not a terminal is attached. Private to the
// user; once it grows past its cap it becomes "<file>.old" (the one before is
// dropped) and a new one begins; when it cannot become "<file>.old" it
// begins afresh, so the cap holds either way. Only a plain file of the
// user's own with no other name is written (OwnerOnlyFile), and opening it
// never waits: a file of another's or with other names at its place keeps
// what it holds, and the log begins afresh under its name, saying so in its
// first line. When the program has to go on without the file (a link, a
// named pipe or a folder stands there), one line on standard error says why,
// once.
class DEVOD_EXPORT ProgramLogFile
{
public:
    static constexpr qint64 defaultCapBytes = 8 * 1024 * 1024;

    // "<data>/<logDir>/log/<program>.log".
    static QString pathFor(const QString &program);
    // From now on lines go to path (its folder made private when missing);
    // an empty path ends the file. False when the file cannot be had
    // (problem() says why). Any thread.
    static bool use(const QString &path, qint64 capBytes = defaultCapBytes);
    static QString currentPath();
    // Why lines go to no file although one was asked for; empty while they do.
    static QString problem();
    // One line with the local time before it; nothing without a file or
    // when it cannot be written. Any thread.
    static void append(const QString &line);
};
