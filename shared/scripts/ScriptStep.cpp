/*
 * Converts between script text, one "time--type--data" line per step, and ScriptStep values.
 * Parsing turns the running stamps of the text into gaps between steps, while formatScriptStep
 * writes whatever time its caller passes and ignores step.time.
 */
#include "scripts/ScriptStep.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace {
// A word's position is its type number in both directions, so the order must stay.
const char *const kTypeWords[] = {"VINPUT", "CLIPBOARD", "OPENAPP", "CLOSEAPP"};
} // namespace

QByteArray ScriptStep::typeWord(int type)
{
    if (type < 0 || type >= int(sizeof kTypeWords / sizeof *kTypeWords))
        return QByteArray();
    return QByteArray(kTypeWords[type]);
}

int ScriptStep::typeOf(const QByteArray &word)
{
    for (int i = 0; i < int(sizeof kTypeWords / sizeof *kTypeWords); ++i) {
        if (word == kTypeWords[i])
            return i;
    }
    return Other;
}

QVector<ScriptStep> parseScriptSteps(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    // Decoded as text so that the trim sees what a reader of text sees.
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    QVector<ScriptStep> steps;
    qint64 previous = 0;
    const QLatin1String separator("--");
    for (const QStringRef &part : text.splitRef(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringRef line = part.trimmed();
        const QVector<QStringRef> fields = line.split(separator);
        // Data that itself holds "--" gives more than three fields; such a line is skipped and
        // leaves previous as it was.
        if (fields.size() != 3)
            continue;
        bool ok = false;
        qint64 stamp = fields.at(0).toLongLong(&ok);
        if (!ok)
            stamp = 0;
        ScriptStep step;
        step.type = ScriptStep::typeOf(fields.at(1).toUtf8());
        // Stamps 100, 250 and 400 give 100, 150 and 150. An unreadable stamp counts as 0, so the
        // step after it is measured from 0.
        step.time = stamp - previous;
        step.data = fields.at(2).toUtf8();
        previous = stamp;
        steps.append(step);
    }
    return steps;
}

QVector<ScriptStep> readScriptSteps(QIODevice *device)
{
    if (!device || !device->isReadable())
        return {};
    return parseScriptSteps(device->readAll());
}

void appendScriptTime(QByteArray &out, qint64 time)
{
    // Long scripts write millions of these: no temporary per number.
    char digits[24];
    int at = sizeof digits;
    // Negated as unsigned because the lowest qint64 has no positive counterpart.
    quint64 magnitude = time < 0 ? 0 - quint64(time) : quint64(time);
    // Digits fill the buffer from its end; the body runs once even for 0, which writes "0".
    do {
        digits[--at] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (time < 0)
        digits[--at] = '-';
    out.append(digits + at, int(sizeof digits) - at);
}

QByteArray scriptStepTail(const ScriptStep &step)
{
    const bool known = step.type >= 0 && step.type < int(sizeof kTypeWords / sizeof *kTypeWords);
    QByteArray tail;
    tail.reserve(step.data.size() + 16);
    tail += "--";
    // A type without a word leaves the field empty between its separators, and typeOf reads that
    // back as Other.
    if (known)
        tail += kTypeWords[step.type];
    tail += "--";
    tail += step.data;
    tail += '\n';
    return tail;
}

QByteArray formatScriptStep(const ScriptStep &step, qint64 time)
{
    QByteArray line;
    line.reserve(step.data.size() + 40);
    appendScriptTime(line, time);
    line += scriptStepTail(step);
    return line;
}
