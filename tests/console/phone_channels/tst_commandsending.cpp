/*
 * Sends command lines to a fake phone agent on two roads, through the shared channel pools or on a
 * channel of the request's own, and checks what the agent receives and what the callbacks are
 * told. gSendThroughPools picks the road, and init sets it back to the pools before each test. The
 * order of the tests matters: missingPoolFailsAtOnce comes first, finds no pool and then creates
 * the three that later pooled tests use. The last tests put the key event, config, download, file
 * list and query services to the same kind of agent.
 */
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"

#include "phone_channels/ChannelRequestRunnable.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/ConfigService.h"
#include "phone_channels/DownloadFileService.h"
#include "phone_channels/FileManageServiceRunnable.h"
#include "phone_channels/FileManagerService.h"
#include "phone_channels/HostCmdServiceRunnable.h"
#include "phone_channels/QueryNowService.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "TestWaits.h"

#include <QJsonValue>
#include <QtTest>

#include <memory>

namespace {
// The text for a request that could not be delivered; isDeliveryFailure has to recognise it. A
// channel of its own that closes early reports only the first half of this text.
const QByteArray kFailure("Not receive complete result or not init success");
const QByteArray kEnd("## RESULT END ##\n");

// Collects what the callbacks deliver. They may come from other threads, hence the mutex, and they
// hold a pointer to this object, so it has to outlive the last of them.
struct Replies
{
    QMutex mutex;
    QList<QByteArray> values;

    CommandCallback callback()
    {
        return [this](QByteArray data) {
            QMutexLocker lock(&mutex);
            values << data;
        };
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return values.size();
    }
    // An index past the end gives an empty array, so a missing reply fails the comparison instead
    // of stopping the program.
    QByteArray at(int i)
    {
        QMutexLocker lock(&mutex);
        return values.value(i);
    }
};

using SendFunction = void (*)(const char *, const char *, int, const char *, bool, CommandCallback);
} // namespace

// Lets the function pointer travel in a test data column. The macro has to stand at global scope,
// so the unnamed namespace is closed before it.
Q_DECLARE_METATYPE(SendFunction)

class CommandSendingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    QByteArray m_port;

    // All three command functions share one signature, so a data row can choose among them while
    // the phone and the address stay the same.
    void send(SendFunction function, const char *command, Replies *replies)
    {
        function("phone-1", "127.0.0.1", m_agent->port(), command, false, replies->callback());
    }

