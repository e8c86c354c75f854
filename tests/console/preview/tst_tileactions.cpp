/*
 * Follows a tile's actions from the click through the message box to a fake phone or a fake web
 * service, and back through the reply to the phone's fields, the bus and the script bar. The web
 * server and the service behind it run for the whole class, while init() starts a new phone agent
 * for each test and writes its port into the phones before any tile is bound. Boxes are modal, so
 * the object that answers them is created before the action. Replies arrive on other threads, so
 * results are awaited with the event loop running.
 */
#include "preview/PreviewItem.h"

#include "BusSpy.h"
#include "FakeHttpServer.h"
#include "FakePhoneAgent.h"
#include "MessageBoxAnswerer.h"
#include "PreviewFixture.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "channels/SocketType.h"
#include "config/DevodGlobals.h"
#include "phone_channels/ChannelRequestRunnable.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_model/UserManager.h"
#include "preview/RevolvingLanternLabel.h"
#include "shell/ConsoleGlobals.h"
#include "web_api/ModifyGuestService.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace previewtest;

namespace {
const QString kGuestPath = QStringLiteral("/v3/userguest.php");
// Closes the text a phone sends back; replying() appends it, and a reply sent by hand needs it
// too.
const QByteArray kEnd("## RESULT END ##\n");

// Gives the script label's text its argument, so the test sees the name.
class ScriptTextTranslator : public QTranslator
{
public:
    // For other texts the null string makes Qt fall back to the source text, so the tests can go
    // on comparing keys.
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QByteArray(sourceText) == "Lb_RunningScript" ? QStringLiteral("Running: %1") : QString();
    }
};

FakePhoneAgent::Script replying(const QByteArray &reply)
{
    FakePhoneAgent::Script script;
    script.payloadWithReply = reply + kEnd;
    return script;
}
} // namespace

class TestTileActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void restartWaitsThenRestarts();
    void restoreNeedsTheConfirmationTicked();
    void cancelledBoxesSendNothing();
    void changeMotherboardWithOrWithoutData();
    void destroyAndCancelAssistanceAskTheService();

    void scriptBarFollowsTheReplies();
    void stopDropsTheReplyOfAQueryUnderWay();
    void phoneOutOfNormalOperationIsNotAsked();
    void requestedCheckComesAfterTheDelay();
    void queryRefusedAtOnceKeepsTheBar();

private:
    // The script timings are set before the binding, whose own check uses them.
    std::unique_ptr<PreviewItem> boundTile(int n, int scriptPeriod = 100000, int scriptCheckDelay = 100000);
    int sessionsWith(const QByteArray &line) const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    std::unique_ptr<FakeHttpServer> m_server;
    ScriptTextTranslator m_translator;
    QList<ItemInfo *> m_phones;
};

void TestTileActions::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QCoreApplication::installTranslator(&m_translator);
    gRefreshInterval = 30000;
    // Requests do without the pools of SocketServiceManager; the last test switches them on for a
    // single send.
    gSendThroughPools = false;
    // A waiting second lasts 200 ms here (replies are awaited 6 s), a poll of
    // the init status 5 ms.
    TimerManager::getInstance()->setTickInterval(200);
    ThreadPoolManager::getInstance();
    ChannelRequestRunnable::setInitPollInterval(5);
    m_server = std::make_unique<FakeHttpServer>();
    m_server->setReply(kGuestPath, FakeHttpReply::json({{"rc", 0}}));
    // Together with the version below this leads requests to kGuestPath on the fake server. Both
    // are set before the service is started.
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    ModifyGuestService::getInstance()->startService();
}

void TestTileActions::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    // The agent expects the same token that the user gets as accesstoken below.
    m_agent = std::make_unique<FakePhoneAgent>("phone-token");
    m_agent->setScript(replying("ok\n"));
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("alice");
    user->usertoken = QStringLiteral("user-token");
    user->accesstoken = QStringLiteral("phone-token");
    user->newWan = false;
    m_phones = loadPhones(2);
    for (ItemInfo *phone : qAsConst(m_phones)) {
        phone->ip = QStringLiteral("127.0.0.1");
        // Each test's agent has its own port, so the phones are pointed at it every time.
        phone->port = m_agent->port();
    }
    // The server outlives the tests, and some of them count requests from zero.
    m_server->clearRequests();
}

