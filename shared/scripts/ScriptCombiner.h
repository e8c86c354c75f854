#pragma once

#include "devod_global.h"
#include "scripts/ScriptStep.h"

#include <QHash>
#include <QString>
#include <QVector>

class QIODevice;

// Re-times the lines of base scripts into one timeline: every step plays its
// script's lines its number of cycles at its speed, waits its interval after
// each cycle and its pause after the last. Each base file is read once.
class DEVOD_EXPORT ScriptCombiner
{
public:
    struct Step
    {
        QString name;
        int cycles = 1;
        float speed = 1.0f; // 0 or less plays as 1
        int interval = 0; // seconds after each cycle
        int periodDelay = 0; // seconds after the step
    };

    // Base scripts are read from folder as "<folder>/<name>".
    explicit ScriptCombiner(const QString &folder);

    // Writes the timeline line by line; a step whose base file cannot be
    // read is left out with its delays. The number of lines written, -1
    // when writing failed.
    qint64 write(QIODevice *out, const QVector<Step> &steps);
    int baseReads() const { return m_reads; }

private:
    // A base line as written: its time from the line before and the rest.
    struct Line
    {
        qint64 time;
        QByteArray tail;
    };
    const QVector<Line> *base(const QString &name);

    QString m_folder;
    QHash<QString, QVector<Line>> m_cache;
    QHash<QString, bool> m_missing;
    int m_reads = 0;
};
