/*
 * Formats Qt messages and passes those of an enabled type to the program log.
 */
#include "startup/PhoneLog.h"

#include "util/DiagnosticLog.h"

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString text = qFormatLogMessage(type, context, message);
    // The formatted text is null when the message pattern yields nothing.
    if (text.isNull() || !programLogs(type))
        return;
    writeProgramLogLine(text);
}

void resetLogLevel()
{
    resetProgramLogLevel();
}
