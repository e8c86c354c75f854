/*
 * Runs the phone page's batch commands end to end against fakes. A test marks phones as selected
 * in the PhoneManager model, calls the page slot behind a button or menu entry, and checks what
 * reached the fake phone agents, the fake web server, the message bus or the clipboard. init()
 * rebuilds the fakes, the sign-in and four phones, p1 to p4 in two groups, before each test; the
 * test then shows the page with makePage(). Slots here open menus and dialogs that block until
 * closed, so the code that answers them has to be set up before the slot is called. cleanup()
 * takes things down in dependency order, the page first and the temporary folder last, because
 * singletons outlive a single test.
 */
#include "phone_page/DuvurAvoriveWidget.h"

#include "adb/AdbBatchDialog.h"
#include "batch_dialogs/BatchChangeProfileDialog.h"
#include "batch_dialogs/BatchCloneDialog.h"
#include "batch_dialogs/BatchDestoryDialog.h"
#include "batch_dialogs/BatchInstallDialog.h"
#include "batch_dialogs/BatchRunDialog.h"
#include "batch_dialogs/BatchUninstallDialog.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountManager.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_channels/ChannelRequestRunnable.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/ModifyPhonesNameDialog.h"
#include "platform/ScanCodes.h"
#include "preview/PreviewWidget.h"
#include "shell/ConsoleGlobals.h"
#include "web_api/ModifyGuestService.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/WindowLinkPeers.h"

#include "BusSpy.h"
#include "ConsoleSignIn.h"
#include "FakeHttpServer.h"
#include "FakeKeyboardState.h"
#include "FakePhoneAgent.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "PhoneFixtures.h"
#include "PhoneResponder.h"
#include "ProfileImportAnswer.h"
#include "FakeAdb.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
using Profiles = QList<QPair<QString, QString>>;

// Numbers go in as strings, as in the list the model parses. The end time lies 30 days after the
// fixture's clock and the status is "0", so a phone starts out unexpired; the expiry test changes
// the status on the loaded item instead. The feature number is a sum of flags, for example 68 = 64
// + 4.
QJsonObject batchPhone(const QString &uuid, const QString &name, quint16 port, int feature)
{
    return QJsonObject { { "guestuuid", uuid },
                         { "ip", "127.0.0.1" },
                         { "port", QString::number(port) },
                         { "nametag", name },
                         { "module", "std" },
                         { "feature", QString::number(feature) },
                         { "status", "0" },
                         { "currenttime", QString::number(PhoneFixtures::kNow) },
                         { "endtime", QString::number(PhoneFixtures::kNow + 30 * PhoneFixtures::kDay) },
                         { "guest_storage_destroy_time",
                           QString::number(PhoneFixtures::kNow + 60 * PhoneFixtures::kDay) } };
}

// The default flag is sent as the text "1" or "0", not as a JSON boolean.
QJsonObject batchGroup(const QString &id, const QString &name, bool isdefault, const QJsonArray &phones)
{
    return QJsonObject {
        { "groupid", id }, { "groupname", name }, { "isdefault", isdefault ? "1" : "0" }, { "list", phones }
    };
}

// The item is looked up afresh at each call, so no pointer is kept across a reload of the list.
// Callers use the result without a null check, so the uuid must be one that init() loaded.
ItemInfo *batchItem(const QString &uuid)
{
    return PhoneManager::getInstance()->findItem(uuid);
}

// Sets the whole selection, not an addition to it: phones left out of the list are deselected, and
// an empty list clears everything. The order of the argument has no effect, since the loop runs
// from p1 to p4. Tests that need the page to react call selectCountChanged() themselves
// afterwards.
void batchSelect(const QStringList &uuids)
{
    for (const QString &uuid : { "p1", "p2", "p3", "p4" })
        batchItem(uuid)->setSelected(uuids.contains(uuid), false);
}

// What the page's commands sent, without the tiles' own script queries: a
// shown tile asks its phone a while after it appears and then on a period,
// which a slow machine reaches within a test.
QByteArrayList receivedLines(const FakePhoneAgent &agent)
{
    QByteArrayList lines;
    // A channel given up before its status reply (a slow machine) carries no line.
    for (int i = 0; i < agent.sessionCount(); ++i) {
        const QByteArray received = agent.session(i).received;
        // Only a session holding exactly the script query is dropped, so a command that arrived on
        // its own channel still counts.
        if (!received.isEmpty() && received != "query_running_script\n")
            lines << received;
    }
    // Commands travel on separate channels and may arrive in either order. Sorting makes the
    // result comparable, so expected lists must be written in byte order, with "get_device_type"
    // before "setprop".
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A toolbar button short of room shows its icon alone, with its text as tool tip.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    // The first match wins, and a missing button gives null, which callers check before use. The
    // tool tip counts only while the text is empty, so a button with another visible text is never
    // matched by its tip.
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text || (button->text().isEmpty() && button->toolTip() == text))
            return button;
    }
    return nullptr;
}

// What a drop-down menu held when it opened.
struct MenuSeen
{
    QString objectName;
    bool deleteOnClose = false;
    // Top-level entries in menu order; entries of submenus go to subTexts instead.
    QStringList texts;
    // Entries drawn without a picture: their rows come out lower.
    QStringList iconless;
    QStringList subTexts;
    // Runs parallel to subTexts: entry i here tells whether subTexts[i] can be chosen.
    QList<bool> subEnabled;
    // Stays false if no menu came up, which tells a missing menu from an empty one.
    bool opened = false;
};

