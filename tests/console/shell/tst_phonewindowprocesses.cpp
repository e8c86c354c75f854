#include "platform/ProcessControl.h"
#include "shell/PhoneWindowProcesses.h"
#include "TestWaits.h"

#include <QProcess>
#include <QtTest>

namespace {
class FakeProcesses : public ProcessControl
{
public:
    QMap<qint64, QString> running;
    QList<qint64> terminated;
    QString executablePath(qint64 pid) const override { return running.value(pid); }
    bool terminate(qint64 pid) override
    {
        terminated << pid;
        return running.remove(pid) > 0;
    }
};

// Windows that hear the request to end: the listening ones end by themselves.
class AskingProcesses : public FakeProcesses
{
public:
    QList<qint64> listening;
    QList<qint64> asked;
    bool askToEnd(qint64 pid) override
    {
        asked << pid;
        if (listening.contains(pid))
            running.remove(pid);
        return true;
    }
};
} // namespace

class TestPhoneWindowProcesses : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ProcessControl::setInstance(nullptr); }
    void endsOnlyOwnPhoneWindows();
    void windowsAreAskedBeforeTheyAreEnded();
    void linuxControlSeesAndEndsAChild();
};

void TestPhoneWindowProcesses::endsOnlyOwnPhoneWindows()
{
    auto *fake = new FakeProcesses;
    fake->running = {{100, "/opt/app/Ziroza"}, {101, "/opt/app/ZIROZA"}, {102, "/usr/bin/bash"},
                     {200, "/opt/other-user/Ziroza"}};
    ProcessControl::setInstance(fake);
    PhoneWindowProcesses processes;
    processes.add(100);
    processes.add(101);
    processes.add(101);
    // 102: the id of an ended window, handed to another program since.
    processes.add(102);
    processes.add(103);
    QCOMPARE(processes.pids(), QList<qint64>({100, 101, 102, 103}));
    processes.remove(103);
    QCOMPARE(processes.killAll("Ziroza"), 2);
    QCOMPARE(fake->terminated, QList<qint64>({100, 101}));
    QVERIFY(fake->running.contains(200));
    QVERIFY(processes.pids().isEmpty());
}

void TestPhoneWindowProcesses::windowsAreAskedBeforeTheyAreEnded()
{
    auto *fake = new AskingProcesses;
    fake->running = {{100, "/opt/app/Ziroza"}, {101, "/opt/app/Ziroza"}};
    fake->listening = {100};
    ProcessControl::setInstance(fake);
    PhoneWindowProcesses processes;
    processes.add(100);
    processes.add(101);
    QCOMPARE(processes.killAll("Ziroza", 200), 2);
    QCOMPARE(fake->asked, QList<qint64>({100, 101}));
    // Only the one that went on running is ended, once its grace ran out.
    QCOMPARE(fake->terminated, QList<qint64>({101}));
}

void TestPhoneWindowProcesses::linuxControlSeesAndEndsAChild()
{
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted(TestWaits::programShown));
    ProcessControl *control = ProcessControl::instance();
    QCOMPARE(QFileInfo(control->executablePath(child.processId())).fileName(), QStringLiteral("sleep"));
    PhoneWindowProcesses processes;
    processes.add(child.processId());
    QCOMPARE(processes.killAll("Ziroza"), 0);
    QCOMPARE(child.state(), QProcess::Running);
    processes.add(child.processId());
    QCOMPARE(processes.killAll("SLEEP"), 1);
    QVERIFY(child.waitForFinished(TestWaits::programShown));
    QVERIFY(control->executablePath(999999999).isEmpty());
}

QTEST_GUILESS_MAIN(TestPhoneWindowProcesses)
#include "tst_phonewindowprocesses.moc"
