/*
 * Checks how input from a leading phone reaches the phones that follow it: text read from a shared
 * ring is cut into records, a worker hands them to the fan-out, and the manager decides who may
 * follow and when a failed follower is asked for again. The tests drive the SynchronizerManager
 * singleton and read back what it told the fake fan-out. The manager holds a bare pointer to that
 * fake, so init() sets it before anything leads and cleanup() releases the manager before
 * destroying it. Retries run on timers, so the tests wait with the event loop running.
 */
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"
#include "windowlink/SynchronizerWorkerThread.h"
#include "windowlink/WindowLinkRequestStream.h"

#include "BusSpy.h"
#include "FakePhoneWindow.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WindowLinkFixture.h"
#include "channels/SharedCyclicInputSyncBuffer.h"

#include <QSignalSpy>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace windowlinktest;

class TestSynchronizer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordsFromReads_data();
    void recordsFromReads();
    void overlongRecordIsDroppedAndTheNextKept();
    void leaderDeliversRingRecordsInOrder();
    void startLeaderTwiceKeepsOneWorker();
    void followerRules();
    void failedFollowerIsRequestedAgainAfterAGrowingPause();
    void retryOnlyWhileStillASelectedFollower_data();
    void retryOnlyWhileStillASelectedFollower();
    void lastLeaderStopStopsEverything();
    void stopRightAfterStartEndsTheWorker();

private:
    // Makes a name of this round: in process 4242, first round, "L" becomes "s4242x1L". Rings
    // opened under it do not meet those of another test or of a test program running beside this
    // one.
    QString leaderId(const QString &name) const { return m_prefix + name; }

    std::unique_ptr<TempAppFolder> m_folder;
    // Kept beside the installed instance so that a test can read its counters, such as
    // previewStops. Use it only between init() and cleanup().
    FakeLinkPeers *m_linkPeers = nullptr;
    // Notes what the manager asks for: followers added, followers removed, open channels and
    // delivered records.
    std::unique_ptr<FakeFanOut> m_fanOut;
    QString m_prefix;
};

void TestSynchronizer::init()
{
    // init() runs before each data row as well, so the counter rises per row and not just per test
    // function.
    static int round = 0;
    m_prefix = QStringLiteral("s%1x%2").arg(QCoreApplication::applicationPid()).arg(++round);
    m_folder = std::make_unique<TempAppFolder>();
    m_linkPeers = new FakeLinkPeers;
    WindowLinkPeers::setInstance(m_linkPeers);
    m_fanOut = std::make_unique<FakeFanOut>();
    SynchronizerManager::getInstance()->setFanOut(m_fanOut.get());
    // The fan-out must be given this very token: followerRules() and the retry test look for
    // "token-1" in each request.
    UserManager::getInstance()->accesstoken = "token-1";
    loadPhones();
}

void TestSynchronizer::cleanup()
{
    // Released first, while the fan-out and the link peers that it may still call are in place.
    SynchronizerManager::release();
    ClientManager::release();
    m_fanOut.reset();
    PhoneManager::getInstance()->clear();
    // Carries out pending deleteLater() calls now, so that no object of this test lives on into
    // the next one. The link peers are still installed while those destructors run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowLinkPeers::setInstance(nullptr);
    m_folder.reset();
}

