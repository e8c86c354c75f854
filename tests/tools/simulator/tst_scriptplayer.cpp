/*
 * Drives a SimulatedScriptPlayer with the text commands a host would send and records the steps it
 * plays. command() returns the player's reply, while the steps arrive separately through the sink
 * set in init(), which stores them with their times under a mutex. Tests therefore start a script,
 * wait until it has ended or has played enough steps, and then look at a copy of the list. The
 * script folder is shared by all tests; the player and the lists are renewed for each.
 */
#include "agent/SimulatedScriptPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

// The simulated phone's script player: steps at their times, speed, loops
// and their pauses, the running script's name, stop and rename.
class TestScriptPlayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void playsStepsInTimeAndLoops_data();
    void playsStepsInTimeAndLoops();
    void namesTheScriptUntilItEndsOrStops();
    void playingAgainReplacesThePlay();
    void unknownAndHostileScripts();
    void renamesStoredFiles();

private:
    QByteArray command(const QByteArray &line, const QString &uuid = QStringLiteral("p1"));
    QList<QByteArray> steps() const;
    void store(const QString &name, const QByteArray &body);

    QTemporaryDir m_folder;
    std::unique_ptr<SimulatedScriptPlayer> m_player;
    // Guards m_steps and m_times, which the sink fills while a test is reading them.
    mutable QMutex m_mutex;
    QList<QByteArray> m_steps;
    QElapsedTimer m_clock;
    QList<qint64> m_times;
};

void TestScriptPlayer::init()
{
    // Replaces the last test's player before the lists are emptied, so its steps do not mix with
    // the new ones.
    m_player = std::make_unique<SimulatedScriptPlayer>(m_folder.path());
    m_steps.clear();
    m_times.clear();
    m_clock.start();
    m_player->setSink([this](const QString &uuid, const QByteArray &type, const QByteArray &data) {
        QMutexLocker lock(&m_mutex);
        m_steps << uuid.toUtf8() + ' ' + type + ' ' + data;
        m_times << m_clock.elapsed();
    });
    // A line holds time, type and data, with the time in microseconds: 100000 is due 100 ms into a
    // round and 200000 at 200 ms, which makes one round 200 ms long. Writing it again here
    // restores the file if a test renamed it.
    store(QStringLiteral("taps.mir"), "100000--VINPUT--a\n200000--CLIPBOARD--b\n");
}

