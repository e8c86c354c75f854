/*
 * Starts the separate program configdb_save_stream, kills it while it is still printing, and does
 * so three times in the same folder, so later rounds begin with the database a kill left behind.
 * Each line the child prints is taken as the id of a saved row. At the end the database is opened
 * normally and must hold a command and a message for each id.
 */
#include "storage/ConfigDBManager.h"

#include "BusSpy.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QtTest>
#include <QSqlDatabase>
#include <QSqlQuery>

// A process killed in the middle of a stream of saves leaves a database that
// opens with every row it had reported saved.
class TestConfigDBCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedWriterLosesNoCommittedRow();
};

void TestConfigDBCrash::killedWriterLosesNoCommittedRow()
{
    TempAppFolder folder;
    QSet<qint64> committed;

    for (int round = 0; round < 3; ++round) {
        QProcess child;
        child.setWorkingDirectory(folder.workingPath());
        // The child's error output is passed through, which leaves its standard output free for
        // ids.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(TEST_PROGRAMS_DIR "/configdb_save_stream"), {folder.path()});
        QVERIFY2(child.waitForStarted(TestWaits::programShown), qPrintable(child.errorString()));

        // Kill it at a different point of its stream each round.
        const int wanted = 20 + round * 17;
        int seen = 0;
        QByteArray pending;
        QElapsedTimer timer;
        timer.start();
        // The targets are 20, 37 and 54 ids. The time limit and the state check keep a stuck or
        // dead child from blocking the test.
        while (seen < wanted && timer.elapsed() < TestWaits::programShown) {
            if (!child.waitForReadyRead(TestWaits::reply) && child.state() != QProcess::Running)
                break;
            // A read may end in the middle of a line, so the unfinished tail waits in pending for
            // its newline.
            pending += child.readAllStandardOutput();
            int newline;
            while ((newline = pending.indexOf('\n')) >= 0) {
                committed.insert(pending.left(newline).toLongLong());
                pending.remove(0, newline + 1);
                ++seen;
            }
        }
        // The child must still be running here, or the kill would not interrupt anything.
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished(TestWaits::programShown));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(seen >= wanted, true);
    }

    BusSpy spy({"DATABASE_INIT_ERROR"});
    ConfigDBManager manager;
    QCOMPARE(spy.count("DATABASE_INIT_ERROR"), 0);

    QList<AdbRecordInfo> commands;
    QVERIFY(manager.getAdbCommands(commands));
    QSet<qint64> stored;
    for (const AdbRecordInfo &record : commands)
        stored.insert(record.id);
    QList<MsgInfo> messages;
    manager.getLocalMsgInfo(messages, QStringLiteral("stream"));
    QSet<qint64> storedMessages;
    for (const MsgInfo &msg : messages)
        storedMessages.insert(msg.newsid.toLongLong());

    for (qint64 id : qAsConst(committed)) {
        QVERIFY2(stored.contains(id), qPrintable(QString("command %1 lost").arg(id)));
        QVERIFY2(storedMessages.contains(id), qPrintable(QString("message %1 lost").arg(id)));
    }

    // Still a sound, writable database.
    QSqlQuery check(QSqlDatabase::database(QStringLiteral("ConfigDBManagerMain"), false));
    QVERIFY(check.exec(QStringLiteral("PRAGMA integrity_check")));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
    qint64 id = 0;
    QVERIFY(manager.addAdbRecord(QStringLiteral("after"), QStringLiteral("crash"), &id));
    QVERIFY(!stored.contains(id));
}

QTEST_GUILESS_MAIN(TestConfigDBCrash)
#include "tst_configdbcrash.moc"