// Reads the next popup menu, closes it, then triggers the entry named trigger.
void readNextMenu(MenuSeen *seen, const QString &trigger = QString())
{
    // The callback writes through the seen pointer later, when the menu opens, so the struct must
    // still be alive then. Call this before the slot that opens the menu.
    whenMenuOpens([seen, trigger](QMenu *menu) {
        seen->opened = true;
        seen->objectName = menu->objectName();
        seen->deleteOnClose = menu->testAttribute(Qt::WA_DeleteOnClose);
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            seen->texts << action->text();
            // An action without an icon yields a null pixmap, which is how a missing picture is
            // found without looking at the screen.
            if (action->icon().pixmap(16, 16).isNull())
                seen->iconless << action->text();
            if (action->text() == trigger)
                chosen = action;
            // A submenu's actions are read straight from the QMenu object, so the submenu need not
            // be opened for its entries to be listed or chosen.
            if (QMenu *sub = action->menu()) {
                for (QAction *entry : sub->actions()) {
                    seen->subTexts << entry->text();
                    seen->subEnabled << entry->isEnabled();
                    if (entry->text() == trigger)
                        chosen = entry;
                }
            }
        }
        return chosen;
    });
}

QList<FakeHttpRequest> requestsWithAction(const FakeHttpServer &server, const QString &path,
                                          const QString &action)
{
    // Several actions share one path, so a plain request count would mix a rename with the list
    // refresh that follows it. The order of the server's list is kept, so at(1) is the second
    // matching request.
    QList<FakeHttpRequest> found;
    for (const FakeHttpRequest &request : server.requests(path)) {
        if (request.form.value("action").toString() == action)
            found << request;
    }
    return found;
}

// Stands in for the real peers so that enabling ADB only leaves a record. Calls are flattened into
// one list: enabling {p1} and then {p1, p3} leaves p1, p1, p3, so repeated calls stay visible.
class RecordingPeers : public WindowLinkPeers
{
public:
    explicit RecordingPeers(QStringList *enabled)
        : m_enabled(enabled)
    {
    }
    void enableAdb(const QStringList &uuids) override { m_enabled->append(uuids); }

private:
    // Points at the fixture's list and does not own it, so the fixture must outlive this object.
    QStringList *m_enabled;
};
} // namespace

// Qt Test runs the private slots as tests, in the order declared, with init() and cleanup() around
// each one. Helpers such as makePage() must stay outside that section, or they would be looked up
// as tests too.
class TestPageBatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolbarFollowsTheSelectionCount();
    void menusHoldTheirEntries();
    void selectionMenuReversesThePage();
    void shiftClickSelectsARange();
    void selectAllTakesTheGridList();
    void restartAsksThenMarksAndReboots();
    void restoreNeedsTheCheckBox();
    void clearBackgroundByDeviceType();
    void newPhoneSendsCheckedProfileCodes();
    void adbFollowsTheSelectionWhileOpen();
    void copyIdsInDisplayOrder();
    void appDialogsGetTheSelection();
    void batchRenameSendsPrefixAndStart();
    void destroyExpiredGoesToTheService();

private:
    DuvurAvoriveWidget *makePage();
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    // Serves p1, p2 and p4, so commands to these three show up in one list.
    std::unique_ptr<FakePhoneAgent> m_agent;
    // Serves p3 alone, so a line received here can only be meant for that phone.
    std::unique_ptr<FakePhoneAgent> m_otherAgent;
    // Built on a raw pointer to its agent, so it has to be destroyed before the agent.
    std::unique_ptr<PhoneResponder> m_responder;
    std::unique_ptr<PhoneResponder> m_otherResponder;
    std::unique_ptr<DuvurAvoriveWidget> m_page;
    // Set only by the tests that start the service. The QPointer turns null when the service
    // object is deleted, and cleanup() waits for that.
    QPointer<ModifyGuestService> m_service;
    // Filled by RecordingPeers and emptied in init().
    QStringList m_adbEnabled;
};

void TestPageBatch::initTestCase()
{
    // A failed check in initTestCase() makes Qt Test skip the test functions, so nothing runs on a
    // half-built environment.
    QVERIFY(WidgetTestEnv::setUp());
    ThreadPoolManager::getInstance();
    ChannelRequestRunnable::setInitPollInterval(5);
    // The flag and the two pools are set up once for the whole run; cleanup() leaves them in place
    // for the next test.
    gSendThroughPools = true;
    SocketServiceManager::createPool("hostCommand", -50, 64);
    SocketServiceManager::createPool("guestCommand", -50, 64);
}

