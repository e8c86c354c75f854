/*
 * Checks the process table against real children. An entry found by pid carries the program's path
 * and user, and the same entry is then handed back to ask whether that process still runs or to
 * end it. The tests change one field of it, let the process end, or remove its file, to see when
 * the entry still counts.
 */
#include "TestPrograms.h"
#include "platform/LinuxProcessTable.h"
#include "TestWaits.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestProcessTable : public QObject
{
    Q_OBJECT
private slots:
    void seesChildWithItsProgramAndUser();
    void endsOnlyTheProcessItWasShown_data();
    void endsOnlyTheProcessItWasShown();
    void programRemovedWhileRunningKeepsItsPath();
};

void TestProcessTable::seesChildWithItsProgramAndUser()
{
    QProcess child;
    QVERIFY(TestPrograms::start(child, "sleeper"));
    LinuxProcessTable table;
    ProcessTable::Entry entry;
    QVERIFY(table.find(child.processId(), &entry));
    // Compared with links resolved, as Linux names a running program by its real file.
    QCOMPARE(entry.executable, QFileInfo(TestPrograms::path("sleeper")).canonicalFilePath());
    QCOMPARE(entry.uid, ProcessTable::currentUser());
    bool listed = false;
    for (const ProcessTable::Entry &e : table.processes())
        listed = listed || (e.pid == entry.pid && e.executable == entry.executable);
    QVERIFY(listed);
    QVERIFY(table.isRunning(entry));
    child.kill();
    // Reaps the child; a killed but unreaped one would keep its pid as a zombie.
    QVERIFY(child.waitForFinished(TestWaits::programShown));
    QVERIFY(!table.isRunning(entry));
    QVERIFY(!table.find(entry.pid, &entry));
}

// Asked, a program gets the request it may answer by its own exit; ended,
// the signal it cannot.
void TestProcessTable::endsOnlyTheProcessItWasShown_data()
{
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("signal");
    QTest::newRow("asked") << true << int(SIGTERM);
    QTest::newRow("ended") << false << int(SIGKILL);
}

void TestProcessTable::endsOnlyTheProcessItWasShown()
{
    QFETCH(bool, asked);
    QFETCH(int, signal);
    QProcess child;
    QVERIFY(TestPrograms::start(child, "sleeper"));
    LinuxProcessTable table;
    const auto end = [&table, asked](const ProcessTable::Entry &entry) {
        return asked ? table.askToEnd(entry) : table.terminate(entry);
    };
    ProcessTable::Entry entry;
    QVERIFY(table.find(child.processId(), &entry));

    // Each copy has the right pid and one wrong field, the path or the user. A pid can be reused,
    // so it must not be enough to end a process.
    ProcessTable::Entry otherProgram = entry;
    otherProgram.executable += "-other";
    ProcessTable::Entry otherUser = entry;
    otherUser.uid += 1;
    QVERIFY(!end(otherProgram));
    QVERIFY(!end(otherUser));
    // This wait has to run out: a signal sent despite either refusal would end the child within
    // it.
    QVERIFY(!child.waitForFinished(200));

    QVERIFY(end(entry));
    QVERIFY(child.waitForFinished(TestWaits::programShown));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // After a crash exit QProcess gives the signal's number as the exit code, so 15 or 9 tells
    // which request was sent.
    QCOMPARE(child.exitCode(), signal);
    QVERIFY(!end(entry));
}

// What an upgrade or a removal leaves: the process runs a file no longer on
// disk, and is still seen, found and ended at the path it was started from.
void TestProcessTable::programRemovedWhileRunningKeepsItsPath()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = QFileInfo(folder.path()).canonicalFilePath() + "/Ziroza";
    QVERIFY(QFile::copy(TestPrograms::path("sleeper"), program));
    QProcess child;
    child.start(program, QStringList());
    // The first output shows that the copy itself is running before its file goes.
    QVERIFY(child.waitForStarted(TestWaits::programShown) && child.waitForReadyRead(TestWaits::reply));
    QVERIFY(QFile::remove(program));

    LinuxProcessTable table;
    ProcessTable::Entry entry;
    QVERIFY(table.find(child.processId(), &entry));
    // Linux adds " (deleted)" to the link in /proc that names a removed program; the entry must
    // hold the path without it.
    QCOMPARE(entry.executable, program);
    QVERIFY(table.isRunning(entry));
    QVERIFY(table.terminate(entry));
    QVERIFY(child.waitForFinished(TestWaits::programShown));
}

QTEST_GUILESS_MAIN(TestProcessTable)
#include "tst_processtable.moc"