// Each row gives the reads in the order they come from the ring and the flat list of what must
// come out. A record is a type, "--" and a command, ended by the marker "synccmd\n". The line
// break before the marker belongs to the command, which is why expected commands end in one.
void TestSynchronizer::recordsFromReads_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QStringList>("records"); // type and command, alternating
    QTest::newRow("two records in one read")
        << QByteArrayList{"VINPUT--MULTI2:1\nsynccmd\nHOSTCMD--reboot\nsynccmd\n"}
        << QStringList{"VINPUT", "MULTI2:1\n", "HOSTCMD", "reboot\n"};
    QTest::newRow("type split across reads") << QByteArrayList{"VIN", "PUT--a\nsynccmd\n"} << QStringList{"VINPUT", "a\n"};
    // A record whose marker has not come yet is not cut short.
    QTest::newRow("command split across reads")
        << QByteArrayList{"CLIPBOARD--hello ", "world\nsynccmd\n"} << QStringList{"CLIPBOARD", "hello world\n"};
    // The first read ends in "sync", which could still be command text; it is held until "cmd\n"
    // completes the marker.
    QTest::newRow("marker split across reads") << QByteArrayList{"OPENAPP--x\nsync", "cmd\n"} << QStringList{"OPENAPP", "x\n"};
    // Only the first "--" ends the type. Later ones stay in the command, though a run of four
    // dashes comes out as two: "ls --all----x" arrives as "ls --all--x".
    QTest::newRow("command keeps its separators")
        << QByteArrayList{"GUESTCMD--ls --all----x\nsynccmd\n"} << QStringList{"GUESTCMD", "ls --all--x\n"};
    QTest::newRow("type trimmed") << QByteArrayList{"  VOLUMECHANGE \t--up\nsynccmd\n"} << QStringList{"VOLUMECHANGE", "up\n"};
    // Three pieces here are no records: "garbage" has no separator, "VINPUT--" has no command, and
    // nothing at all stands between the two markers that follow. The good record after them must
    // still come out.
    QTest::newRow("not records dropped")
        << QByteArrayList{"garbage\nsynccmd\nVINPUT--synccmd\nsynccmd\nCLOSEAPP--y\nsynccmd\n"}
        << QStringList{"CLOSEAPP", "y\n"};
    // A zero byte in a read used to end the read's text there.
    QTest::newRow("zero byte keeps what follows")
        << QByteArrayList{QByteArray("HOSTCMD--a") + '\0' + "b\nsynccmd\nOPENAPP--c\nsynccmd\n"}
        << QStringList{"HOSTCMD", "ab\n", "OPENAPP", "c\n"};
    // "CLIPBOARD--" takes 11 bytes, so a cut after 12 leaves one byte of the first three-byte
    // character in the first read. Decoding each read by itself would spoil it.
    const QByteArray clip = QStringLiteral("CLIPBOARD--名字\nsynccmd\n").toUtf8();
    QTest::newRow("character split across reads")
        << QByteArrayList{clip.left(12), clip.mid(12)} << QStringList{"CLIPBOARD", QStringLiteral("名字\n")};
}

void TestSynchronizer::recordsFromReads()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, records);
    // The worker's thread is not started. parseRecord() is called on this thread and the spy is
    // filled directly, so nothing has to be waited for.
    SynchronizerWorkerThread worker("unused", nullptr);
    QSignalSpy emitted(&worker, &SynchronizerWorkerThread::sigSyncCommand);
    // One stream serves all reads of a row, because it holds the unfinished end of one read until
    // the next comes.
    WindowLinkRequestStream stream = SynchronizerWorkerThread::recordStream();
    for (const QByteArray &read : reads) {
        for (const QString &record : SynchronizerWorkerThread::takeRecords(stream, read))
            worker.parseRecord(record);
    }
    QStringList got;
    for (const QList<QVariant> &signal : emitted)
        got << signal.at(0).toString() << signal.at(1).toString();
    QCOMPARE(got, records);
}

// A writer that never ends its record must not grow the console: past the cap
// the record is dropped to its end, and reading goes on after it.
void TestSynchronizer::overlongRecordIsDroppedAndTheNextKept()
{
    WindowLinkRequestStream stream = SynchronizerWorkerThread::recordStream();
    // The whole record comes out at once although an unfinished one follows. "CLIPBOARD--" stays
    // held and becomes the start of the overlong record.
    QCOMPARE(SynchronizerWorkerThread::takeRecords(stream, "VINPUT--a\nsynccmd\nCLIPBOARD--"), QStringList{"VINPUT--a\n"});
    // Three of these make one and a half times the ring's size without a marker. After each read
    // the held text must still be within the cap, so the check stands inside the loop.
    const QByteArray read(SharedCyclicInputSyncBuffer::RingSize / 2, 'x');
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("a record longer than"));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(SynchronizerWorkerThread::takeRecords(stream, read).isEmpty());
        QVERIFY(stream.heldBytes() <= WindowLinkRequestStream::MaxHeldBytes);
    }
    // The marker that ends the dropped record is itself split, "sync" and then "cmd\n". It has to
    // be found even while text is being thrown away, or the record after it would be lost too.
    QCOMPARE(SynchronizerWorkerThread::takeRecords(stream, "tail\nsync"), QStringList{});
    QCOMPARE(SynchronizerWorkerThread::takeRecords(stream, "cmd\nHOSTCMD--b\nsynccmd\n"), QStringList{"HOSTCMD--b\n"});
    // A read of many whole records, as large as the ring, loses none of them.
    QByteArray many;
    // One record is 25 bytes long. The loop adds whole copies only, so the length divided by 25 is
    // exactly the number of records expected.
    const QByteArray one("VINPUT--MULTI2:1\nsynccmd\n");
    while (many.size() + one.size() <= SharedCyclicInputSyncBuffer::RingSize)
        many += one;
    QCOMPARE(SynchronizerWorkerThread::takeRecords(stream, many).size(), many.size() / one.size());
}

