#include "scripts/ScriptStep.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace {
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
        if (fields.size() != 3)
            continue;
        bool ok = false;
        qint64 stamp = fields.at(0).toLongLong(&ok);
        if (!ok)
            stamp = 0;
        ScriptStep step;
        step.type = ScriptStep::typeOf(fields.at(1).toUtf8());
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

void appendScriptStep(QByteArray &out, const ScriptStep &step, qint64 time)
{
    out += QByteArray::number(time);
    out += "--";
    out += ScriptStep::typeWord(step.type);
    out += "--";
    out += step.data;
    out += '\n';
}

QByteArray formatScriptStep(const ScriptStep &step, qint64 time)
{
    QByteArray line;
    line.reserve(step.data.size() + 32);
    appendScriptStep(line, step, time);
    return line;
}
