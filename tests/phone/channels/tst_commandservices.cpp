/*
 * Runs shell command services against a fake phone agent and checks both what the agent received
 * and what the reply handlers were given. A test queues a command, the service's thread opens a
 * channel for it, and the agent answers by its script or by hand. The handler then stores the
 * reply under a lock, where the test thread polls for it. A script has to be set before the
 * service connects, and a started service has to be stopped before the fixture with its agent goes
 * away.
 */
#include "channels/ChannelTimings.h"
#include "channels/CommandService.h"
#include "channels/GuestCommands.h"
#include "channels/HostCmdService.h"
#include "channels/ShellCommandService.h"

#include "PhoneChannelFixture.h"
#include "TestWaits.h"

#include <QtTest>

namespace {
// A command service of its own for each test; the process-wide ones are
// started once.
class TestCommandService : public ShellCommandService
{
public:
    TestCommandService()
        : ShellCommandService("TestCmdService", CommandSocket)
    {
        // A started service deletes itself once its thread has ended, which stopAndWait watches
        // for. One that was never started has to be deleted by the test.
        deleteWhenFinished();
    }
};

// Replies as they reach the handlers, with the thread that ran them.
struct Replies
{
    // Handlers append on a service's thread while the test thread reads, so both lists are touched
    // only under this lock.
    QMutex mutex;
    QList<QByteArray> texts;
    QList<QThread *> threads;

    // The handler keeps a pointer to this object, so the object must outlive each service that may
    // still call it.
    CommandReplyHandler handler()
    {
        return [this](const QByteArray &reply) {
            QMutexLocker lock(&mutex);
            texts.append(reply);
            threads.append(QThread::currentThread());
        };
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return texts.size();
    }
    QByteArray at(int i)
    {
        QMutexLocker lock(&mutex);
        // An index not yet filled gives an empty reply, the same as a real empty one, so tests
        // wait for the count first.
        return texts.value(i);
    }
    QThread *threadAt(int i)
    {
        QMutexLocker lock(&mutex);
        return threads.value(i);
    }
};
} // namespace

// Shell commands on a channel each: reply reading, the failure texts, one
// request after another, and the command lines of the guest helpers.
class TestCommandServices : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void replyIsCutAtTheMarker_data();
    void replyIsCutAtTheMarker();
    void failuresAlwaysReachTheHandler_data();
    void failuresAlwaysReachTheHandler();
    void requestsRunOneAfterAnother();
    void stoppedDuringInitWaitReportsNothing();
    void queueAndLengthLimits();

    void guestCommandLines();
    void clipboardIsCutToWholeCharacters();
    void helpersQueueTheExactLines();

private:
    std::unique_ptr<PhoneChannelFixture> m_env;
};

void TestCommandServices::init()
{
    // Each test gets a new agent, so its sessions count from 0, and the short waits are set
    // afresh.
    m_env.reset(new PhoneChannelFixture);
}

void TestCommandServices::cleanup()
{
    // The old fixture must go here, not in the next init: there the new one would be built first,
    // and the old destructor would then reset the timings it had just set.
    m_env.reset();
}

void TestCommandServices::replyIsCutAtTheMarker_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("whole") << QList<QByteArray>{"1150401\n## RESULT END ##\n"} << QByteArray("1150401\n");
    QTest::newRow("marker alone") << QList<QByteArray>{"## RESULT END ##\n"} << QByteArray();
    // The marker arrives in three parts, so it can only be found in the joined text. The line feed
    // before it belongs to the reply.
    QTest::newRow("split in the marker")
        << QList<QByteArray>{"line one\nline", " two\n## RESU", "LT END", " ##\n"} << QByteArray("line one\nline two\n");
    QTest::newRow("text after the marker") << QList<QByteArray>{"ok\n## RESULT END ##\nlate", " more"}
                                           << QByteArray("ok\n");
}