void TestSynchronizer::leaderDeliversRingRecordsInOrder()
{
    // The test plays the phone's window here: it writes to the ring under the leader's name, and
    // the manager's worker reads the same ring.
    const QString leader = leaderId("L");
    SharedCyclicInputSyncBuffer writer;
    QVERIFY(writer.open(leader));
    QVERIFY(writer.startSync(leader));
    writer.write("OLD--before\nsynccmd\n"); // written while nobody read: not replayed

    SynchronizerManager *manager = SynchronizerManager::getInstance();
    manager->startLeader(leader);
    QCOMPARE(manager->leaderUuids(), QStringList{leader});
    // The worker reads from where the ring stood when it started: probe until it reads.
    QVERIFY(QTest::qWaitFor([&] {
        // The worker starts at a moment the test cannot see, so a probe is written about every 50
        // ms until one comes through. From then on nothing written is missed.
        writer.write("PROBE--x\nsynccmd\n");
        return QTest::qWaitFor([&] { return !m_fanOut->recordsSoFar().isEmpty(); }, 50);
    }, TestWaits::reply));
    writer.write("VINPUT--MULTI2:1\nsynccmd\nCLIPBOARD--par");
    // Gives the worker time to read the first half by itself, so the record has to be joined from
    // two reads.
    QTest::qWait(40);
    writer.write("t two\nsynccmd\n");
    const QList<QStringList> expected{{"VINPUT", "MULTI2:1\n"}, {"CLIPBOARD", "part two\n"}};
    // How many probes got through varies from run to run, so those at the front are taken off. An
    // "OLD" record would stay in the list and fail the comparison.
    const auto afterProbes = [this] {
        QList<QStringList> records = m_fanOut->recordsSoFar();
        while (!records.isEmpty() && records.first() == QStringList{"PROBE", "x\n"})
            records.removeFirst();
        return records;
    };
    QTRY_COMPARE_WITH_TIMEOUT(afterProbes(), expected, TestWaits::reply);
    manager->stopLeader(leader);
    writer.stopSync();
}

void TestSynchronizer::startLeaderTwiceKeepsOneWorker()
{
    BusSpy bus({"PREV_REFRESH_SYNC_STATUS"});
    SynchronizerManager *manager = SynchronizerManager::getInstance();
    const QString leader = leaderId("A");
    manager->startLeader(leader);
    manager->startLeader(leader);
    // The second startLeader() for the same phone must neither post a status nor make a worker.
    // Workers are children of the manager, which lets the next check count them.
    QCOMPARE(bus.count("PREV_REFRESH_SYNC_STATUS"), 1);
    QCOMPARE(manager->findChildren<SynchronizerWorkerThread *>().size(), 1);
    QCOMPARE(m_fanOut->removed, QStringList{leader}); // it does not follow while it leads
}

