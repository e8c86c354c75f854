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
    const int nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    return text.mid(nameEnd + 2).split(' ');
}

// Whether the process still runs: a zombie, ended but not yet collected,
// does not.
inline bool isLiveProcess(qint64 pid)
{
    const QList<QByteArray> fields = procStatFields(QStringLiteral("/proc/%1/stat").arg(pid));
    return !fields.isEmpty() && fields.first() != "Z";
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
