/*
 * Tests the sync mode of the phone page by clicking its sync switch and reading back the mode, the
 * switch, the stored delay and the messages. Each test loads phones p0, p1 and so on through
 * makePage, selects the first few and shows a real page. Network and window parts are replaced: a
 * fake HTTP server, a fan-out that counts its calls, peers without previews and fake phone
 * windows. The managers are process-wide singletons, so init sets their state and cleanup releases
 * or clears it between tests.
 */
#include "phone_page/DuvurAvoriveWidget.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/SelectSyncDelayDialog.h"
#include "preview/PreviewWidget.h"
#include "shell/ConsoleGlobals.h"
#include "widgets/CustomizeToolTip.h"
#include "widgets/RodeRadioButton.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SyncFanOut.h"
#include "windowlink/SynchronizerManager.h"
#include "windowlink/WindowLinkPeers.h"

#include "FakeHttpServer.h"
#include "FakePhoneWindow.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// Gives the limit text its argument, so the test sees the number.
class LimitTextTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no text, and Qt then falls back to the key
    // itself. That is why the tests can compare labels with keys such as "Btn_Sync".
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QByteArray(sourceText) == "Tips_SelectCountReachLimitForSync" ? QStringLiteral("at most %1")
                                                                              : QString();
    }
};

// Stands in for the real fan-out and records how often switching off asked for all devices to be
// removed.
class CountingFanOut : public SyncFanOut
{
public:
    void removeAllSyncDevices() override { ++removeAllCalls; }
    int removeAllCalls = 0;
};

class NoPreviews : public WindowLinkPeers
{
public:
    void stopAllPreviews() override {}
};

// Numbers and times travel as strings. The end time lies 100000000 seconds after the current time,
// so the phone has not run out. The uuid doubles as the name.
QJsonObject syncPhone(const QString &uuid)
{
    return QJsonObject { { "guestuuid", uuid }, { "ip", "10.0.0.1" }, { "port", "5000" }, { "nametag", uuid },
                         { "module", "std" },   { "status", "0" },     { "currenttime", "1700000000" },
                         { "endtime", "1800000000" } };
}

// p0 .. p<count - 1> in the default group.
void loadPhones(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list << syncPhone(QStringLiteral("p%1").arg(i));
    const QJsonArray groups { QJsonObject {
        { "groupid", "1" }, { "groupname", "Default" }, { "isdefault", "1" }, { "list", list } } };
    // The manager is fed the same kind of JSON text as a reload: an array of groups, here a single
    // one that holds the whole list.
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
}
} // namespace

class TestSyncMode : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void limitOfPhones_data();
    void limitOfPhones();
    void speedPromptAndDoNotRemind();
    void switchingOffStopsTheSynchronisation();
    void speedDialogCancelled();
    void nothingSelectedShowsTheTip();
    void switchingOnClosesTheSelectedWindows();

private:
    DuvurAvoriveWidget *makePage(int phones, int selected);
    QLabel *syncLabel() const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<DuvurAvoriveWidget> m_page;
    LimitTextTranslator m_translator;
    // Handed to SynchronizerManager by address, so it is a member that outlives each test. cleanup
    // releases the manager before this object goes away.
    CountingFanOut m_fanOut;
    QString m_suffix;
};

void TestSyncMode::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QCoreApplication::installTranslator(&m_translator);
    WindowLinkPeers::setInstance(new NoPreviews);
}

void TestSyncMode::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    gHostAddress = m_server->baseUrl().toString();
    // limitOfPhones changes this global, so it is put back before each test.
    gMaxSyncNum = 1000;
    UserManager::getInstance()->username = "alice";
    UserManager::getInstance()->accesstoken = "channel-token";
    m_fanOut.removeAllCalls = 0;
    // cleanup releases the SynchronizerManager, so the fan-out has to be handed over again for
    // each test.
    SynchronizerManager::getInstance()->setFanOut(&m_fanOut);
}

void TestSyncMode::cleanup()
{
    // The page goes first, while the managers it works with still exist. Objects waiting in
    // deleteLater are then deleted by the sendPostedEvents call, before the server and the folder
    // are taken away.
    m_page.reset();
    ClientManager::release();
    SynchronizerManager::release();
    PhoneManager::getInstance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    m_folder.reset();
}

// Selects p0 to p<selected - 1> before the page is built, so selected must not exceed phones:
// findItem's result is used without a check. Returns null when the window does not appear, which
// callers test with QVERIFY, since that macro cannot return from a function with a result. The
// page stays owned by m_page.
DuvurAvoriveWidget *TestSyncMode::makePage(int phones, int selected)
{
    loadPhones(phones);
    for (int i = 0; i < selected; ++i)
        PhoneManager::getInstance()->findItem(QStringLiteral("p%1").arg(i))->setSelected(true, true);
    m_page = std::make_unique<DuvurAvoriveWidget>(nullptr);
    m_page->resize(1200, 700);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    m_page->updateDate();
    return m_page.get();
}