void TestPageBatch::init()
{
    // The folder comes first because the fake adb is placed inside it.
    m_folder = std::make_unique<TempAppFolder>();
    // The page's batch ADB window starts adb's server: never the machine's adb.
    QVERIFY(FakeAdb(m_folder->path()).isInstalled());
    m_server = std::make_unique<FakeHttpServer>();
    m_agent = std::make_unique<FakePhoneAgent>("phone-token");
    m_otherAgent = std::make_unique<FakePhoneAgent>("phone-token");
    FakePhoneAgent::Script script;
    script.answer = FakePhoneAgent::Script::Stall;
    m_agent->setScript(script);
    m_otherAgent->setScript(script);
    // The two answers differ on purpose in the device type probe: "1" parses as a type, while
    // "rk3588" is no plain integer, so a phone probed there keeps type -1.
    m_responder = std::make_unique<PhoneResponder>(m_agent.get(), "1\n");
    m_otherResponder = std::make_unique<PhoneResponder>(m_otherAgent.get(), "rk3588\n");

    UserManager *user = signInAlice(*m_server, QStringLiteral("phone-token"));
    // UserManager is a singleton and menusHoldTheirEntries() leaves isram true, so the flag has to
    // be reset before each test.
    user->isram = false;
    user->newWan = false;
    PhoneManager *model = PhoneManager::getInstance();
    // The phones name this package as their module. Its 68 is 64 + 4, where 64 goes with ADB and 4
    // with a new profile: p1 (68) has both, p2 (4) and p3 (64) one each, and p4 (0) neither.
    model->onReloadPackage(R"([{"module":"std","feature_support":"68"}])");
    // Default {p1 (new profile, ADB), p2 (new profile)}, two {p3 (ADB, other agent), p4 (neither)}.
    const QJsonArray groups {
        batchGroup("1", "Default", true,
              { batchPhone("p1", "a1", m_agent->port(), 68), batchPhone("p2", "a2", m_agent->port(), 4) }),
        batchGroup("2", "two", false,
              { batchPhone("p3", "b1", m_otherAgent->port(), 64), batchPhone("p4", "b2", m_agent->port(), 0) }),
    };
    // The list carries the agents' port numbers, so the agents must exist before it is built. It
    // is passed as JSON text, so the items come from the model's own parser.
    model->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    m_adbEnabled.clear();
    WindowLinkPeers::setInstance(new RecordingPeers(&m_adbEnabled));
}

void TestPageBatch::cleanup()
{
    // The page shows items of the model that is cleared below, so it has to go first.
    m_page.reset();
    // The recorder writes into a member of this fixture, so it is taken out of use between tests.
    WindowLinkPeers::setInstance(nullptr);
    PhoneManager::getInstance()->clear();
    // Objects given to deleteLater() are freed only when such events are handled. Flushing them
    // here keeps leftovers from running into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Null in tests that never started the service, and then there is nothing to stop.
    if (m_service) {
        m_service->stopService();
        // Stopping takes effect later, and this wait keeps the event loop running until the object
        // is gone. The server is still up at this point, so a request in flight can end.
        QTRY_VERIFY_WITH_TIMEOUT(!m_service, TestWaits::reply);
    }
    // Responders go before the agents they point to.
    m_responder.reset();
    m_otherResponder.reset();
    m_agent.reset();
    m_otherAgent.reset();
    m_server.reset();
    m_folder.reset();
}

// Returns null if the window never appears, and callers check that with QVERIFY. The check cannot
// sit in here, because QVERIFY returns without a value and so needs a void function. The page
// stays owned by m_page, so the pointer is good until cleanup().
DuvurAvoriveWidget *TestPageBatch::makePage()
{
    m_page = std::make_unique<DuvurAvoriveWidget>(nullptr);
    m_page->resize(1200, 700);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    // Handles events queued by the first showing before the login message goes out.
    QTest::qWait(100);
    const QVariant none;
    // The phones were loaded before the page existed, so the page is told of the login and
    // refreshed by hand.
    MessageCenter::defaultCenter()->postModuleMessage("USER_LOGIN", &none);
    m_page->updateDate();
    return m_page.get();
}

void TestPageBatch::toolbarFollowsTheSelectionCount()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    QList<QPushButton *> toolbar;
    // A button that is not found lands in the list as null; the check after the loop stops the
    // test before a null pointer is used.
    for (const char *text : { "Btn_DeviceManager", "Btn_AppManager", "Btn_BatchOperator" })
        toolbar << buttonWithText(page, QLatin1String(text));
    QVERIFY(!toolbar.contains(nullptr));
    auto *syncSwitch = page->findChild<QPushButton *>(QStringLiteral("Rode_Switch_Red"));
    QLabel *syncLabel = nullptr;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Btn_Sync"))
            syncLabel = label;
    }
    QVERIFY(syncSwitch && syncLabel);

    page->selectCountChanged(0);
    for (QPushButton *button : toolbar)
        QVERIFY(!button->isEnabled());
    // The switch reports its state through a property named "disabled", unlike the toolbar
    // buttons, which use the normal enabled flag.
    QVERIFY(syncSwitch->property("disabled").toBool());
    QVERIFY(!syncLabel->isEnabled());

    page->selectCountChanged(1);
    for (QPushButton *button : toolbar)
        QVERIFY(button->isEnabled());
    QVERIFY(!syncSwitch->property("disabled").toBool());
    QVERIFY(syncLabel->isEnabled());

    // A running sync mode keeps its switch usable with nothing selected.
    syncSwitch->setChecked(true);
    // If the switch went dead here, a user who cleared the selection could no longer turn sync
    // off.
    page->selectCountChanged(0);
    QVERIFY(!toolbar.first()->isEnabled());
    QVERIFY(!syncSwitch->property("disabled").toBool());
    QVERIFY(syncLabel->isEnabled());
}