void TestSynchronizer::followerRules()
{
    SynchronizerManager *manager = SynchronizerManager::getInstance();
    QVERIFY(!manager->addFollower("p1")); // nothing leads yet
    const QString leader = leaderId("B");
    manager->startLeader(leader);
    QVERIFY(manager->addFollower("p1"));
    // The request carries the phone's id, the user's token, and the phone's address and port as
    // text.
    QCOMPARE(m_fanOut->added, (QList<QStringList>{{"p1", "token-1", "10.0.0.1", "5000"}}));
    QVERIFY(!manager->addFollower("unknown"));
    manager->addRunningPhone("p2");
    QVERIFY(manager->isRunningPhone("p2"));
    QVERIFY(!manager->addFollower("p2"));
    // startLeader() already took the leader out of the fan-out once. Clearing the list makes the
    // check below see only what addFollower() does when the leader itself is named.
    m_fanOut->removed.clear();
    QVERIFY(!manager->addFollower(leader));
    QCOMPARE(m_fanOut->removed, QStringList{leader});
}

void TestSynchronizer::failedFollowerIsRequestedAgainAfterAGrowingPause()
{
    SynchronizerManager *manager = SynchronizerManager::getInstance();
    // The longest pause is far from the first, so that a first pause that a
    // busy machine stretched still reads as the first.
    manager->setFollowerRetryPauses(30, 2000);
    manager->startLeader(leaderId("C"));
    PhoneManager::getInstance()->findItem("p1")->setSelected(true, false);
    QVERIFY(manager->addFollower("p1"));
    // Plays one refusal and returns the milliseconds until the follower is asked for again. It
    // returns -1 if the channel was not taken away at once, if the new request came without a
    // pause, or if none came.
    const auto refuse = [this] {
        m_fanOut->removed.clear();
        const int before = m_fanOut->added.size();
        const qint64 refusedAt = m_fanOut->clock.elapsed();
        emit m_fanOut->syncFailed("p1");
        // The other end of the same channel reports it too: still one retry.
        emit m_fanOut->syncBroken("p1");
        if (m_fanOut->removed != QStringList{"p1", "p1"} || !m_fanOut->channels.isEmpty()
            || m_fanOut->added.size() != before)
            return qint64(-1);
        if (!QTest::qWaitFor([&] { return m_fanOut->added.size() > before; }, TestWaits::reply))
            return qint64(-1);
        return m_fanOut->addedAt.last() - refusedAt;
    };
    // Timers may fire late under load, never (more than a tick) early.
    for (int pause : {30, 60, 120, 240, 480, 960, 1920, 2000, 2000}) {
        // The pause doubles after each refusal: 30, 60, 120 and so on to 1920. The next would be
        // 3840 and is held at the longest, 2000. A result of -1 fails the check below as well.
        const qint64 waited = refuse();
        QVERIFY2(waited >= pause - 2, qPrintable(QStringLiteral("%1 ms for a pause of %2").arg(waited).arg(pause)));
    }
    // A request that nobody refuses is not repeated: 60 ms is twice the first pause, and the count
    // must stand still.
    const int tries = m_fanOut->added.size();
    QTest::qWait(60);
    QCOMPARE(m_fanOut->added.size(), tries);
    QCOMPARE(m_fanOut->added.last(), (QStringList{"p1", "token-1", "10.0.0.1", "5000"}));

    // A channel that held longer than the longest pause had worked: the next
    // refusal waits the first pause again.
    QTest::qWait(2040);
    const qint64 waited = refuse();
    // 28 is the first pause less the 2 ms allowed above. Staying under 2000 shows that the pause
    // really went back to its start.
    QVERIFY2(waited >= 28 && waited < 2000, qPrintable(QString::number(waited)));
}

void TestSynchronizer::retryOnlyWhileStillASelectedFollower_data()
{
    // The change is made either before the refusal, so that no retry should be planned, or after
    // it, while the retry is already waiting.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("beforeRefusal");
    QTest::newRow("not selected when refused") << "deselect" << true;
    QTest::newRow("deselected meanwhile") << "deselect" << false;
    QTest::newRow("own window opened meanwhile") << "running" << false;
    QTest::newRow("taken out of the followers meanwhile") << "remove" << false;
    QTest::newRow("synchronisation stopped meanwhile") << "stop" << false;
}