void TestCommandServices::replyIsCutAtTheMarker()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QByteArray, expected);
    Replies replies;
    auto *service = new TestCommandService;
    service->startService();
    QVERIFY(service->enqueue("get_version_number\n", replies.handler()));
    // The command is 18 characters and a line feed, 19 bytes. Waiting for them also makes sure the
    // channel is up before the agent sends.
    QVERIFY(m_env->agent->waitForReceived(0, 19));
    QCOMPARE(m_env->agent->session(0).received, QByteArray("get_version_number\n"));
    for (const QByteArray &piece : pieces) {
        m_env->agent->sendPayload(0, piece);
        // The pause lets the pieces arrive as separate reads instead of being joined on the way.
        QThread::msleep(10);
    }
    QTRY_COMPARE(replies.count(), 1);
    QCOMPARE(replies.at(0), expected);
    // The handler runs on the service's thread, not on a shared receive thread.
    QCOMPARE(replies.threadAt(0), static_cast<QThread *>(service));
    QVERIFY(m_env->agent->waitForEnded(0));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

// The first three rows fail before the channel is ready, so the command never started; the last
// two fail after it, when only the end of the reply is missing.
void TestCommandServices::failuresAlwaysReachTheHandler_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("nothing listens") << "refused connect" << QByteArray(ShellCommandService::kNotStarted);
    QTest::newRow("status refused") << "refused status" << QByteArray(ShellCommandService::kNotStarted);
    QTest::newRow("no status") << "no status" << QByteArray(ShellCommandService::kNotStarted);
    QTest::newRow("dropped before the marker") << "drop" << QByteArray(ShellCommandService::kIncomplete);
    QTest::newRow("no marker in time") << "silence" << QByteArray(ShellCommandService::kIncomplete);
}

