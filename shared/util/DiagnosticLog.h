#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Appends "[lib][M/D/YYYY hh:mm:ss] tag   data\r\n" to "<data>/<logDir>/setup/<projectName>Setup.log".
// Does nothing when the file cannot be opened.
DEVOD_EXPORT void writeLog(const char *tag, const QByteArray &data);

// Whether log output also goes to a console; decided once per process from
// QT_LOGGING_TO_CONSOLE, else from whether the process has a console.
DEVOD_EXPORT bool qt_logging_to_console();

// Sets the dump folder "<local data>/<logDir>/dump/", removes dumps older than
// 15 days from it on a pool thread, and creates the folder (one level only).
DEVOD_EXPORT void InitMinDump();

// The programs' log level (`preference/debug`), read once and kept: the log
// handlers ask for it on every message.
DEVOD_EXPORT int programLogLevel();
DEVOD_EXPORT void resetProgramLogLevel();
// Whether a program's log handler writes a message of that type: warnings and
// errors always, debug and information lines only at a level above 0.
DEVOD_EXPORT bool programLogs(QtMsgType type);
// One formatted line of a program's log handler, written when it logs at all:
// to its log file (ProgramLogFile) when it has one, and to standard error
// when it logs to a console.
DEVOD_EXPORT void writeProgramLogLine(const QString &text);

// The pieces the three services above are made of, for their tests.
DEVOD_EXPORT QString setupLogFilePath();
DEVOD_EXPORT QByteArray setupLogLine(const QDateTime &localTime, const char *tag, const QByteArray &data);

// Where setup's log lies under a data folder other than this user's, such as
// another user's "~/.local/share".
DEVOD_EXPORT QString setupLogFilePathIn(const QString &dataFolder);
// The data of one line of setup's log (without its '\n') written with that
// tag; false when the line is none.
DEVOD_EXPORT bool parseSetupLogLine(QByteArray line, const char *tag, QByteArray *data);
DEVOD_EXPORT bool decideLoggingToConsole(const QByteArray &environmentValue);
DEVOD_EXPORT QString minDumpFolder();