void TestSynchronizer::retryOnlyWhileStillASelectedFollower()
{
    QFETCH(QString, change);
    QFETCH(bool, beforeRefusal);
    SynchronizerManager *manager = SynchronizerManager::getInstance();
    // With both pauses at 20 ms, the 120 ms waited below would have room for several retries.
    manager->setFollowerRetryPauses(20, 20);
    manager->startLeader(leaderId("E"));
    ItemInfo *phone = PhoneManager::getInstance()->findItem("p2");
    phone->setSelected(true, false);
    QVERIFY(manager->addFollower("p2"));
    const auto apply = [&] {
        if (change == "deselect")
            phone->setSelected(false, false);
        else if (change == "running")
            manager->addRunningPhone("p2");
        else if (change == "remove")
            manager->removeFollower("p2");
        else
            manager->stopAll();
    };
    if (beforeRefusal)
        apply();
    emit m_fanOut->syncFailed("p2");
    if (!beforeRefusal)
        apply();
    QTest::qWait(120);
    // The one request is the test's own addFollower(); a retry would make it two.
    QCOMPARE(m_fanOut->added.size(), 1);
    QVERIFY(m_fanOut->channels.isEmpty());

    // Selected again: the next refusal is retried as before.
    if (change == "stop")
        manager->startLeader(leaderId("F"));
    // Undoes whichever change was made. After "stop" a leader is needed as well, since nobody can
    // follow while nothing leads.
    phone->setSelected(true, false);
    manager->removeRunningPhone("p2");
    QVERIFY(manager->addFollower("p2"));
    emit m_fanOut->syncFailed("p2");
    // Three requests: the first addFollower(), the second one, and the retry after the refusal.
    QTRY_COMPARE(m_fanOut->added.size(), 3);
}

void TestSynchronizer::lastLeaderStopStopsEverything()
{
    const QString suffix = leaderId("w");
    QVERIFY(ClientManager::getInstance()->startServers(suffix));
    FakePhoneWindow window(suffix, "p3");
    QVERIFY(window.isConnected());
    QTRY_COMPARE(window.pushes().size(), 1); // "getuuid"
    // The window must be filed under its phone before the leader starts, so that the push about it
    // has a channel to go to.
    QTRY_VERIFY_WITH_TIMEOUT(ClientManager::getInstance()->hasPushChannel("p3"), TestWaits::reply);

    SynchronizerManager *manager = SynchronizerManager::getInstance();
    const QString leader = leaderId("D");
    manager->startLeader(leader);
    QTRY_COMPARE(window.pushes().value(1), "syncuuid##" + leader);
    manager->addFollower("p1");
    manager->addRunningPhone("p2");

    manager->stopLeader(leader);
    QVERIFY(manager->leaderUuids().isEmpty());
    QVERIFY(m_fanOut->channels.isEmpty());
    QCOMPARE(m_linkPeers->previewStops, 1);
    QVERIFY(!manager->isRunningPhone("p2"));
    // Four pushes in all: "getuuid", the leader's id at the start, and two with an empty id when
    // the last leader stops.
    QTRY_COMPARE(window.pushes().size(), 4);
    QCOMPARE(window.pushes().mid(2), (QStringList{"syncuuid##", "syncuuid##"}));
    QTRY_VERIFY(manager->findChildren<SynchronizerWorkerThread *>().isEmpty());
}

void TestSynchronizer::stopRightAfterStartEndsTheWorker()
{
    // A stop may come at any moment of a new worker's start, before its loop
    // has begun too: the pauses sweep across the start.
    SynchronizerManager *manager = SynchronizerManager::getInstance();
    for (int i = 0; i < 300; ++i) {
        // A new name each time, so every round starts a worker of its own instead of meeting the
        // last one.
        const QString leader = leaderId(QStringLiteral("R%1").arg(i));
        manager->startLeader(leader);
        QElapsedTimer pause;
        pause.start();
        // Round i waits i microseconds, from 0 to 299. It spins because a sleep is too coarse for
        // steps that small.
        while (pause.nsecsElapsed() < i * 1000) {
        }
        manager->stopLeader(leader);
    }
    // A worker that missed its stop would remain a child of the manager and keep this wait from
    // ending well.
    QTRY_VERIFY_WITH_TIMEOUT(manager->findChildren<SynchronizerWorkerThread *>().isEmpty(), TestWaits::reply);
}

QTEST_GUILESS_MAIN(TestSynchronizer)
#include "tst_synchronizer.moc"