private slots:
    void initTestCase()
    {
        UserManager::getInstance()->accesstoken = QStringLiteral("phone-token");
        // A waiting second lasts 20 ms here, a poll of the init status 5 ms.
        TimerManager::getInstance()->setTickInterval(20);
        // The result is dropped on purpose: the call makes sure that the manager exists before the
        // first request is sent.
        ThreadPoolManager::getInstance();
        ChannelRequestRunnable::setInitPollInterval(5);
    }

    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>("phone-token");
        // Tests that use a channel of their own clear this and leave it cleared, so it is set anew
        // each time.
        gSendThroughPools = true;
    }

    void cleanup()
    {
        // The agent goes first: its end closes the channels still open, which lets their runnables
        // finish and the counts below fall to 0.
        m_agent.reset();
        // A runnable still winding down from one test would count in the
        // next test's pool checks, and may still call back into its replies.
        // Never join the pool threads (waitForDone): a channel let go after
        // its thread ended would never be deleted.
        ThreadPoolManager *pools = ThreadPoolManager::getInstance();
        // QTRY keeps the event loop turning while it waits, so channels handed back to this thread
        // can be deleted meanwhile.
        for (int i = 0; i < ThreadPoolManager::PoolCount; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(pools->pool(i)->activeThreadCount(), 0, TestWaits::reply);
        m_folder.reset();
    }

    // Has to stay the first test, since it needs the pools not to exist yet. QtTest runs the slots
    // in the order of their declaration.
    void missingPoolFailsAtOnce()
    {
        QVERIFY(!SocketServiceManager::pool("guestCommand"));
        Replies replies;
        send(sendGuestCommand, "pm list packages -m", &replies);
        // Compared without waiting: with no pool, the failure is called back before the send
        // function returns.
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0), kFailure);
        // Gives a connection that should not happen the time to show up at the agent.
        QTest::qWait(50);
        QCOMPARE(m_agent->sessionCount(), 0);

        // The pools are created once and kept for the rest of the run. They are found by these
        // names, so a later test that changes a pool's settings has to put them back.
        for (const char *name : { "guestCommand", "hostCommand", "hostCommandForPrev" }) {
            // A connect gets 30 countdown ticks; here they add up to a link's
            // deadline, so a loaded agent's late status is not taken for a dead
            // channel and the command retried on a second session.
            SocketServiceManager::createPool(QString::fromLatin1(name), -50, 64)
                ->setCountdownInterval(TestWaits::channelLinked / 30);
        }
    }

    void lineReachesThePhoneOnBothRoads_data()
    {
        QTest::addColumn<bool>("pooled");
        QTest::addColumn<SendFunction>("function");
        QTest::addColumn<int>("kind");
        for (bool pooled : {true, false}) {
            const char *road = pooled ? "pooled" : "own channel";
            // The cast gives the stream operator the registered pointer type; from the bare name
            // it would deduce a function type.
            QTest::addRow("host, %s", road) << pooled << SendFunction(sendHostCommand) << int(HostCmdSocket);
            QTest::addRow("host for preview, %s", road)
                << pooled << SendFunction(sendHostCommandForPreview) << int(HostCmdSocket);
            QTest::addRow("guest, %s", road) << pooled << SendFunction(sendGuestCommand) << int(CommandSocket);
        }
    }

    void lineReachesThePhoneOnBothRoads()
    {
        QFETCH(bool, pooled);
        QFETCH(SendFunction, function);
        QFETCH(int, kind);
        gSendThroughPools = pooled;
        FakePhoneAgent::Script script;
        // The reply goes out in pieces, so the reader has to put it together across several reads.
        script.replySplit = {20 + 2, 8};
        // Only "ok\n" may reach the callback: the end marker completes the result, and both the
        // marker and the "more" behind it are left out.
        script.streamAfterReply = "ok\n" + kEnd + "more";
        // A result that came with the status reply would end the request
        // before its line went out, as the channel is meant to.
        script.answerAfterLine = true;
        m_agent->setScript(script);
        Replies replies;
        send(function, "reboot", &replies);
        // "reboot" has 6 characters; the seventh byte is the newline that the sender adds.
        QVERIFY(m_agent->waitForReceived(0, 7));
        QCOMPARE(m_agent->session(0).received, QByteArray("reboot\n"));
        QCOMPARE(m_agent->session(0).kind, quint32(kind));
        QTRY_COMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0), QByteArray("ok\n"));
        // Leaves time for a second callback, which the bytes after the marker could set off.
        QTest::qWait(50);
        QCOMPARE(replies.count(), 1);
    }

    void earlyCloseIsReportedOnce_data()
    {
        QTest::addColumn<bool>("pooled");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("pooled") << true << kFailure;
        QTest::newRow("own channel") << false << QByteArray("Not receive complete result");
    }

    // The text has no end marker, so the close makes it a failure. The half reply is not handed
    // on, and the failure is told once, in the wording of the road taken.
    void earlyCloseIsReportedOnce()
    {
        QFETCH(bool, pooled);
        QFETCH(QByteArray, text);
        gSendThroughPools = pooled;
        FakePhoneAgent::Script script;
        script.streamAfterReply = "half a reply";
        script.closeAfterReply = FakePhoneAgent::Script::Polite;
        m_agent->setScript(script);
        Replies replies;
        send(sendGuestCommand, "getprop", &replies);
        QTRY_COMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0), text);
        QTest::qWait(100);
        QCOMPARE(replies.count(), 1);
    }

    void fullPoolFailsAtOnce()
    {
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        SocketServiceManager *pool = SocketServiceManager::pool("guestCommand");
        // With a limit of 2, the two stalled requests below take both places and the third has to
        // be refused.
        pool->setItemLimit(2);
        // Their failures come when the agent goes, after this test.
        static Replies held;
        send(sendGuestCommand, "one", &held);
        send(sendGuestCommand, "two", &held);
        // Both sessions must be open before the third request, or the count of 2 further down
        // would prove nothing.
        QVERIFY(m_agent->waitForSessions(2));
        Replies refused;
        send(sendGuestCommand, "three", &refused);
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0), kFailure);
        QVERIFY(isDeliveryFailure(refused.at(0)));
        QTest::qWait(100);
        QCOMPARE(m_agent->sessionCount(), 2);
        // The pool outlives this test, so the usual limit is put back for those that follow.
        pool->setItemLimit(SocketServiceManager::kDefaultItemLimit);
        pool->cancelItems(QString(), CommandSocket);
    }

    // The agent accepts the channel and takes the line but never answers. Such a line may wait 10
    // seconds for its reply, as the table of waits below shows, which is about 200 ms with ticks
    // of 20 ms.
    void hostReplyThatNeverComesTimesOut()
    {
        gSendThroughPools = false;
        Replies replies;
        send(sendHostCommand, "get_device_type", &replies);
        // 15 characters and the added newline make 16 bytes. Once they have arrived, only the
        // answer is missing.
        QVERIFY(m_agent->waitForReceived(0, 16));
        QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, TestWaits::reply);
        QCOMPARE(replies.at(0), QByteArray("Timeout"));
        QVERIFY(m_agent->waitForEnded(0));
    }

    // On a channel of its own, a request refused by the status word ends silently: neither a
    // result nor a failure text reaches the callback.
    void refusedChannelCallsNothingBack()
    {
        gSendThroughPools = false;
        FakePhoneAgent::Script script;
        script.statusWord = 1;
        m_agent->setScript(script);
        Replies replies;
        send(sendGuestCommand, "id", &replies);
        QVERIFY(m_agent->waitForEnded(0));
        QTest::qWait(50);
        QCOMPARE(replies.count(), 0);
    }

    // A synchronisation running shortens the waits of most requests; a
    // factory reset still gets its long wait for the host, and the file
    // manager only a short one for its connection, never for its answer.
    void synchronisationShortensTheWaitsEachRequestAllows_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("syncing");
        QTest::addColumn<int>("connect");
        QTest::addColumn<int>("reply");
        // While syncing, a factory reset keeps its 30 for the connection, but its reply wait drops
        // from 10 to 3, like that of any other host line.
        QTest::newRow("factory reset") << QByteArray("host") << QByteArray("factory_reset\n") << false << 30 << 10;
        QTest::newRow("factory reset, syncing") << QByteArray("host") << QByteArray("factory_reset\n") << true << 30 << 3;
        QTest::newRow("other host line") << QByteArray("host") << QByteArray("reboot\n") << false << 5 << 10;
        QTest::newRow("other host line, syncing") << QByteArray("host") << QByteArray("reboot\n") << true << 3 << 3;
        // The file manager is the other way round: its connection wait drops from 15 to 3, while
        // the 60 for its answer stays.
        QTest::newRow("file manager") << QByteArray("files") << QByteArray() << false << 15 << 60;
        QTest::newRow("file manager, syncing") << QByteArray("files") << QByteArray() << true << 3 << 60;
    }

    void synchronisationShortensTheWaitsEachRequestAllows()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, line);
        QFETCH(bool, syncing);
        const QList<QByteArray> request{"token", "phone-1", "127.0.0.1", m_port, line, "/sdcard", "1"};
        std::unique_ptr<ChannelRequestRunnable> runnable;
        if (kind == "host")
            runnable = std::make_unique<HostCmdServiceRunnable>(10, request, CommandCallback());
        else
            runnable = std::make_unique<FileManageServiceRunnable>(request, [](QByteArray) {});
        // The waits are asked for directly with the flag, so no synchronisation has to run and the
        // runnable is never started.
        const ChannelRequestRunnable::Waits waits = runnable->waitsFor(syncing);
        QTEST(waits.connect, "connect");
        QTEST(waits.reply, "reply");
    }

    // Stalled requests keep their threads busy, so the active counts tell which pool each road
    // uses: 10 for host commands, 19 for those of the preview.
    void hostRoadsUseTheirOwnPools()
    {
        gSendThroughPools = false;
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        ThreadPoolManager *pools = ThreadPoolManager::getInstance();
        Replies replies;
        send(sendHostCommand, "reboot", &replies);
        // An init packet at the agent proves that the request's thread is at work, so the counts
        // can be compared without waiting.
        QVERIFY(m_agent->waitForInitPacket(0));
        QCOMPARE(pools->pool(10)->activeThreadCount(), 1);
        QCOMPARE(pools->pool(19)->activeThreadCount(), 0);
        send(sendHostCommandForPreview, "reboot", &replies);
        QVERIFY(m_agent->waitForInitPacket(1));
        QCOMPARE(pools->pool(19)->activeThreadCount(), 1);
        m_agent->closeSession(0, true);
        m_agent->closeSession(1, true);
        // Waiting for both pools to empty also keeps the callbacks from reaching into replies
        // after the function has returned.
        QTRY_COMPARE(pools->pool(10)->activeThreadCount(), 0);
        QTRY_COMPARE(pools->pool(19)->activeThreadCount(), 0);
    }

    void tooLongLineIsRefused_data()
    {
        QTest::addColumn<bool>("pooled");
        QTest::newRow("pooled") << true;
        QTest::newRow("own channel") << false;
    }

    void tooLongLineIsRefused()
    {
        QFETCH(bool, pooled);
        gSendThroughPools = pooled;
        Replies replies;
        // The limit takes in the added newline: 4094 characters make 4095 bytes and pass, while
        // one more character makes 4096 and is refused.
        const QByteArray longest(4094, 'x');
        send(sendGuestCommand, QByteArray(longest + "x").constData(), &replies);
        // The refusal comes back within the call itself, on both roads, and no session is opened
        // for it.
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0), kFailure);
        QTest::qWait(30);
        QCOMPARE(m_agent->sessionCount(), 0);

        send(sendGuestCommand, longest.constData(), &replies);
        QVERIFY(m_agent->waitForReceived(0, 4095));
        // A bare end marker completes the request with nothing before it. The count of 2 is the
        // earlier refusal plus this result.
        m_agent->sendPayload(0, kEnd);
        QTRY_COMPARE(replies.count(), 2);
    }

    void keyEventIsOneLine()
    {
        // Four sendevent calls joined into one shell line: key down with value 1, key up with
        // value 0, and after each a 0 0 0 event that closes the input report. One line means one
        // request, so the press and its release cannot be separated.
        QCOMPARE(guestKeyEventLine(1, 115),
                 QByteArray("sendevent /dev/input/event1 1 115 1; sendevent /dev/input/event1 0 0 0; "
                            "sendevent /dev/input/event1 1 115 0; sendevent /dev/input/event1 0 0 0"));
        sendGuestKeyEvent("phone-1", "127.0.0.1", m_agent->port(), 1, 115);
        QVERIFY(m_agent->waitForReceived(0, guestKeyEventLine(1, 115).size() + 1));
        QCOMPARE(m_agent->session(0).received, guestKeyEventLine(1, 115) + "\n");
    }

    // The answer arrives in two pieces, and the callback may run only once they form a complete
    // JSON document.
    void configAnswerWaitsForTheWholeDocument()
    {
        FakePhoneAgent::Script script;
        m_agent->setScript(script);
        QMutex mutex;
        QList<QJsonValue> results;
        ConfigService::getInstance()->request("phone-1", "127.0.0.1", m_agent->port(), "device", "imei",
                                              [&](QJsonValue value) {
                                                  QMutexLocker lock(&mutex);
                                                  results << value;
                                              });
        QVERIFY(m_agent->waitForReceived(0, 25));
        // Unlike a command line, the config request goes out without a closing newline.
        QCOMPARE(m_agent->session(0).received, QByteArray("{\"device\":\"imei\",\"op\":\"get\"}"));
        // This piece breaks off inside a string, so it cannot be parsed yet and nothing may be
        // called back.
        m_agent->sendPayload(0, "{\"result\":\"86");
        QTest::qWait(50);
        QCOMPARE(results.size(), 0);
        m_agent->sendPayload(0, "01\"}");
        QTRY_COMPARE(results.size(), 1);
        // The two pieces give {"result":"8601"}; the callback receives the value of "result", not
        // the whole document.
        QCOMPARE(results.first().toString(), QStringLiteral("8601"));
    }

    // Both services answer with raw bytes and no end marker, so the agent's close is what ends
    // them.
    void downloadAndFileListDeliverOnClose()
    {
        FakePhoneAgent::Script script;
        script.streamAfterReply = "a.txt|3\n";
        m_agent->setScript(script);
        QMutex mutex;
        QList<QByteArray> slices;
        QByteArray listing;
        DownloadFileService::getInstance()->downloadFile("phone-1", "127.0.0.1", m_agent->port(), "/sdcard/a.txt", 0,
                                                         [&](QString uuid, QString path, QByteArray data) {
                                                             QMutexLocker lock(&mutex);
                                                             if (uuid == "phone-1" && path == "/sdcard/a.txt")
                                                                 slices << data;
                                                         });
        // The first slice is delivered while the session is still open; a download does not hold
        // its data back until the end.
        QTRY_COMPARE(slices.size(), 1);
        m_agent->closeSession(0, false);
        QTRY_COMPARE(slices.size(), 2);
        // After an orderly close the callback is called once more with the word "finish" in place
        // of data.
        QCOMPARE(slices, (QList<QByteArray> { "a.txt|3\n", "finish" }));
        QCOMPARE(m_agent->session(0).kind, quint32(DownloadFileSocket));

        FileManagerService::getInstance()->queryFiles("phone-1", "127.0.0.1", m_agent->port(), 1,
                                                      [&](QByteArray data) {
                                                          QMutexLocker lock(&mutex);
                                                          listing = data;
                                                      });
        QVERIFY(m_agent->waitForInitPacket(1));
        // The listing needs time to arrive before the close, and nothing here signals that it has,
        // so the pause is fixed.
        QTest::qWait(100);
        m_agent->closeSession(1, false);
        QTRY_COMPARE(listing, QByteArray("a.txt|3\n"));
        QCOMPARE(m_agent->session(1).kind, quint32(FileManagerSocket));
    }

    // This request has no callback. What can be checked is the kind of channel the agent sees,
    // that it ends, and that the thread returns to its pool.
    void queryNowOpensAndCloses()
    {
        FakePhoneAgent::Script script;
        script.closeAfterReply = FakePhoneAgent::Script::Polite;
        m_agent->setScript(script);
        QueryNowService::getInstance()->queryNow("phone-1", "127.0.0.1", m_agent->port());
        QVERIFY(m_agent->waitForInitPacket(0));
        QCOMPARE(m_agent->session(0).kind, quint32(QueryNowSocket));
        QVERIFY(m_agent->waitForEnded(0));
        // The pool index here is the socket type itself. The thread may still be finishing after
        // the agent has seen the end, hence the wait.
        QTRY_COMPARE(ThreadPoolManager::getInstance()->pool(QueryNowSocket)->activeThreadCount(), 0);
    }
};

QTEST_GUILESS_MAIN(CommandSendingTest)
#include "tst_commandsending.moc"