// Finds the label by its text in either state, so it works before and after the switch is clicked.
// Returns null when neither text is there.
QLabel *TestSyncMode::syncLabel() const
{
    for (QLabel *label : m_page->findChildren<QLabel *>()) {
        if (label->text() == "Btn_Sync" || label->text() == "Btn_SyncIsRunning")
            return label;
    }
    return nullptr;
}

void TestSyncMode::limitOfPhones_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("accepted");
    // The limit itself is still allowed and one phone more is refused: with limit 5, five pass and
    // six do not.
    QTest::newRow("default limit reached") << 1000 << 1000 << true;
    QTest::newRow("default limit passed") << 1000 << 1001 << false;
    QTest::newRow("configured limit reached") << 5 << 5 << true;
    QTest::newRow("configured limit passed") << 5 << 6 << false;
}

void TestSyncMode::limitOfPhones()
{
    QFETCH(int, limit);
    QFETCH(int, selected);
    QFETCH(bool, accepted);
    gMaxSyncNum = limit;
    DuvurAvoriveWidget *page = makePage(selected, selected);
    QVERIFY(page);
    QCOMPARE(page->selectedPhones().size(), selected);
    // Turns the speed question off, so that the limit alone decides what the click does.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::show_sync_delay_setting, false);
    // Set up before the click, because the answer has to be ready when the box opens during
    // click().
    MessageBoxAnswerer answerer({ MessageBoxAnswerer::press("Btn_OK") });
    page->syncSwitch()->click();
    QCOMPARE(page->isSyncModeOn(), accepted);
    QCOMPARE(page->syncSwitch()->isChecked(), accepted);
    QCOMPARE(answerer.answered(), accepted ? 0 : 1);
    // For limit 5 the box must contain "at most 5", which shows that the configured number reached
    // the text.
    if (!accepted)
        QVERIFY(answerer.texts(0).contains(QStringLiteral("at most %1").arg(limit)));
}

// Goes through three rounds: a cancelled question, an answer given together with do-not-remind,
// and a switch-on that must not ask any more.
void TestSyncMode::speedPromptAndDoNotRemind()
{
    DuvurAvoriveWidget *page = makePage(3, 2);
    QVERIFY(page);
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::sync_delay, 1);
    int asked = 0;
    int answer = -1;
    bool doNotRemind = false;
    // The lambda holds the local variables by reference, so changing answer or doNotRemind below
    // changes the next reply. The page lives on until cleanup, so the prompt must not be called
    // after this function has returned.
    page->setSyncDelayPrompt([&](QWidget *parent) {
        ++asked;
        // The question must be asked on top of the page. With another parent the reply is -2, and
        // the stored delay of 2 expected below would not come about.
        if (parent != m_page.get())
            return -2;
        // As the dialog's do-not-remind box does at its click.
        if (doNotRemind)
            config->setRodeConfig(ConfigKeys::Preference::show_sync_delay_setting, false);
        return answer;
    });

    page->syncSwitch()->click();
    QCOMPARE(asked, 1);
    // The reply -1 counts as cancelled: the switch springs back and the stored delay keeps its 1.
    QVERIFY(!page->isSyncModeOn());
    QVERIFY(!page->syncSwitch()->isChecked());
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::sync_delay).toInt(), 1);

    answer = 2;
    doNotRemind = true;
    page->syncSwitch()->click();
    QCOMPARE(asked, 2);
    QVERIFY(page->isSyncModeOn());
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::sync_delay).toInt(), 2);

    page->syncSwitch()->click();
    QVERIFY(!page->isSyncModeOn());
    // A value that would show if the prompt were used again. asked stays at 2 and the delay stays
    // at 2, so the earlier choice is reused.
    answer = 0;
    page->syncSwitch()->click();
    QCOMPARE(asked, 2);
    QVERIFY(page->isSyncModeOn());
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::sync_delay).toInt(), 2);
}

void TestSyncMode::switchingOffStopsTheSynchronisation()
{
    DuvurAvoriveWidget *page = makePage(3, 2);
    QVERIFY(page);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::show_sync_delay_setting, false);
    QVERIFY(syncLabel());
    page->syncSwitch()->click();
    QVERIFY(page->isSyncModeOn());
    QCOMPARE(syncLabel()->text(), QStringLiteral("Btn_SyncIsRunning"));
    // Grouping is locked while sync mode runs and comes free again when it ends.
    QVERIFY(!page->groupingSwitch()->isEnabled());
    QCOMPARE(m_fanOut.removeAllCalls, 0);

    page->syncSwitch()->click();
    QVERIFY(!page->isSyncModeOn());
    QVERIFY(!page->syncSwitch()->isChecked());
    QCOMPARE(syncLabel()->text(), QStringLiteral("Btn_Sync"));
    QVERIFY(page->groupingSwitch()->isEnabled());
    QCOMPARE(m_fanOut.removeAllCalls, 1);

    // Logging out ends sync mode the same way.
    page->syncSwitch()->click();
    QVERIFY(page->isSyncModeOn());
    MessageCenter::defaultCenter()->postModuleMessage("USER_LOGOUT", nullptr);
    // Checked straight after posting, without a wait, so the page has to handle the logout within
    // the postModuleMessage call.
    QVERIFY(!page->isSyncModeOn());
    QCOMPARE(m_fanOut.removeAllCalls, 2);
}