void TestPageBatch::menusHoldTheirEntries()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // The three entries that both the full menu and the child account's menu begin with.
    const QStringList restartToCopy { "ToolTip_Restart", "ToolTip_Restore", "Btn_BatchNewPhone" };

    MenuSeen main;
    readNextMenu(&main);
    page->onbtnClickDeviceManager();
    QVERIFY(main.opened);
    QCOMPARE(main.objectName, QStringLiteral("singleicon_selection_menu"));
    // A menu is built for each click and has to free itself on closing, or one would pile up per
    // click.
    QVERIFY(main.deleteOnClose);
    QCOMPARE(main.texts,
             (restartToCopy
              + QStringList { "Action_Distribute", "Btn_BatchModifyName", "Btn_BatchCopyDeviceInfo",
                              "Btn_AuthorizationPhone", "Btn_AuthorizationManager" }));
    QCOMPARE(main.iconless, QStringList());
    // No child account yet: one entry that cannot be chosen.
    QCOMPARE(main.subTexts, QStringList { "Lb_NoChildAccount" });
    QCOMPARE(main.subEnabled, QList<bool> { false });

    // A child entry hands the selected phones to that child, which asks first.
    m_server->setReply("/v3/accessctrl.php",
                       FakeHttpReply::rawJson(R"({"rc":0,"data":[{"username":"kid1","ramname":"kid",)"
                                              R"("alias":"Kiddo","list":["p4"]}]})"));
    // The spy is created before the request, so a quick reply cannot be missed.
    QSignalSpy listed(ChildAccountManager::getInstance(), &ChildAccountManager::sig_refreshChildAccountList);
    ChildAccountManager::getInstance()->requestAccountList();
    QVERIFY(listed.wait(TestWaits::reply));
    batchSelect({ "p1" });
    MenuSeen withChild;
    // The entry shows the alias "Kiddo", not the username "kid1" or the ramname "kid".
    readNextMenu(&withChild, QStringLiteral("Kiddo"));
    MessageBoxAnswerer cancel({ MessageBoxAnswerer::press("Btn_Cancel") });
    page->onbtnClickDeviceManager();
    QCOMPARE(withChild.subTexts, QStringList { "Kiddo" });
    // The question may come up after the slot has returned, hence the retrying check.
    QTRY_COMPARE(cancel.answered(), 1);
    QVERIFY(cancel.texts(0).join(' ').contains("Tips_AreYouSureToAssignPhoneToTheChild"));

    // For a child account the distribute entry and the two authorization entries disappear, so
    // eight entries become five.
    UserManager::getInstance()->isram = true;
    MenuSeen child;
    readNextMenu(&child);
    page->onbtnClickDeviceManager();
    QCOMPARE(child.texts, (restartToCopy + QStringList { "Btn_BatchModifyName", "Btn_BatchCopyDeviceInfo" }));

    MenuSeen apps;
    readNextMenu(&apps);
    page->onbtnClickAppManager();
    QCOMPARE(apps.texts,
             (QStringList { "Title_InstallApp", "Title_RunApp", "Title_StopApp", "Title_UninstallApp",
                            "Title_ReturnHome", "Title_ClearBackground" }));
    MenuSeen batch;
    readNextMenu(&batch);
    page->onbtnClickOperator();
    QCOMPARE(batch.texts, (QStringList { "Btn_BatchScript", "Btn_BatchShake", "Btn_ConnectADB" }));
}

void TestPageBatch::selectionMenuReversesThePage()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // The grid starts on the default group, so its page holds p1 and p2 only.
    const QList<ItemInfo *> onPage = page->previewWidget()->currentPageItems();
    QCOMPARE(PhoneFixtures::uuids(onPage), (QStringList { "p1", "p2" }));
    // p3 belongs to the other group and is selected to show that it is left alone: {p1, p3} must
    // become {p2, p3}.
    batchSelect({ "p1", "p3" });
    MenuSeen seen;
    readNextMenu(&seen, QStringLiteral("Btn_SelectReverse"));
    // The slot only opens a menu; the reversing is done by the entry chosen from it.
    page->onchkClickSelectReverseInPage();
    QCOMPARE(seen.texts, QStringList { "Btn_SelectReverse" });
    // The page's phones flip; a phone of another page keeps its flag.
    QTRY_VERIFY(batchItem("p2")->isSelected());
    QVERIFY(!batchItem("p1")->isSelected());
    QVERIFY(batchItem("p3")->isSelected());
}

void TestPageBatch::shiftClickSelectsARange()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    page->onSelectItem(batchItem("p2"), QModelIndex());
    {
        // The block ends the faked Shift key before the next click.
        FakeKeyboardState keyboard;
        keyboard.hold(VkShift, 0x2a);
        page->onSelectItem(batchItem("p4"), QModelIndex());
    }
    // p2 is the start of the range and p4 its end. The range follows the display order across
    // groups, so it takes in p3 although p2 sits in another group.
    QCOMPARE(PhoneFixtures::uuids(page->selectedPhones()), (QStringList { "p2", "p3", "p4" }));
    // Without Shift the next click only flips its phone.
    page->onSelectItem(batchItem("p1"), QModelIndex());
    // p1 flips from unselected to selected, and the three phones of the range keep their state.
    QCOMPARE(PhoneFixtures::uuids(page->selectedPhones()), (QStringList { "p1", "p2", "p3", "p4" }));
}

