#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QVector>

class QIODevice;

// One line of a script file (.mir): "<µs>--<TYPE>--<data>". Readers keep
// lines of exactly three "--" fields (trimmed; a CR before the LF goes with
// the trim) up to the first NUL byte; nothing in the data is escaped.
struct DEVOD_EXPORT ScriptStep
{
    enum Type { Other = -1, VInput = 0, Clipboard = 1, OpenApp = 2, CloseApp = 3 };

    int type = Other;
    // As read: µs since the previous accepted line of the file (the first
    // line: its own time stamp).
    qint64 time = 0;
    QByteArray data; // UTF-8, trimmed

    // "VINPUT", "CLIPBOARD", "OPENAPP", "CLOSEAPP"; empty for any other type.
    static QByteArray typeWord(int type);
    static int typeOf(const QByteArray &word);
};

// The steps of a whole script file's bytes.
DEVOD_EXPORT QVector<ScriptStep> parseScriptSteps(const QByteArray &bytes);
// The steps of an open device, read whole.
DEVOD_EXPORT QVector<ScriptStep> readScriptSteps(QIODevice *device);
// "<time>--<TYPE>--<data>\n", LF only.
DEVOD_EXPORT QByteArray formatScriptStep(const ScriptStep &step, qint64 time);
// The parts of a line, for writers that repeat one step at many times:
// "<time>" and "--<TYPE>--<data>\n".
DEVOD_EXPORT void appendScriptTime(QByteArray &out, qint64 time);
DEVOD_EXPORT QByteArray scriptStepTail(const ScriptStep &step);
