#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "util/DiagnosticLog.h"
#include "util/DumpFolderCleaner.h"
#include "util/ProgramLogFile.h"
#include "FakeConsoleWindow.h"
#include "FileModes.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestDiagnosticLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void logLine_data();
    void logLine();
    void writeLogAppendsLines();
    void concurrentLinesStayWhole();
    void consoleDecision_data();
    void consoleDecision();
    void consoleDecisionIsMadeOnce();
    void cleanupByAge_data();
    void cleanupByAge();
    void cleanupOfMissingFolderDoesNothing();
    void initMinDumpCleansAndCreatesFolder();
    void initMinDumpNeedsOrganisationFolder();
    void warningsAreLoggedAtEveryLevel();
    void programLogFileIsPrivateAndBounded();
    void logsNeverWaitOnANamedPipe();
    void capHoldsWhenTheOldFileCannotBeKept();
    void logWritesOnlyItself_data();
    void logWritesOnlyItself();
    void setupLogWritesOnlyItself();

private:
    QTemporaryDir m_data;
};

namespace {
const QDateTime kNow(QDate(2021, 6, 20), QTime(12, 0, 0));

void touchAt(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("MDMP");
    file.flush();
    QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// Runs work on a thread of its own and says whether it ended in time. A
// writer still waiting in its open of the pipe at path is let go by a reader
// that opens it, so that the test ends either way.
// A file of the user's beside the logs, with bytes and a mode of its own.
struct LogNeighbourFile
{
    QString path;
    QByteArray bytes;
    int mode = 0;

    bool make(const QString &at, const QByteArray &content, int permissions)
    {
        path = at;
        bytes = content;
        mode = permissions;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
            && ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
    }
    QByteArray now() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

int linkCountOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_nlink) : 0;
}

bool logOpenEndsInTime(const std::function<void()> &work, const QString &pipe)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    if (thread->wait(TestWaits::reply))
        return true;
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread->wait();
    if (reader >= 0)
        ::close(reader);
    return false;
}
} // namespace

void TestDiagnosticLog::initTestCase()
{
    // The user's data folder, as Qt finds it on this system.
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), m_data.path());
}

void TestDiagnosticLog::logLine_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no leading zeros")
        << QDateTime(QDate(2020, 2, 3), QTime(9, 5, 7)) << QByteArray("install") << QByteArray("start")
        << QByteArray("[lib][2/3/2020 09:05:07] install   start\r\n");
    QTest::newRow("two-digit fields")
        << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)) << QByteArray("copy") << QByteArray("ok")
        << QByteArray("[lib][12/31/2024 23:59:58] copy   ok\r\n");
    QTest::newRow("data bytes unchanged")
        << QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0)) << QByteArray("t") << QByteArray("a\0b\r\n", 5)
        << QByteArray("[lib][1/1/2020 00:00:00] t   a") + QByteArray("\0b\r\n", 4) + "\r\n";
    QTest::newRow("empty tag and data")
        << QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0)) << QByteArray() << QByteArray()
        << QByteArray("[lib][1/1/2020 00:00:00]    \r\n");
    QTest::newRow("tag cut to 63 bytes")
        << QDateTime(QDate(2020, 1, 1), QTime(0, 0, 0)) << QByteArray(80, 'T') << QByteArray("d")
        << QByteArray("[lib][1/1/2020 00:00:00] ") + QByteArray(63, 'T') + "   d\r\n";
}

void TestDiagnosticLog::logLine()
{
    QFETCH(QDateTime, time);
    QFETCH(QByteArray, tag);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, line);
    QCOMPARE(setupLogLine(time, tag.constData(), data), line);
}

void TestDiagnosticLog::writeLogAppendsLines()
{
    const QString path = setupLogFilePath();
    QCOMPARE(path, m_data.path() + "/Quenvale/setup/RaVadurSetup.log");
    QVERIFY(!QFile::exists(path));

    {
        // As root's setup writes it: with the mask its installation for everybody needs.
        const ScopedFileMask everybodyMayRead(022);
        writeLog("first", "one");
        writeLog("second", QByteArray("two\0", 4));
    }
    QCOMPARE(fileModeOf(path), 0600);
    QCOMPARE(fileModeOf(m_data.path() + "/Quenvale/setup"), 0700);
    QCOMPARE(fileModeOf(m_data.path() + "/Quenvale"), 0700);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    const QRegularExpression prefix(R"(^\[lib\]\[\d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d{1,2}:\d{1,2}\] )");
    QVERIFY(prefix.match(QString::fromLatin1(lines.at(0))).hasMatch());
    QVERIFY(lines.at(0).endsWith("] first   one\r"));
    QVERIFY(lines.at(1).endsWith(QByteArray("] second   two\0\r", 16)));
    QVERIFY(lines.at(2).isEmpty());
}

