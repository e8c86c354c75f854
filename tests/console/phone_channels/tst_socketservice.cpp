/*
 * Tests the socket pool and its workers over loopback connections to a fake phone agent that can
 * answer, stall, echo or cut its replies into pieces. A test scripts the agent, makes a pool and
 * queues items; a worker then connects, sends an init packet, reads the 20-byte status reply,
 * sends the payload and hands the result to the item's callback. The script has to be set before
 * the item is queued, because the worker may connect at once. Callbacks run on worker threads, so
 * results are polled for, and a short fixed wait stands before most checks that nothing more
 * happens.
 */
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_channels/ChannelBudget.h"
#include "phone_channels/SocketService.h"
#include "phone_channels/SocketServiceManager.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// A failure arrives through the same callback as a result, so only this text tells the two apart.
const QByteArray kServiceFailure("Not receive complete result or not init success");
// Ends one result of a command. It is cut off before delivery, and bytes behind it are not
// delivered.
const QByteArray kServiceResultEnd("## RESULT END ##\n");

// Results as the callbacks deliver them, on the worker threads.
struct Results
{
    // Guards values, which the worker threads fill while the test thread polls.
    QMutex mutex;
    QList<QVariant> values;

    // Both kinds of callback store into the same list, so a test reads a command's bytes and a
    // download's list through the same at().
    CommandItem::BytesCallback bytes()
    {
        return [this](QByteArray data) {
            QMutexLocker lock(&mutex);
            values << data;
        };
    }
    CommandItem::VariantCallback variant()
    {
        return [this](QVariant data) {
            QMutexLocker lock(&mutex);
            values << data;
        };
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return values.size();
    }
    QVariant at(int i)
    {
        QMutexLocker lock(&mutex);
        // An index past the end yields an invalid QVariant, so a missing result fails its
        // comparison instead of stopping the program.
        return values.value(i);
    }
};

// Takes the status, the third argument, out of each recorded signal. In the tests below 0 marks
// the start of a connection attempt, 3 a channel that is linked, 4 a failed connection and 2 a
// silent phone that was given up.
QList<int> statuses(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(2).value<SOCKET_CONNECT_STATUS>();
    return out;
}
} // namespace

class SocketServiceTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    SocketServiceManager *m_pool = nullptr;
    const QString m_token = QStringLiteral("phone-token");

    // A pool that never pauses and whose connect countdown runs 30 ticks of
    // tickMs each: by default a link's deadline in all, so that a loaded
    // agent's late status is never taken for a dead channel and retried on
    // another session; only the test of that end shortens it.
    SocketServiceManager *makePool(int tickMs = TestWaits::channelLinked / 30)
    {
        // The test owns this pool and cleanup deletes it. The pointer is simply overwritten, so a
        // test calls this once.
        m_pool = new SocketServiceManager(QStringLiteral("test"));
        // The pause after connects is 50 ms plus this value, so -50 brings it to zero.
        m_pool->setSendDelay(-50);
        m_pool->setCountdownInterval(tickMs);
        return m_pool;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>(m_token.toUtf8());
    }

    void cleanup()
    {
        // The pool goes first, while the agent and the folder that its workers may still use
        // exist. Tests that made no pool delete a null pointer, which does nothing.
        delete m_pool;
        m_pool = nullptr;
        m_agent.reset();
        m_folder.reset();
    }

    void commandReplyInAnySplit_data()
    {
        // The numbers are the sizes of the pieces the agent cuts its reply into; what remains goes
        // out last.
        QTest::addColumn<QList<int>>("split");
        QTest::addColumn<QByteArray>("withReply");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("with the status reply") << QList<int>() << QByteArray("ok\n" + kServiceResultEnd + "extra") << QByteArray();
        QTest::newRow("status alone, then all") << QList<int> { 20 } << QByteArray("ok\n" + kServiceResultEnd) << QByteArray();
        // 3 + 9 + 5 = 17, so the last 3 of the 20 status bytes arrive together with the result.
        QTest::newRow("status in pieces") << QList<int> { 3, 9, 5 } << QByteArray("ok\n" + kServiceResultEnd) << QByteArray();
        // The first cut falls after the status (20), "ok" with its newline (3) and "## RESU" (7);
        // the second comes 4 bytes later, still inside the marker. The marker must be found across
        // pieces.
        QTest::newRow("marker split") << QList<int> { 20 + 3 + 7, 4 } << QByteArray("ok\n" + kServiceResultEnd + "x")
                                      << QByteArray();
        QTest::newRow("result after the reply") << QList<int>() << QByteArray() << QByteArray("ok\n" + kServiceResultEnd + "tail");
        // A command item ends with its first result, so the second one is never delivered.
        QTest::newRow("two results") << QList<int>() << QByteArray("ok\n" + kServiceResultEnd + "no\n" + kServiceResultEnd) << QByteArray();
    }

    void commandReplyInAnySplit()
    {
        QFETCH(QList<int>, split);
        QFETCH(QByteArray, withReply);
        QFETCH(QByteArray, after);
        FakePhoneAgent::Script script;
        script.replySplit = split;
        script.payloadWithReply = withReply;
        script.streamAfterReply = after;
        m_agent->setScript(script);
        Results results;
        makePool()->addHostCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(), "reboot\n", results.bytes());
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).toByteArray(), QByteArray("ok\n"));
        QVERIFY(m_agent->waitForInitPacket(0));
        QCOMPARE(m_agent->session(0).kind, quint32(HostCmdSocket));
        // A command's init packet is the bare 24-byte head; a download's is longer by its own
        // fields.
        QCOMPARE(m_agent->session(0).initPacket.size(), 24);
        // The agent was not told to hang up, so the worker closes the connection once it has the
        // result.
        QVERIFY(m_agent->waitForEnded(0));
        // Polling stopped at the first result; the pause gives a wrong second delivery time to
        // show up.
        QTest::qWait(20);
        QCOMPARE(results.count(), 1);
    }

    void refusedStatusStillSendsPayload()
    {
        FakePhoneAgent::Script script;
        // A command channel goes on after a refusing status word: the payload is sent and the
        // status still moves from 0 to 3. A preview stream is dropped in the same case.
        script.statusWord = -1;
        m_agent->setScript(script);
        Results results;
        QSignalSpy status(makePool(), &SocketServiceManager::sig_socketStatusChanged);
        m_pool->addGuestCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(), "pm list packages\n",
                                results.bytes());
        // 17 is the length of "pm list packages" plus its newline.
        QVERIFY(m_agent->waitForReceived(0, 17));
        QCOMPARE(m_agent->session(0).received, QByteArray("pm list packages\n"));
        m_agent->sendPayload(0, "package:a\n" + kServiceResultEnd);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).toByteArray(), QByteArray("package:a\n"));
        QTRY_COMPARE(statuses(status), (QList<int> { 0, 3 }));
    }

    void hangUpBeforeStatusReplyIsAFailure()
    {
        FakePhoneAgent::Script script;
        // A stalling agent sends nothing by itself, which lets the test write a partial reply by
        // hand.
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        Results results;
        makePool();
        QSignalSpy status(m_pool, &SocketServiceManager::sig_socketStatusChanged);
        QSignalSpy failed(m_pool, &SocketServiceManager::sig_connectFailed);
        m_pool->addHostCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(), "reboot\n", results.bytes());
        QVERIFY(m_agent->waitForInitPacket(0));
        // Half of the 20-byte status reply, so the connection ends while the worker is still
        // reading it.
        m_agent->sendRaw(0, m_agent->statusReply(0, 0).left(10));
        m_agent->closeSession(0, false);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).toByteArray(), kServiceFailure);
        // A single 0 shows that the item was not resent: once a connection had been made, its loss
        // is final. This is also the case that raises sig_connectFailed, unlike the tests below
        // where the resends run out.
        QTRY_COMPARE(statuses(status), (QList<int> { 0, 4 }));
        QCOMPARE(failed.count(), 1);
    }

    void refusedConnectIsResentTenTimes()
    {
        Results results;
        makePool();
        QSignalSpy status(m_pool, &SocketServiceManager::sig_socketStatusChanged);
        QSignalSpy failed(m_pool, &SocketServiceManager::sig_connectFailed);
        m_pool->addHostCmdItem("phone-1", m_token, "127.0.0.1", FakePhoneAgent::refusingPort(), "reboot\n",
                               results.bytes());
        QTRY_VERIFY_WITH_TIMEOUT(statuses(status).contains(4), TestWaits::reply);
        // The first attempt plus ten resends. Each resend reports its own start, but the callback
        // is passed along and fires only at the end.
        QCOMPARE(statuses(status).count(0), 11);
        // The one who sent it hears of the failure once.
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).toByteArray(), kServiceFailure);
        // Leaves time for a late second failure before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(results.count(), 1);
        QCOMPARE(failed.count(), 0);
    }

    void replacedAndStoppedPoolsAreFreed()
    {
        // One with a worker that ran an item, one that never made a worker.
        QPointer<SocketServiceManager> used = SocketServiceManager::createPool(QStringLiteral("retiring"), -50, 64);
        // The QPointer above turns null when its pool is deleted, which is how the test sees the
        // pool being freed.
        Results results;
        used->addGuestCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(), "id\n", results.bytes());
        QVERIFY(m_agent->waitForReceived(0, 3));
        m_agent->sendPayload(0, "uid=0\n" + kServiceResultEnd);
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, TestWaits::reply);
        // A new pool under the same name retires the old one. The old pool is freed some time
        // later, not within this call, hence the wait.
        QPointer<SocketServiceManager> idle = SocketServiceManager::createPool(QStringLiteral("retiring"), -50, 64);
        QTRY_VERIFY_WITH_TIMEOUT(used.isNull(), TestWaits::reply);
        QCOMPARE(SocketServiceManager::pool(QStringLiteral("retiring")), idle.data());
        SocketServiceManager::stopPool(QStringLiteral("retiring"));
        // The name is free as soon as stopPool returns, while the object itself may take longer to
        // go.
        QVERIFY(!SocketServiceManager::pool(QStringLiteral("retiring")));
        QTRY_VERIFY_WITH_TIMEOUT(idle.isNull(), TestWaits::reply);
    }

    void silentPhoneIsGivenUpAfterTenResends()
    {
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        Results results;
        // With ticks of 1 ms each countdown lasts about 30 ms, so eleven attempts run out in
        // roughly a third of a second.
        makePool(1);
        QSignalSpy status(m_pool, &SocketServiceManager::sig_socketStatusChanged);
        QSignalSpy failed(m_pool, &SocketServiceManager::sig_connectFailed);
        m_pool->addGuestCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(), "id\n", results.bytes());
        QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, TestWaits::reply);
        QCOMPARE(results.at(0).toByteArray(), kServiceFailure);
        QCOMPARE(m_agent->sessionCount(), 11);
        // Eleven starts fill indexes 0 to 10, so the final status is at 11. Until it arrives
        // value(11) yields 0, which keeps the polling going.
        QTRY_COMPARE(statuses(status).value(11), 2);
        QCOMPARE(statuses(status).count(0), 11);
        QCOMPARE(failed.count(), 0);
    }

    void cancelledItemIsDroppedSilently()
    {
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        Results results;
        makePool();
        QSignalSpy status(m_pool, &SocketServiceManager::sig_socketStatusChanged);
        m_pool->addHostCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(), "reboot\n", results.bytes());
        m_pool->addHostCmdItem("phone-2", m_token, "127.0.0.1", m_agent->port(), "reboot\n", results.bytes());
        // Both items must be connected before the first cancel, so that it acts on running items
        // and not on queued ones.
        QVERIFY(m_agent->waitForInitPacket(1));
        m_pool->cancelItems(QStringLiteral("phone-1"), HostCmdSocket);
        // Which phone got which session depends on the order of connecting, so either one may end
        // first.
        QTRY_VERIFY(m_agent->session(0).ended || m_agent->session(1).ended);
        // An empty uuid stands for every phone; the socket type still limits what is cancelled.
        m_pool->cancelItems(QString(), HostCmdSocket);
        QVERIFY(m_agent->waitForEnded(0));
        QVERIFY(m_agent->waitForEnded(1));
        QTest::qWait(50);
        QCOMPARE(results.count(), 0);
        // Just the two starts: a cancel reports neither an end status nor a result to the
        // callback.
        QCOMPARE(statuses(status), (QList<int> { 0, 0 }));
    }

    void maxSocketCountLimitsActiveItems()
    {
        // Set before the pool exists, so that its worker starts with the limit in place.
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Debug::max_socket_count, 2);
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        makePool();
        // A null callback is allowed for an item whose result nobody needs.
        for (int i = 0; i < 5; ++i)
            m_pool->addHostCmdItem(QStringLiteral("p%1").arg(i), m_token, "127.0.0.1", m_agent->port(), "reboot\n",
                                   nullptr);
        QVERIFY(m_agent->waitForSessions(2));
        // The limit makes items wait instead of starting another worker: of five items, two are
        // active and three wait in the same one.
        QTRY_COMPARE(m_pool->workers().size(), 1);
        SocketService *worker = m_pool->workers().first();
        QCOMPARE(worker->maxActive(), 2);
        QTRY_COMPARE(worker->activeCount(), 2);
        QCOMPARE(worker->waitingCount(), 3);
        // Gives a third connection time to appear, which the limit must prevent.
        QTest::qWait(100);
        QCOMPARE(m_agent->sessionCount(), 2);
        // Finishing one of the two active items makes room, and a waiting item connects as the
        // third session.
        m_agent->replyStatus(0, 0);
        m_agent->sendPayload(0, kServiceResultEnd);
        QVERIFY(m_agent->waitForSessions(3));
        m_pool->cancelItems(QString(), HostCmdSocket);
        // The configuration is a singleton, so the limit of 2 must not stay behind for the tests
        // that follow.
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Debug::max_socket_count, -1);
    }

    void fullWorkersStartAnother()
    {
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        // A worker takes 16 items, so the seventeenth forces a second worker.
        makePool()->setQueueLimit(16);
        for (int i = 0; i < 17; ++i)
            m_pool->addHostCmdItem(QStringLiteral("p%1").arg(i), m_token, "127.0.0.1", m_agent->port(), "reboot\n",
                                   nullptr);
        QTRY_COMPARE(m_pool->workers().size(), 2);
        QVERIFY(m_agent->waitForSessions(17));
        QCOMPARE(m_pool->workers().at(0)->activeCount(), 16);
        QCOMPARE(m_pool->workers().at(1)->activeCount(), 1);
        QVERIFY(!m_pool->workers().at(0)->hasRoom());
        // One item of the first worker ends; the next item goes back to it.
        m_pool->cancelItems(QStringLiteral("p0"), HostCmdSocket);
        // The room must be visible before the next item is queued; otherwise that item would go to
        // the second worker, which holds only one.
        QTRY_VERIFY(m_pool->workers().at(0)->hasRoom());
        m_pool->addHostCmdItem("late", m_token, "127.0.0.1", m_agent->port(), "reboot\n", nullptr);
        QTRY_COMPARE(m_pool->workers().at(0)->activeCount(), 16);
        QCOMPARE(m_pool->workers().size(), 2);
        m_pool->cancelItems(QString(), HostCmdSocket);
    }

    void fanoutPastTheBudgetWaits()
    {
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        ChannelBudget &budget = ChannelBudget::instance();
        // Three quarters of 32 leave 24 connections, fewer than the 40 items, so 16 items must
        // wait for a connection to be freed.
        budget.setCapacity(32);
        makePool()->setQueueLimit(16);
        Results results;
        constexpr int kItems = 40;
        for (int i = 0; i < kItems; ++i)
            m_pool->addHostCmdItem(QStringLiteral("p%1").arg(i), m_token, "127.0.0.1", m_agent->port(), "reboot\n",
                                   results.bytes());
        // Three quarters of the 32 descriptors are for connections (the
        // workers' quarter holds their three threads), and the rest of the
        // items wait unopened.
        constexpr int kRoom = 24;
        QVERIFY(m_agent->waitForSessions(kRoom));
        // Queue room is counted apart from connections: 40 items at 16 a worker fill two workers
        // and leave 8 for a third, although only 24 connect.
        QTRY_COMPARE(m_pool->workers().size(), 3);
        QTest::qWait(100);
        QCOMPARE(m_agent->sessionCount(), kRoom);
        // Each answer frees a connection for a waiting item, until all are served.
        for (int answered = 0; answered < kItems; ++answered) {
            // Sessions are numbered as they open. From number 24 on, a session appears only
            // because an earlier answer ended one, so the answers must be given inside this loop.
            QVERIFY(m_agent->waitForInitPacket(answered));
            m_agent->replyStatus(answered, 0);
            m_agent->sendPayload(answered, "ok\n" + kServiceResultEnd);
        }
        QTRY_COMPARE(results.count(), kItems);
        for (int i = 0; i < kItems; ++i)
            QCOMPARE(results.at(i).toByteArray(), QByteArray("ok\n"));
        // The peak shows that the limit held throughout, not just at the moments when the test
        // looked.
        QCOMPARE(budget.peakConnections(), kRoom);
        QTRY_COMPARE(budget.connectionsInUse(), 0);
        budget.measure();
    }

    void payloadPartsAreSentWithoutSeparators()
    {
        FakePhoneAgent::Script script;
        m_agent->setScript(script);
        Results results;
        makePool()->addGuestCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(),
                                    "echo a##split####split##echo b\n", results.bytes());
        // The payload splits into "echo a", an empty part and "echo b" with its newline: 6 + 0 + 7
        // = 13 bytes, with nothing put in place of the separators.
        QVERIFY(m_agent->waitForReceived(0, 13));
        QCOMPARE(m_agent->session(0).received, QByteArray("echo aecho b\n"));
        m_agent->sendPayload(0, kServiceResultEnd);
        QTRY_COMPARE(results.count(), 1);
    }

    void payloadSplitsAsBytes_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QList<QByteArray>>("parts");
        // The length is passed because the literal would otherwise end at its first zero byte.
        QTest::newRow("request with zero bytes") << QByteArray("\x01\0\0\0", 4)
                                                 << QList<QByteArray> { QByteArray("\x01\0\0\0", 4) };
        // Separators are not merged and empty parts are kept, so two separators give three parts.
        QTest::newRow("empty part kept") << QByteArray("a##split####split##b")
                                         << QList<QByteArray> { "a", "", "b" };
        QTest::newRow("separator only") << QByteArray("##split##") << QList<QByteArray> { "", "" };
        // Neither part is valid text, so a detour through a string would change the bytes. The
        // length is 2 + 9 + 1 = 12.
        QTest::newRow("not text") << QByteArray("\xff\0##split##\xfe", 12)
                                  << QList<QByteArray> { QByteArray("\xff\0", 2), "\xfe" };
    }

    void payloadSplitsAsBytes()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QList<QByteArray>, parts);
        // A static function, so this needs neither a pool nor a connection.
        QCOMPARE(CommandItem::splitPayload(payload), parts);
    }

    void downloadDeliversSlicesThenFinish()
    {
        FakePhoneAgent::Script script;
        script.streamAfterReply = "file-bytes";
        // The download has no end marker; the agent closing the connection is what completes it.
        script.closeAfterReply = FakePhoneAgent::Script::Polite;
        m_agent->setScript(script);
        Results results;
        makePool()->addDownloadItem("phone-1", m_token, "127.0.0.1", m_agent->port(), "/sdcard/a.txt", 1, 5,
                                    results.variant());
        // One slice with the ten bytes, then the closing entry. Both are lists of uuid, path and
        // bytes, and the last one carries "finish" in place of file content.
        QTRY_COMPARE(results.count(), 2);
        const QVariantList first = results.at(0).toList();
        QCOMPARE(first, (QVariantList { "phone-1", "/sdcard/a.txt", QByteArray("file-bytes") }));
        QCOMPARE(results.at(1).toList().value(2).toByteArray(), QByteArray("finish"));
        const QByteArray packet = m_agent->session(0).initPacket;
        // The path starts at offset 32 in a field of 256 bytes, which gives 288 in total. Shorter
        // paths do not shrink the packet.
        QCOMPARE(packet.size(), 288);
        QCOMPARE(packet.mid(32, 13), QByteArray("/sdcard/a.txt"));
    }

    // 256 characters would fill the whole path field, so such a path is turned down before a
    // connection is made.
    void tooLongDownloadPathIsRefused()
    {
        Results results;
        makePool()->addDownloadItem("phone-1", m_token, "127.0.0.1", m_agent->port(), QString(256, 'a'), 1, 0,
                                    results.variant());
        // Checked without polling: the callback is called before addDownloadItem returns, on the
        // caller's own thread.
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.at(0).toList().value(2).toByteArray(), kServiceFailure);
        QTest::qWait(30);
        QCOMPARE(m_agent->sessionCount(), 0);
    }

    void syncCommandsCarryElapsedTime()
    {
        Results results;
        makePool();
        m_pool->addSyncItem("phone-1", m_token, "127.0.0.1", m_agent->port(), results.bytes());
        QVERIFY(!m_pool->hasNoSyncItem("phone-1"));
        QCOMPARE(m_pool->syncUuids(), QStringList { "phone-1" });
        QVERIFY(m_agent->waitForInitPacket(0));
        QCOMPARE(m_agent->session(0).kind, quint32(SyncCommandSocket));
        QTRY_COMPARE(m_pool->workers().value(0)->activeCount(), 1);
        bool connected = false;
        // The comma expression walks the items first and then yields the flag, so each poll takes
        // a fresh look at the status.
        QTRY_VERIFY((m_pool->workers().first()->forEachItem([&](CommandItem *i) { connected = i->status == 3; }),
                     connected));
        // An empty uuid addresses the sync items of every phone.
        m_pool->appendSyncCommand(QString(), "MULTI2:a");
        QVERIFY(m_agent->waitForReceived(0, 9));
        // An entry is the elapsed time in decimal digits followed directly by the command. The
        // first entry has 0, so it takes 1 + 8 = 9 bytes.
        QCOMPARE(m_agent->session(0).received, QByteArray("0MULTI2:a"));
        // Lets the clock move on, so that the second entry's time is above zero.
        QTest::qWait(5);
        m_pool->appendSyncCommand("phone-1", "KBDPR:b");
        // The 9 bytes before, at least one digit, and the 7 bytes of the second command.
        QVERIFY(m_agent->waitForReceived(0, 17));
        const QByteArray second = m_agent->session(0).received.mid(9);
        QVERIFY(second.endsWith("KBDPR:b"));
        // Cutting off the 7 bytes of the command leaves only the digits of the time.
        QVERIFY(second.chopped(7).toLongLong() > 0);
        QVERIFY(m_pool->hasNoSyncItem("phone-2"));
        m_pool->cancelItems(QString(), SyncCommandSocket);
    }

    void idleWorkerWakesForEveryItem()
    {
        // Each item is queued the moment the one before has answered, while
        // the worker is on its way back to its idle wait: a wake-up lost
        // there would leave the item waiting for good.
        FakePhoneAgent::Script script;
        // The agent sends the payload back, so a payload that carries its own end marker comes
        // back as a complete result.
        script.echo = true;
        m_agent->setScript(script);
        makePool();
        for (int i = 0; i < 150; ++i) {
            Results results;
            m_pool->addHostCmdItem(QStringLiteral("phone-%1").arg(i), m_token, "127.0.0.1", m_agent->port(),
                                   QString::fromLatin1("ok\n" + kServiceResultEnd), results.bytes());
            QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, TestWaits::reply);
            QCOMPARE(results.at(0).toByteArray(), QByteArray("ok\n"));
        }
        // The same worker served all 150 items, so the test did go through its idle wait and did
        // not get a new worker each time.
        QCOMPARE(m_pool->workers().size(), 1);
    }

    void sendDelayPacesConnectsNotReplies()
    {
        FakePhoneAgent::Script script;
        script.echo = true;
        m_agent->setScript(script);
        // Pause after starting connects: 50 + 4950 ms, far longer than a
        // loopback reply takes on a busy machine.
        makePool()->setSendDelay(4950);
        Results results;
        QElapsedTimer clock;
        clock.start();
        const QString echoed = QString::fromLatin1("ok\n" + kServiceResultEnd);
        m_pool->addHostCmdItem("phone-1", m_token, "127.0.0.1", m_agent->port(), echoed, results.bytes());
        // Waits for the first connect, so that the second item is queued while the pause is
        // already running.
        QVERIFY(m_agent->waitForSessions(1));
        m_pool->addHostCmdItem("phone-2", m_token, "127.0.0.1", m_agent->port(), echoed, results.bytes());
        // The first reply does not wait out the pause...
        QTRY_COMPARE(results.count(), 1);
        // The first result is in while the second item is still unconnected, so the pause did not
        // hold up the reading of replies.
        QCOMPARE(m_agent->sessionCount(), 1);
        // ...but the next connect does.
        QVERIFY(m_agent->waitForSessions(2));
        // The full pause is 5000 ms; the 5 ms less allow for timer rounding.
        QVERIFY2(clock.elapsed() >= 4995, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(results.count(), 2);
    }

    void syncEntriesArriveWholeInOrderAndAtOnce()
    {
        Results results;
        // The synchronised-input pool's own settings.
        makePool()->setSendDelay(150);
        // A sync item stays open and takes commands one after another, so this one item serves the
        // whole test.
        m_pool->setQueueLimit(16);
        m_pool->addSyncItem("phone-1", m_token, "127.0.0.1", m_agent->port(), results.bytes());
        bool connected = false;
        QTRY_VERIFY((m_pool->workers().value(0)->forEachItem([&](CommandItem *i) { connected = i->status == 3; }),
                     connected));
        // Entries one at a time, each awaited: a worker that slept out a
        // fixed pause per cycle would need about 100 ms for each.
        QElapsedTimer clock;
        clock.start();
        int expected = 0;
        for (int i = 0; i < 40; ++i) {
            const QByteArray command = "#" + QByteArray::number(i) + "\n";
            m_pool->appendSyncCommand("phone-1", command);
            // Counts one digit for the elapsed time, the least an entry can have, so waiting for
            // this size never asks for too much.
            expected += command.size() + 1;
            QVERIFY(m_agent->waitForReceived(0, expected));
            // The time may have had more digits than the one assumed, so the next round starts
            // from the size really received.
            expected = m_agent->session(0).received.size();
        }
        // 40 entries at 100 ms each would take about 4 seconds, twice the limit.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // And a burst, queued faster than it is sent.
        for (int i = 40; i < 200; ++i)
            m_pool->appendSyncCommand(QString(), "#" + QByteArray::number(i) + "\n");
        // Each entry ends in a newline, so the newlines count complete entries: 40 sent singly and
        // 160 in the burst.
        QTRY_COMPARE(m_agent->session(0).received.count('\n'), 200);

        qint64 lastElapsed = -1;
        const QList<QByteArray> entries = m_agent->session(0).received.split('\n');
        for (int i = 0; i < 200; ++i) {
            // An entry reads time, hash, number, so two fields show that no two entries were
            // mixed. The numbers then prove the order.
            const QList<QByteArray> fields = entries.at(i).split('#');
            QCOMPARE(fields.size(), 2);
            QCOMPARE(fields.at(1).toInt(), i);
            bool ok = false;
            const qint64 elapsed = fields.at(0).toLongLong(&ok);
            QVERIFY(ok);
            // Entries of a burst may share a millisecond, so equal times are allowed but a step
            // back is not.
            QVERIFY(elapsed >= lastElapsed);
            lastElapsed = elapsed;
        }
        QCOMPARE(entries.first(), QByteArray("0#0"));
        m_pool->cancelItems(QString(), SyncCommandSocket);
    }

    void retriedItemGoesFirstAndCopiesKeepTheRequest()
    {
        // Used here only as a queue: nothing starts it, so the items stay in place and can be
        // listed from the test thread.
        SocketService worker(QStringLiteral("idle"));
        auto make = [](const QString &uuid, int retry) {
            auto *item = new CommandItem();
            item->uuid = uuid;
            item->retryCount = retry;
            // Tells enqueue not to wake a worker, as none is running.
            item->wakeWorker = false;
            return item;
        };
        worker.enqueue(make("a", 0));
        worker.enqueue(make("b", 0));
        // A retry count above zero puts the item ahead of those already waiting, so c comes first
        // although it is queued last.
        CommandItem *retried = make("c", 2);
        retried->payload = "reboot\n";
        retried->socketType = HostCmdSocket;
        retried->status = 3;
        retried->accessToken = m_token;
        worker.enqueue(retried);
        QStringList order;
        worker.forEachItem([&](CommandItem *item) { order << item->uuid; });
        QCOMPARE(order, (QStringList { "c", "a", "b" }));

        // The caller owns the copy, while the original stays in the worker's queue.
        std::unique_ptr<CommandItem> copy(retried->resendCopy());
        // The copy is a new item for the same request: payload and retry count carry over, but the
        // id is new and the progress of the old connection is not taken along, so status falls
        // from 3 back to 0.
        QVERIFY(copy->id != retried->id);
        QCOMPARE(copy->retryCount, 2);
        QCOMPARE(copy->payload, QByteArray("reboot\n"));
        QCOMPARE(copy->status, 0);
        QCOMPARE(copy->initState, -2);
        // The test never set these on the original, so the copy comes with its own pair ready for
        // a new connection.
        QVERIFY(copy->encryptor && copy->decryptor);
    }
};

QTEST_GUILESS_MAIN(SocketServiceTest)
#include "tst_socketservice.moc"