void TestPageBatch::selectAllTakesTheGridList()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    QCheckBox *listBox = nullptr;
    for (QCheckBox *box : page->findChildren<QCheckBox *>()) {
        if (box->text() == QLatin1String("Lb_SelectAllInGroup"))
            listBox = box;
    }
    QVERIFY(listBox);
    // Selected beforehand so that both clicks can be seen to leave it alone.
    batchItem("p3")->setSelected(true, false);
    page->onchkClickSelectAll();
    // The grid shows the current group only; the other group's phone is untouched.
    QCOMPARE(PhoneFixtures::uuids(page->selectedPhones()), (QStringList { "p1", "p2", "p3" }));
    // The box tells about the shown group only: it is checked although p4 is not selected.
    QCOMPARE(listBox->checkState(), Qt::Checked);
    page->onchkClickSelectAll();
    // The second click takes back p1 and p2, but not p3, which the first click did not add.
    QCOMPARE(PhoneFixtures::uuids(page->selectedPhones()), QStringList { "p3" });
    QCOMPARE(listBox->checkState(), Qt::Unchecked);
}

void TestPageBatch::restartAsksThenMarksAndReboots()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    batchSelect({ "p1", "p2" });
    {
        // The block removes the cancelling answerer before the one that presses OK is created.
        MessageBoxAnswerer cancel({ MessageBoxAnswerer::press("Btn_Cancel") });
        page->onactionClickBatchRestart();
        QCOMPARE(cancel.answered(), 1);
    }
    // Nothing being sent cannot be waited for, so a short pause gives a wrong command time to
    // arrive.
    QTest::qWait(100);
    QCOMPARE(receivedLines(*m_agent), QByteArrayList());
    QCOMPARE(batchItem("p1")->waitState, -1);

    BusSpy bus({ "PREV_DEVICE_WAIT_STATUS" });
    MessageBoxAnswerer ok({ MessageBoxAnswerer::press("Btn_OK") });
    page->onactionClickBatchRestart();
    QVERIFY(ok.texts(0).contains("Tips_AreYouSureToRestartSelectedDevices"));
    // State 4 is set before the slot returns, ahead of the phone's reply, and each of the two
    // phones posts it once. The reply then moves the state to 0.
    QCOMPARE(batchItem("p1")->waitState, 4);
    QCOMPARE(batchItem("p2")->waitState, 4);
    QCOMPARE(bus.count("PREV_DEVICE_WAIT_STATUS"), 2);
    QTRY_COMPARE_WITH_TIMEOUT(receivedLines(*m_agent), (QByteArrayList { "reboot\n", "reboot\n" }), TestWaits::reply);
    // A reboot goes over the host command channel.
    QCOMPARE(m_agent->session(0).kind, quint32(HostCmdSocket));
    // At the reply the phones show restarting.
    QTRY_COMPARE_WITH_TIMEOUT(batchItem("p1")->waitState, 0, TestWaits::reply);
    QTRY_COMPARE_WITH_TIMEOUT(batchItem("p2")->waitState, 0, TestWaits::reply);
    // Two posts when the phones were marked and two at the replies make four.
    QTRY_COMPARE(bus.count("PREV_DEVICE_WAIT_STATUS"), 4);
    // The last post names a single phone, so the replies are reported phone by phone and not as
    // one batch.
    QCOMPARE(bus.lastPayload("PREV_DEVICE_WAIT_STATUS").toStringList().size(), 1);
}

void TestPageBatch::restoreNeedsTheCheckBox()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    batchSelect({ "p2" });
    QList<bool> okEnabled;
    // If the button or the check box is missing, the list stays empty and the comparison below
    // fails.
    MessageBoxAnswerer answerer({ [&okEnabled](RodeMsgBox *box) {
        QPushButton *ok = buttonWithText(box, "Btn_OK");
        auto *check = box->findChild<QCheckBox *>();
        if (!ok || !check)
            return;
        okEnabled << ok->isEnabled();
        check->setChecked(true);
        okEnabled << ok->isEnabled();
        check->setChecked(false);
        okEnabled << ok->isEnabled();
        // The box is ticked again because click() on a disabled button does nothing, and the slot
        // would then keep waiting for an answer.
        check->setChecked(true);
        ok->click();
    } });
    page->onactionClickBatchRestore();
    QCOMPARE(okEnabled, (QList<bool> { false, true, false }));
    QVERIFY(answerer.texts(0).contains("Tips_AreYouSureToRestoreSelectedDevices"));
    QTRY_COMPARE_WITH_TIMEOUT(receivedLines(*m_agent), QByteArrayList { "factory_reset\n" }, TestWaits::reply);
    // A restore ends in state 3, whereas a restart and a new phone end in state 0.
    QTRY_COMPARE_WITH_TIMEOUT(batchItem("p2")->waitState, 3, TestWaits::reply);
}