void TestTileActions::cleanup()
{
    // The tiles are local to the tests and already gone, so the phones can go now, before the
    // agent they point to.
    clearPhones();
    m_agent.reset();
    m_folder.reset();
}

void TestTileActions::cleanupTestCase()
{
    ModifyGuestService::getInstance()->stopService();
    // Lets events that are still queued run before the singletons below are released.
    QTest::qWait(100);
    QCoreApplication::removeTranslator(&m_translator);
    SynchronizerManager::release();
    ClientManager::release();
    MessageCenter::release();
    m_server.reset();
}

// The number counts from 1 as uuidOf() does, so tile 1 shows m_phones.at(0).
std::unique_ptr<PreviewItem> TestTileActions::boundTile(int n, int scriptPeriod, int scriptCheckDelay)
{
    auto tile = std::make_unique<PreviewItem>();
    tile->setScriptTimings(scriptPeriod, scriptCheckDelay);
    tile->resize(144, 292);
    tile->setUuid(uuidOf(n), false);
    return tile;
}

int TestTileActions::sessionsWith(const QByteArray &line) const
{
    int found = 0;
    for (int i = 0; i < m_agent->sessionCount(); ++i) {
        // The callers include the line end, so a longer command that merely starts the same way
        // does not match.
        if (m_agent->session(i).received.contains(line))
            ++found;
    }
    return found;
}

void TestTileActions::restartWaitsThenRestarts()
{
    auto tile = boundTile(1);
    ItemInfo *phone = m_phones.at(0);
    BusSpy bus({QStringLiteral("PREV_DEVICE_WAIT_STATUS")});
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    tile->onactClickRestart();
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_AreYouSureToRestartThisDevice")));
    // At once: waiting, a minute long; the reply waits for the GUI thread.
    QCOMPARE(phone->waitState, 4);
    // The countdown tells the two waits apart: above 10 while the command is on its way, at most
    // 10 once the phone is restarting.
    QVERIFY(phone->waitCountdown > 10);
    QCOMPARE(bus.count(QStringLiteral("PREV_DEVICE_WAIT_STATUS")), 1);

    // The reply, handed over from the pool's thread, turns it into restarting.
    QTRY_COMPARE_WITH_TIMEOUT(phone->waitState, 0, TestWaits::reply);
    QVERIFY(phone->waitCountdown <= 10);
    // One message came with the click, the second comes with the reply.
    QTRY_COMPARE(bus.count(QStringLiteral("PREV_DEVICE_WAIT_STATUS")), 2);
    QCOMPARE(bus.lastPayload(QStringLiteral("PREV_DEVICE_WAIT_STATUS")).toStringList(), QStringList{uuidOf(1)});
    // The reply arrives on another thread, but listeners on the bus must be called from the GUI
    // thread.
    QVERIFY(bus.postedOnlyFrom(QStringLiteral("PREV_DEVICE_WAIT_STATUS"), QThread::currentThread()));
    // The agent may record the bytes just after it replied.
    QTRY_COMPARE_WITH_TIMEOUT(sessionsWith("reboot\n"), 1, TestWaits::reply);
    QCOMPARE(m_agent->session(0).kind, quint32(HostCmdSocket));
    // The other phone has the same address and port, and must stay without a wait.
    QCOMPARE(m_phones.at(1)->waitState, -1);
}

