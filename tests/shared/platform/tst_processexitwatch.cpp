/*
 * Runs two real child processes under one watch, forgets one of them, kills both and expects a
 * single report, for the one still watched. The test counts its own process descriptors along the
 * way, so a watch that opens one too many or keeps one too long fails as well.
 */
#include "platform/ProcessExitWatch.h"

#include "ProcessDescriptors.h"
#include "TestPrograms.h"

#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

// The end of a watched process is reported once, that of a forgotten one
// never; a forgotten process's descriptor goes at once.
class TestProcessExitWatch : public QObject
{
    Q_OBJECT
private slots:
    void reportsWatchedEndsOnly();
};

void TestProcessExitWatch::reportsWatchedEndsOnly()
{
    QProcess kept;
    QProcess forgotten;
    QVERIFY(TestPrograms::start(kept, QStringLiteral("sleeper")));
    QVERIFY(TestPrograms::start(forgotten, QStringLiteral("sleeper")));
    auto stop = qScopeGuard([&] {
        TestPrograms::stop(kept);
        TestPrograms::stop(forgotten);
    });
    const qint64 keptPid = kept.processId();
    const qint64 forgottenPid = forgotten.processId();
    // Taken once both children run, so that whatever starting them opened is already in the
    // baseline.
    const int before = processDescriptorsOf(::getpid()).size();

    ProcessExitWatch watch;
    QSignalSpy ended(&watch, &ProcessExitWatch::ended);
    QVERIFY(watch.watch(keptPid));
    QVERIFY(watch.watch(forgottenPid));
    // Watching the same process again succeeds but adds nothing: three calls leave a count of 2
    // and two more descriptors.
    QVERIFY(watch.watch(keptPid));
    QCOMPARE(watch.count(), 2);
    QCOMPARE(processDescriptorsOf(::getpid()).size(), before + 2);
    watch.forget(forgottenPid);
    QVERIFY(!watch.isWatched(forgottenPid));
    QCOMPARE(processDescriptorsOf(::getpid()).size(), before + 1);

    forgotten.kill();
    QVERIFY(forgotten.waitForFinished(TestWaits::reply));
    kept.kill();
    QVERIFY(ended.wait(TestWaits::reply));
    // One more pass over the events lets an unwanted second report arrive before the count.
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toLongLong(), keptPid);
    QCOMPARE(watch.count(), 0);
    // Reaped, it no longer runs: there is nothing to watch.
    QVERIFY(kept.state() == QProcess::NotRunning || kept.waitForFinished(TestWaits::reply));
    QVERIFY(!watch.watch(keptPid));
}

QTEST_GUILESS_MAIN(TestProcessExitWatch)
#include "tst_processexitwatch.moc"
