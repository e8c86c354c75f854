/*
 * Exchanges everything with the fake adb program through files in the application folder. The
 * setters write or remove files that tell later runs what to answer or whether to wait, and the
 * readers parse the files that the runs leave behind. Those are read afresh on each call, so a
 * result shows the runs logged up to that moment, and a file that can't be opened reads as no
 * entries.
 */
#include "FakeAdb.h"

#include "LiveProcesses.h"

#include <QDir>
#include <QFile>

#include <algorithm>

FakeAdb::FakeAdb(const QString &appFolder)
    : m_folder(appFolder)
{
    // A link, so that the program still finds its libraries beside itself.
    m_installed = QFile::link(QStringLiteral(TEST_PROGRAMS_DIR "/fakeadb"), QDir(m_folder).filePath("adb"));
}

bool FakeAdb::isInstalled() const
{
    return m_installed;
}

QList<QStringList> FakeAdb::calls() const
{
    QList<QStringList> result;
    // Takes each call by value because the option is cut from it: "-L S devices" becomes
    // "devices". A lone "-L" has no server after it and stays as it is.
    for (QStringList call : fullCalls()) {
        if (call.size() >= 2 && call.first() == QLatin1String("-L"))
            call = call.mid(2);
        result.append(call);
    }
    return result;
}

QStringList FakeAdb::servers() const
{
    QStringList result;
    // Adds one entry for each run, even without -L, so that index i here and in calls() means the
    // same run.
    for (const QStringList &call : fullCalls())
        result.append(call.size() >= 2 && call.first() == QLatin1String("-L") ? call.at(1) : QString());
    return result;
}

QStringList FakeAdb::serversOf(int runs, const QString &server)
{
    QStringList result;
    for (int i = 0; i < runs; ++i)
        result.append(server);
    return result;
}

QList<QStringList> FakeAdb::fullCalls() const
{
    QList<QStringList> result;
    QFile log(QDir(m_folder).filePath("adb.log"));
    if (!log.open(QIODevice::ReadOnly))
        return result;
    // One line is one run. The newline at the end of the log leaves an empty last part, which is
    // skipped.
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList args;
        // Splits before decoding, since a space inside an argument is written as %20: "a%20b c"
        // gives "a b" and "c". Decoding first would give three arguments.
        for (const QByteArray &word : line.split(' '))
            args.append(QString::fromUtf8(QByteArray::fromPercentEncoding(word)));
        result.append(args);
    }
    return result;
}

QList<QStringList> FakeAdb::callsWith(const QString &argument) const
{
    QList<QStringList> result;
    for (const QStringList &call : calls()) {
        if (call.contains(argument))
            result.append(call);
    }
    return result;
}

void FakeAdb::setDeviceState(const QByteArray &text, int port)
{
    // Port -1 writes "adb-state", port 5555 writes "adb-state-5555".
    writeFile(port < 0 ? QStringLiteral("adb-state") : QStringLiteral("adb-state-%1").arg(port), text);
}

void FakeAdb::setStartServerAnswer(const QByteArray &text)
{
    writeFile(QStringLiteral("adb-start-server"), text);
}

void FakeAdb::holdDisconnects(bool held)
{
    // The file's presence is the signal, so it is written empty and removed to let the runs go on.
    if (held)
        writeFile(QStringLiteral("hold-disconnect"), QByteArray());
    else
        QFile::remove(QDir(m_folder).filePath(QStringLiteral("hold-disconnect")));
}

void FakeAdb::setConnectAnswer(const QByteArray &text, int exitCode, int port)
{
    const QString suffix = port < 0 ? QString() : QStringLiteral("-%1").arg(port);
    // Text and exit code lie in two files with the same suffix: port 5555 gives "adb-connect-5555"
    // and "adb-connect-exit-5555".
    writeFile(QStringLiteral("adb-connect") + suffix, text);
    writeFile(QStringLiteral("adb-connect-exit") + suffix, QByteArray::number(exitCode));
}

void FakeAdb::setHanging(bool hanging)
{
    if (hanging)
        writeFile(QStringLiteral("hang"), QByteArray());
    else
        QFile::remove(QDir(m_folder).filePath(QStringLiteral("hang")));
}

QList<qint64> FakeAdb::hungProcesses() const
{
    QList<qint64> result;
    QFile file(QDir(m_folder).filePath(QStringLiteral("hang-pids")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            result.append(line.trimmed().toLongLong());
    }
    return result;
}

bool FakeAdb::hungProcessesEnded() const
{
    const QList<qint64> pids = hungProcesses();
    // An empty list counts as ended, so this is also true before any run has hung; check
    // hungProcesses() first where that matters.
    return std::none_of(pids.cbegin(), pids.cend(), isLiveProcess);
}

QList<QPair<QString, QString>> FakeAdb::environments() const
{
    QList<QPair<QString, QString>> result;
    QFile file(QDir(m_folder).filePath(QStringLiteral("adb.env")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> words = line.split(' ');
        // value() gives an empty string for a word the line lacks, where at() would be out of
        // range.
        result.append({ QString::fromUtf8(QByteArray::fromPercentEncoding(words.value(0))),
                        QString::fromUtf8(QByteArray::fromPercentEncoding(words.value(1))) });
    }
    return result;
}

void FakeAdb::writeFile(const QString &name, const QByteArray &content)
{
    QFile f(QDir(m_folder).filePath(name));
    // Truncates, so that a short answer leaves no tail of a longer one before it.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}