void TestTileActions::restoreNeedsTheConfirmationTicked()
{
    auto tile = boundTile(2);
    bool disabledAtFirst = false;
    bool followsTheBox = false;
    // Runs while the box is open, so it notes its findings in the two flags, which are checked
    // after the box has closed.
    MessageBoxAnswerer answerer({[&](RodeMsgBox *box) {
        QPushButton *ok = nullptr;
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Btn_OK"))
                ok = button;
        }
        QCheckBox *sure = box->findChild<QCheckBox *>();
        // A box without the expected parts is closed, otherwise the modal call would not return;
        // the flags stay false and the test fails below.
        if (!ok || !sure || sure->text() != QLatin1String("Chk_ComfirmExec")) {
            box->reject();
            return;
        }
        disabledAtFirst = !ok->isEnabled() && !sure->isChecked();
        // Ticked, unticked and ticked again, to show that OK follows the box both ways; the last
        // tick lets the click through.
        sure->setChecked(true);
        const bool enabled = ok->isEnabled();
        sure->setChecked(false);
        const bool disabledAgain = !ok->isEnabled();
        sure->setChecked(true);
        followsTheBox = enabled && disabledAgain;
        ok->click();
    }});
    BusSpy bus({QStringLiteral("PREV_DEVICE_WAIT_STATUS")});
    tile->onactClickRestore();
    QVERIFY(disabledAtFirst);
    QVERIFY(followsTheBox);
    QCOMPARE(m_phones.at(1)->waitState, 4);
    // The same first wait, 4, as for a restart, but the reply turns it into 3 instead of 0.
    QTRY_COMPARE_WITH_TIMEOUT(m_phones.at(1)->waitState, 3, TestWaits::reply);
    QTRY_COMPARE(bus.count(QStringLiteral("PREV_DEVICE_WAIT_STATUS")), 2);
    QVERIFY(bus.postedOnlyFrom(QStringLiteral("PREV_DEVICE_WAIT_STATUS"), QThread::currentThread()));
    QTRY_COMPARE_WITH_TIMEOUT(sessionsWith("factory_reset\n"), 1, TestWaits::reply);
}