void TestDiagnosticLog::concurrentLinesStayWhole()
{
    QFile::remove(setupLogFilePath());
    const int threads = 6;
    const int linesEach = 40;
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    for (int t = 0; t < threads; ++t) {
        pool.start([t] {
            const QByteArray data = QByteArray(500, char('a' + t));
            for (int i = 0; i < linesEach; ++i)
                writeLog("worker", data);
        });
    }
    pool.waitForDone();

    QFile file(setupLogFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), threads * linesEach);
    const QRegularExpression whole(
        QRegularExpression::anchoredPattern(R"(\[lib\]\[[0-9/: ]+\] worker   ([a-f])\1{499}\r)"));
    for (const QByteArray &line : lines)
        QVERIFY2(whole.match(QString::fromLatin1(line)).hasMatch(), line.left(80).constData());
}

void TestDiagnosticLog::consoleDecision_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("hasConsole");
    QTest::addColumn<bool>("toConsole");
    QTest::newRow("0 in a console") << QByteArray("0") << true << false;
    QTest::newRow("00 in a console") << QByteArray("00") << true << false;
    QTest::newRow("1 without console") << QByteArray("1") << false << true;
    QTest::newRow("large number") << QByteArray("99999999999999999999999") << false << true;
    QTest::newRow("not a number, console") << QByteArray("yes") << true << true;
    QTest::newRow("not a number, no console") << QByteArray("yes") << false << false;
    QTest::newRow("negative is not a number") << QByteArray("-1") << false << false;
    QTest::newRow("unset, console") << QByteArray() << true << true;
    QTest::newRow("unset, no console") << QByteArray() << false << false;
}

void TestDiagnosticLog::consoleDecision()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, hasConsole);
    QFETCH(bool, toConsole);
    FakeConsoleWindow console(hasConsole);
    QCOMPARE(decideLoggingToConsole(variable), toConsole);
}

void TestDiagnosticLog::consoleDecisionIsMadeOnce()
{
    qputenv("QT_LOGGING_TO_CONSOLE", "0");
    FakeConsoleWindow console(true);
    QCOMPARE(qt_logging_to_console(), false);
    qputenv("QT_LOGGING_TO_CONSOLE", "1");
    QCOMPARE(qt_logging_to_console(), false);
    qunsetenv("QT_LOGGING_TO_CONSOLE");
}

void TestDiagnosticLog::cleanupByAge_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("ageSeconds"); // negative: in the future
    QTest::addColumn<bool>("deleted");
    const qint64 day = 86400;
    QTest::newRow("15 days 23 hours") << "a.dmp" << 15 * day + 23 * 3600 << false;
    QTest::newRow("16 days") << "b.dmp" << 16 * day << true;
    QTest::newRow("a year") << "c.dmp" << 365 * day << true;
    QTest::newRow("fresh") << "d.dmp" << 60LL << false;
    QTest::newRow("hours ahead") << "e.dmp" << -5 * 3600LL << false;
    QTest::newRow("a day ahead") << "f.dmp" << -day << true;
    QTest::newRow(".dmp inside the name") << "g.dmp.old" << 30 * day << true;
    QTest::newRow("old, not a dump") << "notes.txt" << 30 * day << false;
    QTest::newRow("old, dmp without dot") << "crashdmp" << 30 * day << false;
}

void TestDiagnosticLog::cleanupByAge()
{
    QFETCH(QString, name);
    QFETCH(qint64, ageSeconds);
    QFETCH(bool, deleted);
    QTemporaryDir dump;
    const QString path = dump.filePath(name);
    touchAt(path, kNow.addSecs(-ageSeconds));
    touchAt(dump.filePath("keep.dmp"), kNow);

    const QStringList removed = DumpFolderCleaner(dump.path(), [] { return kNow; }).run();
    QCOMPARE(QFile::exists(path), !deleted);
    QCOMPARE(removed, deleted ? QStringList{QFileInfo(path).absoluteFilePath()} : QStringList());
    QVERIFY(QFile::exists(dump.filePath("keep.dmp")));
}

void TestDiagnosticLog::cleanupOfMissingFolderDoesNothing()
{
    QVERIFY(DumpFolderCleaner("/nonexistent/dump/", [] { return kNow; }).run().isEmpty());
    QVERIFY(DumpFolderCleaner(QString(), [] { return kNow; }).run().isEmpty());
}

void TestDiagnosticLog::initMinDumpNeedsOrganisationFolder()
{
    QDir(m_data.path()).removeRecursively();
    QDir().mkpath(m_data.path());
    InitMinDump();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(minDumpFolder(), m_data.path() + "/Quenvale/dump/");
    QVERIFY(!QFileInfo::exists(minDumpFolder()));
}