void TestPageBatch::clearBackgroundByDeviceType()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    batchSelect({ "p1", "p2", "p3", "p4" });
    // The device type picks the property: type 1 gets "sys.killall" and type 0 gets "ro.killall",
    // while -1 means unknown and is probed first. That gives "sys" for p1 and p4, "ro" for p2, and
    // a probe for p4 and p3.
    batchItem("p1")->deviceType = 1;
    batchItem("p2")->deviceType = 0;
    batchItem("p4")->deviceType = -1; // its agent answers "1"
    batchItem("p3")->deviceType = -1; // its agent answers with no number
    MessageBoxAnswerer ok({ MessageBoxAnswerer::press("Btn_OK") });
    page->onactionClickBatchClearBackground();
    QVERIFY(ok.texts(0).contains("Tips_ConfirmToKillTheProcess"));

    // The probed phone's command follows its reply, on the GUI thread: wait with the loop running.
    const QByteArrayList expected { "get_device_type\n", "setprop \"ro.killall\" \"1\"\n",
                                    "setprop \"sys.killall\" \"1\"\n", "setprop \"sys.killall\" \"1\"\n" };
    QTRY_COMPARE_WITH_TIMEOUT(receivedLines(*m_agent), expected, TestWaits::reply);
    // The probed type is stored on the item.
    QCOMPARE(batchItem("p4")->deviceType, 1);
    QTRY_COMPARE_WITH_TIMEOUT(receivedLines(*m_otherAgent), QByteArrayList { "get_device_type\n" }, TestWaits::reply);
    // p3's probe brought no usable type, so no kill command may follow. The pause gives a wrong
    // one time to arrive.
    QTest::qWait(300);
    QCOMPARE(receivedLines(*m_otherAgent), QByteArrayList { "get_device_type\n" });
    QCOMPARE(batchItem("p3")->deviceType, -1);
}

void TestPageBatch::newPhoneSendsCheckedProfileCodes()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // Only an unsupported phone: the notice, then the dialog with no phone.
    batchSelect({ "p4" });
    // Starts with a dummy entry, so the later comparison with an empty list passes only if the
    // dialog was really read.
    Profiles offered { { "none", "" } };
    {
        MessageBoxAnswerer notice({ MessageBoxAnswerer::press("Btn_OK") });
        // A false return says that this dialog is not the one wanted. The result turns true once
        // the callback has handled its dialog, which shows that the dialog came up.
        auto closed = onModalDialog([&offered](QDialog *dialog) {
            auto *profiles = qobject_cast<BatchChangeProfileDialog *>(dialog);
            if (!profiles)
                return false;
            offered = profiles->deviceProfiles();
            profiles->reject();
            return true;
        });
        page->onactionClickBatchNewPhone();
        QVERIFY(notice.texts(0).contains("Tips_YouHaveDeviceNotSupportThisFunction"));
        QVERIFY(*closed);
    }
    QCOMPARE(offered, Profiles());

    // Two supported phones get the two usable codes in order; the line the
    // phone's shell could misread is rejected by the dialog already.
    batchSelect({ "p1", "p2", "p4" });
    QWidget *parent = nullptr;
    auto confirmed = onModalDialog([&parent](QDialog *dialog) {
        auto *profiles = qobject_cast<BatchChangeProfileDialog *>(dialog);
        if (!profiles)
            return false;
        parent = profiles->parentWidget();
        profiles->customizeButton()->click();
        // The answer to the import has to be ready before the import button is clicked, since the
        // click asks for it at once.
        answerProfileImport("A::B::C\nA::B;reboot\nX::Y");
        profiles->importButton()->click();
        profiles->confirmButton()->click();
        return true;
    });
    BusSpy bus({ "PREV_DEVICE_WAIT_STATUS" });
    // Two boxes are expected: first the notice that p4 is not supported, then the question whether
    // to go on with p1 and p2.
    MessageBoxAnswerer answerer({ MessageBoxAnswerer::press("Btn_OK"), MessageBoxAnswerer::press("Btn_OK") });
    page->onactionClickBatchNewPhone();
    QVERIFY(*confirmed);
    QCOMPARE(parent, static_cast<QWidget *>(page));
    QCOMPARE(answerer.answered(), 2);
    QVERIFY(answerer.texts(1).contains("Tips_AreYouSureToNewPhoneForSelectedDevices"));

    // The code sent is preceded by its first two fields joined with a hyphen: "A::B::C" becomes
    // "A-B::A::B::C" and "X::Y" becomes "X-Y::X::Y". Two codes for two phones means that each code
    // is used once.
    QTRY_COMPARE_WITH_TIMEOUT(receivedLines(*m_agent),
                              (QByteArrayList { "change_profile_ex A-B::A::B::C\n", "change_profile_ex X-Y::X::Y\n" }),
                              TestWaits::reply);
    QTRY_COMPARE_WITH_TIMEOUT(batchItem("p1")->waitState, 0, TestWaits::reply);
    QTRY_COMPARE_WITH_TIMEOUT(batchItem("p2")->waitState, 0, TestWaits::reply);
    QTRY_COMPARE(bus.count("PREV_DEVICE_WAIT_STATUS"), 4);
    QTest::qWait(200);
    QCOMPARE(answerer.answered(), 2);
}

void TestPageBatch::adbFollowsTheSelectionWhileOpen()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // The dialog is a child of the page from the start and is found before it is opened; the same
    // object serves the whole test.
    auto *dialog = page->findChild<AdbBatchDialog *>();
    QVERIFY(dialog);
    batchSelect({ "p1", "p4" });
    MessageBoxAnswerer notice({ MessageBoxAnswerer::press("Btn_OK") });
    page->onactionClickBatchAdb();
    // p4 has no ADB, which brings the notice, and only p1 is enabled and listed.
    QCOMPARE(notice.answered(), 1);
    QCOMPARE(m_adbEnabled, QStringList { "p1" });
    using Infos = QList<QPair<QString, QString>>;
    QCOMPARE(dialog->deviceInfos(), (Infos { { "p1", "a1" } }));
    QVERIFY(dialog->isVisible());

    // While it is open the dialog follows the selection without a notice.
    batchSelect({ "p1", "p3", "p4" });
    // batchSelect() changes the model only; this call makes the open dialog read the selection
    // again.
    page->selectCountChanged(3);
    QCOMPARE(dialog->deviceInfos(), (Infos { { "p1", "a1" }, { "p3", "b1" } }));
    // The whole usable selection is enabled again, not just the added phone: p1 from the opening,
    // then p1 and p3.
    QCOMPARE(m_adbEnabled, (QStringList { "p1", "p1", "p3" }));
    batchSelect({ "p3" });
    page->selectCountChanged(1);
    QCOMPARE(dialog->deviceInfos(), (Infos { { "p3", "b1" } }));
    // p4 was in the selection again, but the notice was given only at the opening.
    QCOMPARE(notice.answered(), 1);

    // A hidden dialog no longer follows the selection, so it keeps p3 although p1 is now selected.
    dialog->hide();
    batchSelect({ "p1" });
    page->selectCountChanged(1);
    QCOMPARE(dialog->deviceInfos(), (Infos { { "p3", "b1" } }));
}