void TestScriptPlayer::store(const QString &name, const QByteArray &body)
{
    QFile file(QDir(m_folder.path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(body);
}

QByteArray TestScriptPlayer::command(const QByteArray &line, const QString &uuid)
{
    QByteArray reply;
    // The marker text keeps a line the player does not take apart from a command it took and
    // answered with an error.
    return m_player->hostCommand(uuid, line, &reply) ? reply : QByteArray("<not a script command>");
}

QList<QByteArray> TestScriptPlayer::steps() const
{
    QMutexLocker lock(&m_mutex);
    return m_steps;
}

void TestScriptPlayer::playsStepsInTimeAndLoops_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("count");
    // Least time from the command to the last step, in ms.
    QTest::addColumn<int>("atLeastMs");
    // The last step is due at 200 ms; the limit of 190 leaves a little room for timer rounding.
    QTest::newRow("once") << QByteArray("--speed=1.0 --loop_type=0 --loop_value=1 --loop_delay=0") << 2 << 190;
    // At double speed a round lasts 100 ms, so the last step is due at 100 + 1000 + 100 = 1200 ms,
    // a little above the limit of 1150.
    QTest::newRow("twice at double speed, one second apart")
        << QByteArray("--speed=2.0 --loop_type=0 --loop_value=2 --loop_delay=1") << 4 << 1150;
    // Steps at 100 ms, 200 ms, 300 ms ...: the one due at 1 s is past the time.
    QTest::newRow("by time: what fits in it") << QByteArray("--speed=1.0 --loop_type=1 --loop_value=1 --loop_delay=0")
                                              << 9 << 850;
}

void TestScriptPlayer::playsStepsInTimeAndLoops()
{
    QFETCH(QByteArray, options);
    QFETCH(int, count);
    QFETCH(int, atLeastMs);
    QCOMPARE(command("run_script taps.mir " + options), QByteArray("ok\n"));
    // An empty name means the play is over, so the step list is complete from here on.
    QTRY_VERIFY_WITH_TIMEOUT(m_player->running(QStringLiteral("p1")).isEmpty(), TestWaits::reply);
    const QList<QByteArray> played = steps();
    QCOMPARE(played.size(), count);
    // The two steps of the script alternate, also across rounds; the row with nine steps ends on a
    // VINPUT.
    for (int i = 0; i < played.size(); ++i)
        QCOMPARE(played.at(i), QByteArray(i % 2 == 0 ? "p1 VINPUT a" : "p1 CLIPBOARD b"));
    // Taken only after steps() has returned, because steps() locks the same non-recursive mutex.
    QMutexLocker lock(&m_mutex);
    QVERIFY2(m_times.last() >= atLeastMs, QByteArray::number(m_times.last()).constData());
}

void TestScriptPlayer::namesTheScriptUntilItEndsOrStops()
{
    QCOMPARE(command("query_running_script"), QByteArray("\n"));
    // With loop_type=2 the script goes on until it is stopped, so the name can be queried without
    // a race against its end.
    command("run_script taps.mir --speed=1.0 --loop_type=2 --loop_value=0 --loop_delay=0");
    QCOMPARE(command("query_running_script"), QByteArray("taps.mir\n"));
    // Only that phone plays.
    QCOMPARE(command("query_running_script", QStringLiteral("p2")), QByteArray("\n"));
    // Four steps are two full rounds, which shows that the play has really looped before it is
    // stopped.
    QTRY_VERIFY_WITH_TIMEOUT(steps().size() >= 4, TestWaits::reply);
    QCOMPARE(command("stop_script"), QByteArray("ok\n"));
    QCOMPARE(command("query_running_script"), QByteArray("\n"));
    const int stopped = steps().size();
    // Two rounds would fit into 400 ms, so a play that survived the stop would add steps.
    QTest::qWait(400);
    QCOMPARE(steps().size(), stopped);
}

void TestScriptPlayer::playingAgainReplacesThePlay()
{
    store(QStringLiteral("other.mir"), "50000--VINPUT--o\n");
    command("run_script taps.mir --speed=1.0 --loop_type=2 --loop_value=0 --loop_delay=0");
    command("run_script other.mir --speed=1.0 --loop_type=0 --loop_value=1 --loop_delay=0");
    QCOMPARE(command("query_running_script"), QByteArray("other.mir\n"));
    // The first play never ends by itself; if it were still running beside the second, this wait
    // would time out.
    QTRY_VERIFY_WITH_TIMEOUT(m_player->running(QStringLiteral("p1")).isEmpty(), TestWaits::reply);
    QCOMPARE(steps().last(), QByteArray("p1 VINPUT o"));
}

void TestScriptPlayer::unknownAndHostileScripts()
{
    QCOMPARE(command("run_script gone.mir --speed=1.0"), QByteArray("no such script\n"));
    // taps.mir exists, but a name that leads out of the script folder gets the same answer as a
    // missing file.
    QCOMPARE(command("run_script ../taps.mir --speed=1.0"), QByteArray("no such script\n"));
    QCOMPARE(command("query_running_script"), QByteArray("\n"));
    QCOMPARE(command("reboot"), QByteArray("<not a script command>"));
}

void TestScriptPlayer::renamesStoredFiles()
{
    QCOMPARE(command("rename_script taps.mir new.mir"), QByteArray("ok\n"));
    const QDir folder(m_folder.path());
    QVERIFY(folder.exists(QStringLiteral("new.mir")));
    QVERIFY(!folder.exists(QStringLiteral("taps.mir")));
    store(QStringLiteral("b.mir"), "x");
    // Renaming must not overwrite a stored script, nor move one out of the folder. After both
    // refusals the source is still in place under its name.
    QCOMPARE(command("rename_script new.mir b.mir"), QByteArray("rename failed\n"));
    QCOMPARE(command("rename_script new.mir ../up.mir"), QByteArray("rename failed\n"));
    QVERIFY(folder.exists(QStringLiteral("new.mir")));
}

QTEST_GUILESS_MAIN(TestScriptPlayer)
#include "tst_scriptplayer.moc"