void TestDiagnosticLog::initMinDumpCleansAndCreatesFolder()
{
    const QString folder = m_data.path() + "/Quenvale/dump/";
    QVERIFY(QDir().mkpath(m_data.path() + "/Quenvale"));
    InitMinDump();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(minDumpFolder(), folder);
    QVERIFY(QFileInfo(folder).isDir());

    const QDateTime now = QDateTime::currentDateTime();
    touchAt(folder + "old.dmp", now.addDays(-20));
    touchAt(folder + "new.dmp", now.addDays(-1));
    InitMinDump();
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(!QFile::exists(folder + "old.dmp"));
    QVERIFY(QFile::exists(folder + "new.dmp"));
}

void TestDiagnosticLog::warningsAreLoggedAtEveryLevel()
{
    TempAppFolder folder;
    QVERIFY(folder.isValid());
    for (int level : {0, 1}) {
        RodeConfig::getInstance()->setRodeConfig("preference", "debug", level);
        resetProgramLogLevel();
        QVERIFY(programLogs(QtWarningMsg));
        QVERIFY(programLogs(QtCriticalMsg));
        QVERIFY(programLogs(QtFatalMsg));
        QCOMPARE(programLogs(QtDebugMsg), level > 0);
        QCOMPARE(programLogs(QtInfoMsg), level > 0);
    }
    resetProgramLogLevel();
}

void TestDiagnosticLog::programLogFileIsPrivateAndBounded()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString folder = data.filePath(QStringLiteral("log"));
    const QString path = folder + QStringLiteral("/Marlot.log");
    QCOMPARE(ProgramLogFile::pathFor(QStringLiteral("Marlot")),
             m_data.path() + QLatin1Char('/') + QLatin1String(logDir) + QStringLiteral("/log/Marlot.log"));

    ProgramLogFile::use(path, 200);
    // 62 bytes a line with its time: the fourth line passes the cap.
    for (int i = 0; i < 7; ++i)
        writeProgramLogLine(QStringLiteral("line %1 ").arg(i) + QString(30, QLatin1Char('x')));
    ProgramLogFile::use(QString());
    writeProgramLogLine(QStringLiteral("after the file was let go"));
    QCOMPARE(QFileInfo(folder).permissions() & 0x7777,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                 | QFile::ExeUser);
    QCOMPARE(QFileInfo(path).permissions() & 0x7777,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Past its cap the file starts anew; the one before is kept once.
    QVERIFY(QFileInfo(path).size() < 200);
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".old")));
    QFile current(path);
    QVERIFY(current.open(QIODevice::ReadOnly));
    const QByteArray text = current.readAll();
    QVERIFY2(text.contains("line 6 ") && !text.contains("line 3 "), text.constData());
    QVERIFY(!text.contains("let go"));

    // A link planted under the log's name is not written through.
    const QString target = data.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(target, path));
    ProgramLogFile::use(path);
    writeProgramLogLine(QStringLiteral("through the link"));
    ProgramLogFile::use(QString());
    QVERIFY(!QFileInfo::exists(target));
}

// A named pipe at a log's name has no reader: the console's start, and
// setup's, used to wait in its open for ever. Neither log writes anything but
// a plain file of the user's own; the program goes on without it and says why.
void TestDiagnosticLog::logsNeverWaitOnANamedPipe()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString path = data.filePath(QStringLiteral("log/Marlot.log"));
    QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("log"))));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    bool used = true;
    QVERIFY(logOpenEndsInTime([&] { used = ProgramLogFile::use(path, 4096); }, path));
    QVERIFY(!used);
    QVERIFY2(ProgramLogFile::problem().contains(QLatin1String("is not a plain file")),
             qPrintable(ProgramLogFile::problem()));
    QVERIFY(logOpenEndsInTime([] { writeProgramLogLine(QStringLiteral("into nothing")); }, path));

    // A pipe with a reader opens at once, and is refused all the same.
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    QVERIFY(!ProgramLogFile::use(path, 4096));
    writeProgramLogLine(QStringLiteral("into the pipe"));
    char byte = 0;
    QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
    ::close(reader);

    // A plain file in its place is taken again.
    QVERIFY(QFile::remove(path));
    QVERIFY(ProgramLogFile::use(path, 4096));
    QVERIFY(ProgramLogFile::problem().isEmpty());
    ProgramLogFile::use(QString());

    const QString setupLog = setupLogFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(setupLog).absolutePath()));
    QFile::remove(setupLog);
    QCOMPARE(::mkfifo(QFile::encodeName(setupLog).constData(), 0600), 0);
    QVERIFY(logOpenEndsInTime([] { writeLog("pipe", "nothing waits"); }, setupLog));
    QVERIFY(QFile::remove(setupLog));
}