void TestPageBatch::copyIdsInDisplayOrder()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // Selected in the order p4, p1, p3, so a copy in click order would differ from the expected
    // display order.
    batchItem("p4")->setSelected(true, false);
    batchItem("p1")->setSelected(true, false);
    batchItem("p3")->setSelected(true, false);
    page->onactionClickBatchGetUuids();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("p1\np3\np4"));
    batchSelect({});
    page->onactionClickBatchGetUuids();
    // An empty selection empties the clipboard instead of leaving the earlier ids in it.
    QCOMPARE(QApplication::clipboard()->text(), QString());
    // Shake and home with nothing selected send nothing.
    page->onactionClickBatchShake();
    page->onactionClickBatchHome();
    QTest::qWait(100);
    QCOMPARE(receivedLines(*m_agent), QByteArrayList());
}

void TestPageBatch::appDialogsGetTheSelection()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    batchSelect({ "p2", "p4" });
    struct Opening
    {
        QString kind;
        // Stays -1 for dialogs without a mode. The uninstall dialog serves two commands and
        // reports 0 for uninstalling and 1 for stopping apps.
        int mode = -1;
        QStringList uuids;
        QWidget *parent = nullptr;
    };
    // Relies on the slot blocking until its dialog is closed: the callback fills the local struct
    // by reference while open() runs, and only then is the struct returned.
    const auto opening = [](const std::function<void()> &open) {
        Opening seen;
        auto handled = onModalDialog([&seen](QDialog *dialog) {
            if (auto *uninstall = qobject_cast<BatchUninstallDialog *>(dialog)) {
                seen.mode = uninstall->mode();
                seen.uuids = uninstall->phoneUuids();
            } else if (auto *install = qobject_cast<BatchInstallDialog *>(dialog)) {
                seen.uuids = install->phoneUuids();
            } else if (auto *run = qobject_cast<BatchRunDialog *>(dialog)) {
                seen.uuids = run->phoneUuids();
            } else {
                return false;
            }
            seen.kind = QString::fromLatin1(dialog->metaObject()->className());
            seen.parent = dialog->parentWidget();
            // Closing the dialog lets the blocked slot return.
            dialog->reject();
            return true;
        });
        open();
        return seen;
    };
    // Entries of a braced list are evaluated from left to right, so the dialogs open one after
    // another in the order of the lists below.
    const QList<Opening> openings { opening([page] { page->onactionClickBatchInstallApp(); }),
                                    opening([page] { page->onactionClickBatchUninstallApp(); }),
                                    opening([page] { page->onactionClickBatchKillApp(); }),
                                    opening([page] { page->onactionClickBatchRunApp(); }) };
    const QStringList kinds { "BatchInstallDialog", "BatchUninstallDialog", "BatchUninstallDialog",
                              "BatchRunDialog" };
    const QList<int> modes { -1, 0, 1, -1 };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(openings.at(i).kind, kinds.at(i));
        QCOMPARE(openings.at(i).mode, modes.at(i));
        QCOMPARE(openings.at(i).uuids, (QStringList { "p2", "p4" }));
        QCOMPARE(openings.at(i).parent, static_cast<QWidget *>(page));
    }

    // The clone dialog finds its phones itself, the selection aside, and belongs to the main window.
    QStringList offered;
    // Starts as the page itself, so the last check fails unless the dialog was seen and has a
    // different parent.
    QWidget *parent = page;
    auto seen = whenModal([&offered, &parent](QWidget *dialog) {
        auto *clone = qobject_cast<BatchCloneDialog *>(dialog);
        if (!clone)
            return;
        parent = clone->parentWidget();
        // The rows carry the phone's uuid as user data, so the check does not depend on the text
        // shown.
        for (int row = 0; row < clone->sourceList()->count(); ++row)
            offered << clone->sourceList()->item(row)->data(Qt::UserRole).toString();
    });
    page->onbtnClickBatchClonePhone();
    QVERIFY(*seen);
    // Only p2 and p4 are selected, yet all four phones are offered.
    QCOMPARE(offered, (QStringList { "p1", "p2", "p3", "p4" }));
    QVERIFY(parent != page);
}