void TestCommandServices::failuresAlwaysReachTheHandler()
{
    QFETCH(QString, failure);
    QFETCH(QByteArray, expected);
    // A short status wait only where its end is what is tested: elsewhere
    // the agent's reply must win the race against it.
    ChannelTimings::initPolls = failure == "no status"
        ? 20
        : TestWaits::channelLinked / qMax(1, ChannelTimings::initPollMs.load());
    // This bounds the silence row, where the agent accepts the channel and then sends nothing. The
    // fixture's destructor resets the timing.
    ChannelTimings::replyTimeoutMs = 200;
    FakePhoneAgent::Script script;
    if (failure == "refused connect")
        m_env->info->port = FakePhoneAgent::refusingPort();
    if (failure == "refused status")
        script.statusWord = -1;
    if (failure == "no status")
        script.answer = FakePhoneAgent::Script::Stall;
    if (failure == "drop") {
        // The text received before the drop is not handed over; the handler gets the failure text
        // alone.
        script.streamAfterReply = "partial reply";
        script.closeAfterReply = FakePhoneAgent::Script::Polite;
    }
    m_env->agent->setScript(script);

    Replies replies;
    auto *service = new TestCommandService;
    service->startService();
    QVERIFY(service->enqueue("reboot\n", replies.handler()));
    QTRY_COMPARE(replies.count(), 1);
    QCOMPARE(replies.at(0), expected);
    // A second report of the same failure would need a moment to show, so the count is checked
    // again after a pause.
    QTest::qWait(30);
    QCOMPARE(replies.count(), 1);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestCommandServices::requestsRunOneAfterAnother()
{
    FakePhoneAgent::Script script;
    script.payloadWithReply = "done\n## RESULT END ##\n";
    m_env->agent->setScript(script);
    Replies replies;
    auto *service = new TestCommandService;
    // All three requests are queued before the thread starts, so they are waiting together when it
    // begins.
    QVERIFY(service->enqueue("first\n", replies.handler()));
    // Without a handler the request still runs.
    QVERIFY(service->enqueue("second\n", nullptr));
    QVERIFY(service->enqueue("third\n", replies.handler()));
    service->startService();
    // Three requests give two replies, as the second has no handler.
    QTRY_COMPARE(replies.count(), 2);
    // The scripted reply comes along with the status, so it can be handled before the agent has
    // read the command. The received bytes are compared only once the sessions have ended.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_env->agent->waitForEnded(i));
    QCOMPARE(m_env->agent->sessionCount(), 3);
    const QList<QByteArray> commands{"first\n", "second\n", "third\n"};
    for (int i = 0; i < 3; ++i) {
        // Each request has a channel of its own, and session i holding command i shows that the
        // order was kept.
        QCOMPARE(m_env->agent->session(i).received, commands.at(i));
        QVERIFY(m_env->agent->session(i).ended);
    }
    QCOMPARE(replies.at(0), QByteArray("done\n"));
    QCOMPARE(replies.at(1), QByteArray("done\n"));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestCommandServices::stoppedDuringInitWaitReportsNothing()
{
    FakePhoneAgent::Script stall;
    stall.answer = FakePhoneAgent::Script::Stall;
    m_env->agent->setScript(stall);
    Replies replies;
    auto *service = new TestCommandService;
    service->startService();
    QVERIFY(service->enqueue("first\n", replies.handler()));
    QVERIFY(service->enqueue("second\n", replies.handler()));
    // The agent has the init packet but will not answer, so the stop falls within the wait for the
    // status.
    QVERIFY(m_env->agent->waitForInitPacket(0));
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
    // Neither the request under way nor the queued one reports, and the single session shows that
    // the second was never tried.
    QCOMPARE(replies.count(), 0);
    QCOMPARE(m_env->agent->sessionCount(), 1);
}

void TestCommandServices::queueAndLengthLimits()
{
    auto *service = new TestCommandService;
    // The service is not started, so nothing drains the queue: 999 requests fit and the 1000th is
    // refused.
    for (int i = 0; i < 999; ++i)
        QVERIFY(service->enqueue("x\n", nullptr));
    QVERIFY(!service->enqueue("x\n", nullptr));
    delete service;

    auto *fresh = new TestCommandService;
    // The limit counts the line feed: 4094 characters and one make 4095 and pass, 4095 and one
    // make 4096 and do not.
    QVERIFY(fresh->enqueue(QByteArray(4094, 'a').append('\n').constData(), nullptr));
    QVERIFY(!fresh->enqueue(QByteArray(4095, 'a').append('\n').constData(), nullptr));
    delete fresh;
    // The helpers' commands reach the agent with a line feed added, which would bring these 4095
    // bytes to 4096.
    QVERIFY(!sendGuestCmd(QByteArray(4095, 'b').constData(), nullptr, false));
}

void TestCommandServices::guestCommandLines()
{
    QCOMPARE(guestPropCommand("sys.killall", "1"), QByteArray("setprop \"sys.killall\" \"1\""));
    // A key is pressed (value 1) and released (value 0), each followed by the sync event 0 0 0
    // that makes the input system deliver it.
    QCOMPARE(guestKeyEventCommand(3, 115),
             QByteArray("sendevent /dev/input/event3 1 115 1; sendevent /dev/input/event3 0 0 0; "
                        "sendevent /dev/input/event3 1 115 0; sendevent /dev/input/event3 0 0 0"));
    QCOMPARE(guestClipboardCommand(""),
             QByteArray("am startservice -a com.android.launcher3_clip_base64 --es clip \"\""));
    QCOMPARE(guestClipboardCommand("hi"),
             QByteArray("am startservice -a com.android.launcher3_clip_base64 --es clip \"aGk=\""));
}

void TestCommandServices::clipboardIsCutToWholeCharacters()
{
    const QByteArray prefix("am startservice -a com.android.launcher3_clip_base64 --es clip \"");
    // Takes off the fixed beginning and the closing quote, then decodes what lies between.
    const auto decoded = [&prefix](const QByteArray &command) {
        return QByteArray::fromBase64(command.mid(prefix.size(), command.size() - prefix.size() - 1));
    };
    // 3018 bytes become 4024 Base64 characters. With the 64 before them, the closing quote and the
    // line feed that is 4090, within the length limit.
    const QByteArray fits(3018, 'a');
    QCOMPARE(decoded(guestClipboardCommand(fits.constData())), fits);
    // 1006 three-byte characters are 3018 bytes; the 1007th would pass the limit.
    const QByteArray wide = QString(1100, QChar(0x4E2D)).toUtf8();
    QCOMPARE(decoded(guestClipboardCommand(wide.constData())), wide.left(3018));
    // A character outside the basic plane is kept or dropped whole.
    const QByteArray mixed = QByteArray(3016, 'a') + QString::fromUcs4(U"\U0001F600").toUtf8();
    // The last character takes 4 bytes and would end at 3020, past 3018, so the cut falls back to
    // 3016 and leaves no half character.
    QCOMPARE(decoded(guestClipboardCommand(mixed.constData())), QByteArray(3016, 'a'));
    QVERIFY(guestClipboardCommand(QByteArray(5000, 'z').constData()).size() + 1
            <= ShellCommandService::kMaxCommandLength);
}

void TestCommandServices::helpersQueueTheExactLines()
{
    FakePhoneAgent::Script script;
    script.payloadWithReply = "com.example.ime/.Service\n## RESULT END ##\n";
    m_env->agent->setScript(script);
    // These are the process-wide services, so this is the only test that starts them, and it runs
    // all the helpers in one go.
    CommandService::getInstance()->startService();
    HostCmdService::getInstance()->startService();

    Replies replies;
    QVERIFY(sendHostCmd("get_version_number", replies.handler(), true));
    QTRY_COMPARE(replies.count(), 1);
    // The reply came with the status: the command may still be on its way.
    QVERIFY(m_env->agent->waitForEnded(0));
    // The kind tells the two services apart: host commands and guest commands open different
    // channels on the same agent.
    QCOMPARE(m_env->agent->session(0).kind, quint32(HostCmdSocket));
    QCOMPARE(m_env->agent->session(0).received, QByteArray("get_version_number\n"));

    QVERIFY(queryGuestInputMethod(replies.handler()));
    QTRY_COMPARE(replies.count(), 2);
    QCOMPARE(replies.at(1), QByteArray("com.example.ime/.Service\n"));
    QVERIFY(m_env->agent->waitForEnded(1));
    QCOMPARE(m_env->agent->session(1).kind, quint32(CommandSocket));
    QCOMPARE(m_env->agent->session(1).received, QByteArray("settings get secure default_input_method\n"));

    // No handler is given here, so the test waits for the third session itself instead of a reply.
    sendGuestKeyEvent(2, 114);
    QVERIFY(m_env->agent->waitForSessions(3));
    QVERIFY(m_env->agent->waitForEnded(2));
    QCOMPARE(m_env->agent->session(2).received, guestKeyEventCommand(2, 114) + '\n');

    QVERIFY(sendClipboardToGuest("hi", replies.handler(), false));
    QTRY_COMPARE(replies.count(), 3);
    QVERIFY(m_env->agent->waitForEnded(3));
    QCOMPARE(m_env->agent->session(3).received, guestClipboardCommand("hi") + '\n');
    // Both are told to stop before either is waited for. Their threads must have ended before
    // cleanup takes away the agent they connect to.
    CommandService::getInstance()->stopService();
    HostCmdService::getInstance()->stopService();
    QVERIFY(CommandService::getInstance()->wait(TestWaits::reply));
    QVERIFY(HostCmdService::getInstance()->wait(TestWaits::reply));
}

QTEST_GUILESS_MAIN(TestCommandServices)
#include "tst_commandservices.moc"
