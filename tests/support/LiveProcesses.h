#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

// The fields of a /proc stat file after the command's name in parentheses:
// the state first, then the parent; none when it cannot be read.
inline QList<QByteArray> procStatFields(const QString &path)
{
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// The parent of a process, from the kernel; 0 when it cannot be told.
inline qint64 parentProcessOf(qint64 pid)
{
    const QList<QByteArray> fields = procStatFields(QStringLiteral("/proc/%1/stat").arg(pid));
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

// Whether the process still runs: a zombie, ended but not yet collected,
// does not.
inline bool isLiveProcess(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The third field is the state: Z for a zombie.
    const QByteArray state = stat.readAll();
    const int close = state.lastIndexOf(')');
    return close >= 0 && state.mid(close + 2, 1) != "Z";
}

// The processes of the machine that still run whose command line holds the
// text: what a program left running, e.g. an adb server named by its socket.
inline QList<qint64> liveProcessesNaming(const QString &text)
{
    QList<qint64> found;
    const QByteArray wanted = QFile::encodeName(text);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(wanted) && isLiveProcess(pid))
            found.append(pid);
    }
    return found;
}
