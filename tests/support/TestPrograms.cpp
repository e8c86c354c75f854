/*
 * Finds the built test programs, starts them directly or installs them in a folder, and cleans up
 * after them. Every name is resolved by path() against the compiled-in TEST_PROGRAMS_DIR, and
 * commandLine() is made from argv(), so both forms carry the same words. stop() reads the
 * environment set on the QProcess to find what a killed child left behind.
 */
#include "TestPrograms.h"

#include "ScopedEnvironment.h"
#include "TestWaits.h"

#include "adb/AdbRunnable.h"
#include "config/DevodGlobals.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/rtc/MicrophoneRing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

QString TestPrograms::path(const QString &name)
{
    return QDir(QStringLiteral(TEST_PROGRAMS_DIR)).absoluteFilePath(name);
}

QStringList TestPrograms::argv(const QString &name, const QStringList &arguments)
{
    return QStringList{path(name)} + arguments;
}

QString TestPrograms::commandLine(const QString &name, const QStringList &arguments)
{
    QStringList words;
    for (const QString &word : argv(name, arguments))
        words.append(quote(word));
    return words.join(' ');
}

QString TestPrograms::quote(const QString &argument)
{
    QString inner = argument;
    // Tripling keeps an inner quote from ending the word: a"b is written "a"""b".
    inner.replace('"', QStringLiteral("\"\"\""));
    return '"' + inner + '"';
}

bool TestPrograms::start(QProcess &process, const QString &name, const QStringList &arguments)
{
    process.start(path(name), arguments);
    return process.waitForStarted(TestWaits::programShown);
}

QString TestPrograms::install(const QString &name, const QString &folder)
{
    const QDir target(folder);
    const QString program = target.filePath(name);
    // QFile::copy does not overwrite, so the folder must not hold this program yet. A failure
    // further down leaves what was already placed.
    if (!QFile::copy(path(name), program))
        return {};
    for (const QString &library :
         {QStringLiteral("libDevodBase.so"), QStringLiteral("libDevod.so"), QStringLiteral("libBrennal.so")}) {
        if (!QFile::link(path(library), target.filePath(library)))
            return {};
    }
    QFile config(target.filePath(QStringLiteral("config.ini")));
    if (!config.open(QIODevice::WriteOnly) || config.write("[preference]\ndebug=1\n") < 0)
        return {};
    return program;
}

QProcessEnvironment TestPrograms::environment(const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_TO_CONSOLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.*=false"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    return env;
}

QByteArray TestPrograms::outputThroughFirstLine(QProcess &process, int msecs)
{
    QByteArray said;
    const QDeadlineTimer deadline(msecs);
    // Waiting in slices of 100 ms lets the loop notice a newline, the deadline or the program's
    // end soon after it happens. The read follows each wait, so output from a program that ends
    // during the wait is still collected. Bytes after the newline are returned too.
    while (!said.contains('\n') && !deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        said += process.readAllStandardOutput();
    }
    return said;
}

void TestPrograms::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Taken before the kill, because QProcess reports 0 once the program has finished, and the
    // ring's key is built from this id.
    const qint64 pid = process.processId();
    process.kill();
    process.waitForFinished(TestWaits::programShown);
    // A killed phone window cannot remove its microphone ring; nothing else
    // would once the test's runtime folder is gone. Its key file lies in the
    // child's runtime folder, which may not be this process's.
    const QProcessEnvironment childEnvironment = process.processEnvironment();
    const QString runtimeVariable = QStringLiteral("XDG_RUNTIME_DIR");
    ScopedEnvironment environment;
    // A child started without an environment of its own has none recorded here; it inherited this
    // process's runtime folder, which then stays in effect.
    if (childEnvironment.contains(runtimeVariable))
        environment.set("XDG_RUNTIME_DIR", QFile::encodeName(childEnvironment.value(runtimeVariable)));
    PrivateSharedMemory(MicrophoneRing::key(projectName, pid)).remove();
    // Nor can a killed console end the adb server it started.
    AdbRunnable::killServer();
}
