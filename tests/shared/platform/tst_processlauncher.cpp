#include "LiveProcesses.h"
#include "TestPrograms.h"
#include "TestWaits.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

// The system's process launcher, for a child that must not outlive the
// program that started it (the console's adb server).
class TestProcessLauncher : public QObject
{
    Q_OBJECT
private slots:
    void aChildThatEndsWithTheProcessEndsWhenItIsKilled();
};

// Started from a thread that has ended since (a pool's thread expires), it
// still runs; the program killed, it ends too.
void TestProcessLauncher::aChildThatEndsWithTheProcessEndsWhenItIsKilled()
{
    QProcess host;
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(TestPrograms::path(QStringLiteral("tied_child_host")), { TestPrograms::path(QStringLiteral("sleeper")) });
    QVERIFY(host.waitForStarted(TestWaits::programShown));
    const QByteArray said = TestPrograms::outputThroughFirstLine(host, TestWaits::programShown);
    QVERIFY2(said.startsWith("child "), said.constData());
    const qint64 child = said.mid(6).trimmed().toLongLong();
    QVERIFY(child > 0);
    auto stop = qScopeGuard([&host, child] {
        TestPrograms::stop(host);
        if (isLiveProcess(child))
            ::kill(pid_t(child), SIGKILL);
    });
    // Its starting thread's end did not take it.
    QTest::qWait(200);
    QVERIFY(isLiveProcess(child));

    host.kill();
    QVERIFY(host.waitForFinished(TestWaits::programShown));
    QTRY_VERIFY(!isLiveProcess(child));
}

QTEST_GUILESS_MAIN(TestProcessLauncher)
#include "tst_processlauncher.moc"