// When the log cannot become "<file>.old" (a folder stands there), it begins
// afresh: it used to grow without end.
void TestDiagnosticLog::capHoldsWhenTheOldFileCannotBeKept()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString path = data.filePath(QStringLiteral("log/Marlot.log"));
    QVERIFY(QDir().mkpath(path + QStringLiteral(".old")));
    constexpr qint64 cap = 4096;
    QVERIFY(ProgramLogFile::use(path, cap));
    for (int i = 0; i < 1000; ++i)
        writeProgramLogLine(QStringLiteral("line %1 ").arg(i) + QString(40, QLatin1Char('x')));
    QVERIFY(QFileInfo(path).size() < cap);
    QVERIFY(ProgramLogFile::problem().isEmpty());
    writeProgramLogLine(QStringLiteral("the last line"));
    ProgramLogFile::use(QString());
    QVERIFY(QFileInfo(path + QStringLiteral(".old")).isDir());
    QFile current(path);
    QVERIFY(current.open(QIODevice::ReadOnly));
    QVERIFY(current.readAll().contains("the last line"));
}

void TestDiagnosticLog::logWritesOnlyItself_data()
{
    QTest::addColumn<bool>("linkedAtStart");
    QTest::addColumn<bool>("oldIsFolder");
    QTest::newRow("linked at the start") << true << false;
    // The lines before cannot be kept: it used to cut the other file to 0.
    QTest::newRow("linked at the start, the old name a folder") << true << true;
    QTest::newRow("linked while it runs, the old name a folder") << false << true;
}

// A hard link at the log's name to another file of the user's: the log
// neither appends to that file nor narrows it, and its rotation cuts,
// narrows or renames nothing but the log.
void TestDiagnosticLog::logWritesOnlyItself()
{
    QFETCH(bool, linkedAtStart);
    QFETCH(bool, oldIsFolder);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString path = data.filePath(QStringLiteral("log/Marlot.log"));
    QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("log"))));
    if (oldIsFolder)
        QVERIFY(QDir().mkpath(path + QStringLiteral(".old")));
    constexpr qint64 cap = 4096;
    // Past the log's cap, as the user's file that was lost was.
    LogNeighbourFile other;
    QVERIFY(other.make(data.filePath(QStringLiteral("thesis.txt")), QByteArray(3 * cap, 'k'), 0644));
    if (linkedAtStart)
        QCOMPARE(::link(QFile::encodeName(other.path).constData(), QFile::encodeName(path).constData()), 0);

    QVERIFY(ProgramLogFile::use(path, cap));
    QVERIFY(ProgramLogFile::problem().isEmpty());
    if (linkedAtStart) {
        QCOMPARE(linkCountOf(path), 1);
        QFile begun(path);
        QVERIFY(begun.open(QIODevice::ReadOnly));
        const QByteArray first = begun.readLine();
        QVERIFY2(first.contains("log: begun afresh: ") && first.contains("has other names"), first.constData());
    } else {
        writeProgramLogLine(QStringLiteral("before the link"));
        // The other file is the log now, and keeps what it holds by then.
        QFile::remove(other.path);
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other.path).constData()), 0);
        other.bytes = other.now();
        other.mode = 0600;
    }
    for (int i = 0; i < 300; ++i)
        writeProgramLogLine(QStringLiteral("line %1 ").arg(i) + QString(40, QLatin1Char('x')));
    writeProgramLogLine(QStringLiteral("the last line"));
    ProgramLogFile::use(QString());

    if (linkedAtStart)
        QCOMPARE(other.now(), other.bytes);
    else
        QVERIFY(other.now().startsWith(other.bytes) && other.bytes.contains("before the link"));
    QCOMPARE(fileModeOf(other.path), other.mode);
    QCOMPARE(linkCountOf(path), 1);
    QCOMPARE(fileModeOf(path), 0600);
    QVERIFY(QFileInfo(path).size() < cap);
    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("the last line"));
    QCOMPARE(QFileInfo(path + QStringLiteral(".old")).isDir(), oldIsFolder);
}

void TestDiagnosticLog::setupLogWritesOnlyItself()
{
    const QString path = setupLogFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile::remove(path);
    LogNeighbourFile other;
    QVERIFY(other.make(m_data.filePath(QStringLiteral("notes.txt")), "the user's own\n", 0640));
    QCOMPARE(::link(QFile::encodeName(other.path).constData(), QFile::encodeName(path).constData()), 0);
    writeLog("linked", "line");
    QCOMPARE(other.now(), other.bytes);
    QCOMPARE(fileModeOf(other.path), 0640);
    QCOMPARE(linkCountOf(path), 1);
    QCOMPARE(fileModeOf(path), 0600);
    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().endsWith("] linked   line\r\n"));
    QVERIFY(QFile::remove(path));
}

QTEST_GUILESS_MAIN(TestDiagnosticLog)
#include "tst_diagnosticlog.moc"