void TestPageBatch::batchRenameSendsPrefixAndStart()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    const QString path = QStringLiteral("/v3/userguest.php");
    m_server->setReply(path, FakeHttpReply::json({ { "rc", 0 } }));
    // Kept in the member so that cleanup() stops the service even when a check fails and leaves
    // the test early.
    m_service = ModifyGuestService::getInstance();
    m_service->startService();

    // Answers the rename dialog once it is up: an empty prefix may go.
    bool okWithEmptyPrefix = false;
    auto answer = [&okWithEmptyPrefix](const QString &prefix, const QString &start) {
        // The slot blocks in the dialog, so a timer started beforehand has to do the typing. It
        // looks every 20 ms for the active modal window and ignores others. The timer has no
        // parent and deletes itself once it has answered.
        auto *poll = new QTimer;
        poll->setInterval(20);
        // The prefix and start texts are captured by value, since the caller's temporaries are
        // gone when the timer fires.
        QObject::connect(poll, &QTimer::timeout, [poll, prefix, start, &okWithEmptyPrefix] {
            auto *dialog = qobject_cast<ModifyPhonesNameDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the click, because events may be handled during it and a second tick
            // would answer twice.
            poll->stop();
            poll->deleteLater();
            dialog->prefixEdit()->setText(prefix);
            dialog->startEdit()->setText(start);
            okWithEmptyPrefix = dialog->okButton()->isEnabled();
            dialog->okButton()->click();
        });
        poll->start();
    };

    batchSelect({ "p3", "p2" });
    answer(QString(), QStringLiteral("7"));
    page->onactionClickBatchModifyName();
    QVERIFY(okWithEmptyPrefix);
    // The reply's list refresh goes to the same path: pick the renames.
    const QString rename = QStringLiteral("modifynametag");
    QTRY_COMPARE_WITH_TIMEOUT(requestsWithAction(*m_server, path, rename).size(), 1, TestWaits::reply);
    FakeHttpRequest request = requestsWithAction(*m_server, path, rename).at(0);
    // The uuids are joined with a hyphen in display order, although p3 was named first in the
    // selection.
    QCOMPARE(request.form.value("guestuuid").toString(), QStringLiteral("p2-p3"));
    // A missing field would also read as empty text, so its presence is checked separately.
    QVERIFY(request.form.contains("nametag"));
    QCOMPARE(request.form.value("nametag").toString(), QString());
    QCOMPARE(request.form.value("position").toString(), QStringLiteral("7"));

    // Nothing selected and no start number: still sent, numbered from 1.
    batchSelect({});
    answer(QStringLiteral("box"), QString());
    page->onactionClickBatchModifyName();
    // The first rename is still in the server's record, so the second one makes two and is found
    // at index 1.
    QTRY_COMPARE_WITH_TIMEOUT(requestsWithAction(*m_server, path, rename).size(), 2, TestWaits::reply);
    request = requestsWithAction(*m_server, path, rename).at(1);
    QCOMPARE(request.form.value("guestuuid").toString(), QString());
    QCOMPARE(request.form.value("nametag").toString(), QStringLiteral("box"));
    QCOMPARE(request.form.value("position").toString(), QStringLiteral("1"));
}

void TestPageBatch::destroyExpiredGoesToTheService()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // Status 3 alone makes a phone count as expired here; the end time from batchPhone() still
    // lies ahead.
    batchItem("p3")->status = 3;
    batchItem("p4")->status = 3;
    const QString path = QStringLiteral("/v3/userguest.php");
    m_server->setReply(path, FakeHttpReply::json({ { "rc", 0 } }));
    m_service = ModifyGuestService::getInstance();
    m_service->startService();
    // Checks every expired phone the dialog offers and confirms.
    auto chooseAll = [] {
        return onModalDialog([](QDialog *dialog) {
            auto *destroy = qobject_cast<BatchDestoryDialog *>(dialog);
            if (!destroy)
                return false;
            destroy->selectAllButton()->click();
            destroy->okButton()->click();
            return true;
        });
    };

    // A dialog closed without choosing asks nothing more.
    auto closed = whenModal([](QWidget *) {});
    page->onactionClickBatchDestoryExpiredPhone();
    QVERIFY(*closed);
    {
        // The returned flag is not needed: the question box that follows appears only if phones
        // were chosen.
        chooseAll();
        MessageBoxAnswerer cancel({ MessageBoxAnswerer::press("Btn_Cancel") });
        page->onactionClickBatchDestoryExpiredPhone();
        QVERIFY(cancel.texts(0).contains("Tips_AreYouSureToDeleteExpiredPhoneForSelectedDevices"));
    }
    // Neither closing the dialog nor cancelling the question may send a request; the pause gives a
    // wrong one time to arrive.
    QTest::qWait(200);
    QCOMPARE(m_server->requestCount(path), 0);

    BusSpy bus({ "REFRESH_REMOTE_LIST" });
    chooseAll();
    MessageBoxAnswerer ok({ MessageBoxAnswerer::press("Btn_OK") });
    page->onactionClickBatchDestoryExpiredPhone();
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, path));
    const FakeHttpRequest request = m_server->requests(path).first();
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("deleteexpireguest"));
    // The selection was never set in this test, so the two uuids come from the dialog's own
    // choice.
    QCOMPARE(request.form.value("guestuuid").toString(), QStringLiteral("p3-p4"));
    QTRY_COMPARE_WITH_TIMEOUT(bus.count("REFRESH_REMOTE_LIST"), 1, TestWaits::reply);
    // Receivers of this message may touch widgets, which Qt allows only on the GUI thread, so it
    // has to be posted from there.
    QCOMPARE(bus.posts().at(0).thread, page->thread());
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPageBatch)
#include "tst_pagebatch.moc"