void TestSyncMode::speedDialogCancelled()
{
    DuvurAvoriveWidget *page = makePage(3, 2);
    QVERIFY(page);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::sync_delay, 1);
    bool seen = false;
    // click() does not return while the modal dialog is open, so the test cannot press its buttons
    // afterwards. The timer runs inside the dialog's own event loop and does it from there.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<SelectSyncDelayDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        // A speed is picked first and then the dialog is cancelled, which shows that the pick is
        // dropped: the delay is still 1 at the end.
        dialog->slowButton()->click();
        dialog->cancelButton()->click();
    });
    poll.start();
    page->syncSwitch()->click();
    // Without this the checks below could pass even if no dialog had ever opened.
    QVERIFY(seen);
    QVERIFY(!page->isSyncModeOn());
    QVERIFY(!page->syncSwitch()->isChecked());
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::sync_delay).toInt(), 1);
}

void TestSyncMode::nothingSelectedShowsTheTip()
{
    DuvurAvoriveWidget *page = makePage(3, 0);
    QVERIFY(page);
    int asked = 0;
    page->setSyncDelayPrompt([&](QWidget *) { return ++asked; });
    // This is a dynamic property and not setEnabled(false). A button that is really disabled
    // ignores click(), and the tip could then never appear.
    page->syncSwitch()->setProperty("disabled", true);
    page->syncSwitch()->click();
    QVERIFY(!page->syncSwitch()->isChecked());
    QVERIFY(!page->isSyncModeOn());
    QCOMPARE(asked, 0);
    CustomizeToolTip *tip = CustomizeToolTip::getInstance();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->textLabel()->text(), QStringLiteral("Lb_SyncNeedSelectDevice"));
    // Hung below the switch's middle.
    const QPoint below = page->syncSwitch()->mapToGlobal(
        QPoint((page->syncSwitch()->width() - 1) / 2, (page->syncSwitch()->height() - 1) / 2 + page->syncSwitch()->height() / 2));
    // For a switch 60 wide and 20 high the point is x = 59 / 2 = 29 and y = 19 / 2 + 10 = 19, its
    // lowest pixel row. The tip is centred on that x and starts at that y. Whole-number halves
    // matter, as the positions are compared exactly.
    QCOMPARE(tip->pos(), QPoint(below.x() - tip->width() / 2, below.y()));
    // The tip is shared by the whole process and would otherwise stay on screen for the next test.
    tip->hide();
}

void TestSyncMode::switchingOnClosesTheSelectedWindows()
{
    static int round = 0;
    // Process id and round make the server names unique, so that neither a parallel run nor an
    // earlier round can hold the same name.
    m_suffix = QStringLiteral("sm%1x%2").arg(QCoreApplication::applicationPid()).arg(++round);
    DuvurAvoriveWidget *page = makePage(3, 2);
    QVERIFY(page);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::show_sync_delay_setting, false);
    ClientManager *manager = ClientManager::getInstance();
    QVERIFY(manager->startServers(m_suffix));
    manager->setKillDelay(50);
    std::vector<std::unique_ptr<FakePhoneWindow>> windows;
    for (const QString uuid : { "p0", "p1", "p2" }) {
        windows.push_back(std::make_unique<FakePhoneWindow>(m_suffix, uuid));
        FakePhoneWindow *window = windows.back().get();
        QVERIFY(window->isConnected());
        window->sendRequest(QStringLiteral("getinitparam##%1##%2").arg(uuid).arg(QCoreApplication::applicationPid()));
        QTRY_COMPARE(window->answers().size(), 1);
        // The channel has to be open before the switch is clicked. Otherwise the checks for a
        // closed channel could hold without sync mode having closed anything.
        QTRY_VERIFY_WITH_TIMEOUT(manager->hasPushChannel(uuid), TestWaits::reply);
    }

    page->syncSwitch()->click();
    QVERIFY(page->isSyncModeOn());
    QTRY_VERIFY(!windows[0]->pushChannelOpen());
    QTRY_VERIFY(!windows[1]->pushChannelOpen());
    // p2 was not selected and must stay connected. It is looked at after the other two have
    // closed, so a wrong closing has had time to show.
    QVERIFY(windows[2]->pushChannelOpen());
    QVERIFY(manager->isClientConnected("p2"));
}

QTEST_MAIN(TestSyncMode)
#include "tst_syncmode.moc"
