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
} // namespace

class TestPhoneWindowProcesses : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ProcessControl::setInstance(nullptr); }
    void endsOnlyOwnPhoneWindows();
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