void TestTileActions::cancelledBoxesSendNothing()
{
    auto tile = boundTile(1);
    QSignalSpy moved(tile.get(), &PreviewItem::sigOutmigtation);
    QSignalSpy movedWithout(tile.get(), &PreviewItem::sigOutmigtationWithoutData);
    using Action = void (PreviewItem::*)();
    // The five actions that open a box share one signature, so the same list serves the bound tile
    // and the add-phone tile.
    const QList<Action> actions{&PreviewItem::onactClickRestart, &PreviewItem::onactClickRestore,
                                &PreviewItem::onactClickChangeMotherboard, &PreviewItem::onactClickDestory,
                                &PreviewItem::onbtnClickCancelRemoteAssistance};
    for (Action action : actions) {
        // A new answerer for each action keeps answered() at 1 for each box.
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_Cancel"))});
        (tile.get()->*action)();
        QCOMPARE(answerer.answered(), 1);
    }
    // Nothing can be awaited when nothing should happen, so a request sent by mistake gets time to
    // arrive.
    QTest::qWait(100);
    QCOMPARE(m_agent->sessionCount(), 0);
    QCOMPARE(m_server->requestCount(), 0);
    QCOMPARE(m_phones.at(0)->waitState, -1);
    QCOMPARE(moved.count() + movedWithout.count(), 0);

    // The add-phone tile has nothing to act on: no box either.
    PreviewItem addTile;
    // An empty uuid makes this the add-phone tile.
    addTile.setUuid(QString(), false);
    MessageBoxAnswerer unused({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    for (Action action : actions)
        (addTile.*action)();
    QCOMPARE(unused.answered(), 0);
}

void TestTileActions::changeMotherboardWithOrWithoutData()
{
    auto tile = boundTile(1);
    QSignalSpy moved(tile.get(), &PreviewItem::sigOutmigtation);
    QSignalSpy movedWithout(tile.get(), &PreviewItem::sigOutmigtationWithoutData);

    MessageBoxAnswerer keep({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    tile->onactClickChangeMotherboard();
    QCOMPARE(keep.answered(), 1);
    QVERIFY(keep.texts(0).contains(QStringLiteral("Tips_ChangeMotherBoard")));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toString(), uuidOf(1));

    // Unticking "keep data" warns at once; OK then moves without the data.
    MessageBoxAnswerer drop({MessageBoxAnswerer::check(QStringLiteral("Chk_KeepData"), false, QStringLiteral("Btn_OK")),
                             MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    tile->onactClickChangeMotherboard();
    QCOMPARE(drop.answered(), 2);
    QVERIFY(drop.texts(1).contains(QStringLiteral("Tips_OperationWillCleanData")));
    QCOMPARE(movedWithout.count(), 1);
    QCOMPARE(movedWithout.at(0).at(0).toString(), uuidOf(1));
    // Still the one from the first round: moving without data must not send the other signal as
    // well.
    QCOMPARE(moved.count(), 1);
}

void TestTileActions::destroyAndCancelAssistanceAskTheService()
{
    auto tile = boundTile(2);
    BusSpy bus({QStringLiteral("REFRESH_REMOTE_LIST")});
    {
        // The block ends this answerer before the next action gets its own.
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
        tile->onactClickDestory();
        QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_AreYouSureToDeleteThisDevice")));
    }
    // Requests and bus messages are not cleared between the two actions, so the second one waits
    // for a count of 2.
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kGuestPath));
    QTRY_COMPARE_WITH_TIMEOUT(bus.count(QStringLiteral("REFRESH_REMOTE_LIST")), 1, TestWaits::reply);
    FakeHttpRequest request = m_server->lastRequest(kGuestPath);
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("deleteexpireguest"));
    QCOMPARE(request.form.value("guestuuid").toString(), uuidOf(2));

    // Cancelling an assistance ends with a check on the phone's ping channel.
    m_agent->setScript(FakePhoneAgent::Script());
    {
        MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
        tile->onbtnClickCancelRemoteAssistance();
        QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_AreYouSureToCancelRemoteAssistance")));
    }
    QVERIFY(m_server->waitForRequests(2, TestWaits::reply, kGuestPath));
    request = m_server->lastRequest(kGuestPath);
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("cancelassistance"));
    QCOMPARE(request.form.value("guestuuid").toString(), uuidOf(2));
    QTRY_COMPARE_WITH_TIMEOUT(bus.count(QStringLiteral("REFRESH_REMOTE_LIST")), 2, TestWaits::reply);
    // Both replies come on the service's thread and post from the GUI thread.
    QVERIFY(bus.postedOnlyFrom(QStringLiteral("REFRESH_REMOTE_LIST"), QThread::currentThread()));
    // The check runs on the GUI thread: wait with its events flowing.
    QTRY_VERIFY_WITH_TIMEOUT(m_agent->sessionCount() == 1 && !m_agent->session(0).initPacket.isEmpty(), TestWaits::reply);
    // The kind word the second ping channel puts on the wire.
    QCOMPARE(m_agent->session(0).kind, 265u);
    // The phone answered: the check lets the channel go.
    QTRY_VERIFY_WITH_TIMEOUT(m_agent->session(0).ended, TestWaits::reply);
}

void TestTileActions::scriptBarFollowsTheReplies()
{
    m_agent->setScript(replying("/sdcard/scripts/farm.daily.js\n"));
    // A period of 100 makes the tile ask again and again by itself.
    auto tile = boundTile(1, 100);
    QTRY_VERIFY_WITH_TIMEOUT(!tile->scriptBar()->isHidden(), TestWaits::reply);
    // The label shows the file name up to its first dot, "farm" out of "farm.daily.js", while the
    // phone keeps the whole path.
    QCOMPARE(tile->scriptLabel()->text(), QStringLiteral("Running: farm"));
    QCOMPARE(m_phones.at(0)->runningScript, QStringLiteral("/sdcard/scripts/farm.daily.js"));

    // A failed exchange keeps what was shown; an empty reply hides the bar.
    m_agent.reset();
    // Time for about three queries, none of which finds an agent.
    QTest::qWait(300);
    QVERIFY(!tile->scriptBar()->isHidden());
    m_agent = std::make_unique<FakePhoneAgent>("phone-token");
    m_agent->setScript(replying("\n"));
    // The new agent listens elsewhere; the bound tile has to pick up the phone's changed port with
    // its next query.
    m_phones.at(0)->port = m_agent->port();
    QTRY_VERIFY_WITH_TIMEOUT(tile->scriptBar()->isHidden(), TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(sessionsWith("query_running_script\n") >= 1, TestWaits::reply);
}

void TestTileActions::stopDropsTheReplyOfAQueryUnderWay()
{
    FakePhoneAgent::Script stall;
    // The agent holds its answers back until the test sends them, which lets the test choose the
    // order.
    stall.answer = FakePhoneAgent::Script::Stall;
    m_agent->setScript(stall);
    auto tile = boundTile(1);
    m_phones.at(0)->runningScript = QStringLiteral("/s/old.js");
    // Shows the bar from the phone's field alone, without asking the phone.
    tile->onRefreshScriptStatus();
    QVERIFY(!tile->scriptBar()->isHidden());

    tile->onTimeoutScript();
    // Waiting here makes the query session 0, so the stop command becomes session 1.
    QVERIFY(m_agent->waitForInitPacket(0, TestWaits::channelLinked));
    tile->stopScriptButton()->click();
    // The bar goes with the click and does not wait for the phone's answer.
    QVERIFY(tile->scriptBar()->isHidden());
    QVERIFY(m_agent->waitForInitPacket(1, TestWaits::channelLinked));

    // The query's answer comes after the stop: it is dropped.
    m_agent->replyStatus(0, 0);
    m_agent->sendPayload(0, "/s/old.js\n" + kEnd);
    m_agent->replyStatus(1, 0);
    // 12 is the length of "stop_script\n", and 21 below that of "query_running_script\n".
    QVERIFY(m_agent->waitForReceived(1, 12, TestWaits::reply));
    QVERIFY(m_agent->session(1).received.startsWith("stop_script\n"));
    QVERIFY(m_agent->waitForReceived(0, 21, TestWaits::reply));
    // Time for the late answer to reach the tile, where it would bring back the bar and the old
    // script.
    QTest::qWait(200);
    QVERIFY(tile->scriptBar()->isHidden());
    QVERIFY(m_phones.at(0)->runningScript.isEmpty());
}

void TestTileActions::phoneOutOfNormalOperationIsNotAsked()
{
    m_phones.at(0)->status = 1;
    m_phones.at(0)->runningScript = QStringLiteral("/s/kept.js");
    auto tile = boundTile(1, 50, 50);
    tile->onTimeoutScript();
    // The bar still follows the phone's field, though the phone itself is not asked.
    QVERIFY(!tile->scriptBar()->isHidden());
    // Six periods of 50 pass without a session.
    QTest::qWait(300);
    QCOMPARE(m_agent->sessionCount(), 0);
    // The next pass of the tile's own timer has to notice this, as nothing else tells it.
    m_phones.at(0)->runningScript.clear();
    QTRY_VERIFY(tile->scriptBar()->isHidden());
}

void TestTileActions::requestedCheckComesAfterTheDelay()
{
    m_agent->setScript(replying("/s/now.js\n"));
    auto tile = boundTile(2);
    auto other = boundTile(1);
    QTest::qWait(100);
    QCOMPARE(m_agent->sessionCount(), 0);

    // Changed after the binding, so the short delay applies to the requested check and not to the
    // one that binding starts.
    tile->setScriptTimings(100000, 1000);
    const QVariant uuid(uuidOf(2));
    // Both tiles hear the message, but just the one with this uuid may act on it: one session, and
    // the other bar stays hidden.
    MessageCenter::defaultCenter()->postModuleMessage("PREV_CHECK_SCRIPT_STATUS", &uuid);
    // Well before the delay of 1000 is over, so a check sent straight away would be seen.
    QTest::qWait(50);
    QCOMPARE(m_agent->sessionCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!tile->scriptBar()->isHidden(), TestWaits::reply);
    QCOMPARE(m_agent->sessionCount(), 1);
    QVERIFY(other->scriptBar()->isHidden());
}

void TestTileActions::queryRefusedAtOnceKeepsTheBar()
{
    // Without its pool the query fails before the send returns, on this
    // thread: the reply and the bar's refresh must not wait on each other.
    QVERIFY(!SocketServiceManager::pool(QStringLiteral("hostCommand")));
    auto tile = boundTile(1);
    m_phones.at(0)->runningScript = QStringLiteral("/s/kept.js");
    gSendThroughPools = true;
    tile->onTimeoutScript();
    // Can be switched off right here, because the send has already failed by the time
    // onTimeoutScript() returns.
    gSendThroughPools = false;
    // The failure is handled on the next pass of the event loop.
    QTRY_VERIFY(!tile->scriptBar()->isHidden());
    // A failed query says nothing about the script, so the name must stay as it was.
    QCOMPARE(m_phones.at(0)->runningScript, QStringLiteral("/s/kept.js"));
    QCOMPARE(m_agent->sessionCount(), 0);
}

QTEST_MAIN(TestTileActions)
#include "tst_tileactions.moc"
