#include "platform/LinuxTerminalLauncher.h"

#include "ScopedEnvironment.h"
#include "TestWaits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The terminal the batch ADB window opens for the user: in the folder asked
// for, with the environment entries it was given.
class TestTerminalLauncher : public QObject
{
    Q_OBJECT
private slots:
    void terminalStartsInTheFolderWithTheEntries();
};

void TestTerminalLauncher::terminalStartsInTheFolderWithTheEntries()
{
    QTemporaryDir bin;
    QTemporaryDir work;
    QVERIFY(bin.isValid() && work.isValid());
    // A stand-in terminal that writes down where it runs and what it was given.
    const QString report = bin.filePath("report");
    QFile terminal(bin.filePath("x-terminal-emulator"));
    QVERIFY(terminal.open(QIODevice::WriteOnly));
    terminal.write("#!/bin/sh\nprintf '%s\\n%s\\n' \"$(pwd)\" \"$ADB_SERVER_SOCKET\" > " + QFile::encodeName(report)
                   + ".part && mv " + QFile::encodeName(report) + ".part " + QFile::encodeName(report) + "\n");
    terminal.close();
    QVERIFY(terminal.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ScopedEnvironment environment;
    environment.set("PATH", QFile::encodeName(bin.path()) + ":/usr/bin:/bin");
    environment.set("ADB_SERVER_SOCKET", "tcp:5037");

    LinuxTerminalLauncher launcher;
    QVERIFY(launcher.openTerminal(work.path(), {"ADB_SERVER_SOCKET=localfilesystem:/run/user/1/x/adb-server"}));
    QTRY_VERIFY(QFile::exists(report));
    QFile written(report);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             QFile::encodeName(QDir(work.path()).canonicalPath()) + "\nlocalfilesystem:/run/user/1/x/adb-server\n");
}

QTEST_GUILESS_MAIN(TestTerminalLauncher)
#include "tst_terminallauncher.moc"
