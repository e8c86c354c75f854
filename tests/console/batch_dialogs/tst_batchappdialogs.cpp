/*
 * Runs the batch install, uninstall, stop and run dialogs against fake phones on the local host
 * and checks the command lines each phone received. A test builds its phones with makePhone, hands
 * their raw ItemInfo pointers to a dialog, calls the dialog's slots directly and then waits for
 * the replies to come back through the event loop. The phones therefore have to outlive the
 * dialog, and a MessageBoxAnswerer has to exist before the slot that opens a box is called.
 * Sign-in, server and folder are set up afresh for each test, while the file list lives in a
 * shared FileManager that cleanup empties.
 */
#include "batch_dialogs/BatchInstallDialog.h"
#include "batch_dialogs/BatchRunDialog.h"
#include "batch_dialogs/BatchUninstallDialog.h"
#include "batch_dialogs/ProgressStatusWidget.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_channels/ChannelRequestRunnable.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/FileManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "widgets/RodeMsgBox.h"

#include "DrawnButtonText.h"
#include "ConsoleSignIn.h"
#include "EnglishTexts.h"
#include "FakeHttpServer.h"
#include "FakePhoneAgent.h"
#include "MessageBoxAnswerer.h"
#include "PhoneResponder.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QAbstractButton>
#include <QtTest>

#include <memory>

namespace {
// A phone that answers each line through its own agent, recording the lines in order.
struct Phone
{
    // Declaration order matters: members are destroyed in reverse, so the responder, which was
    // given a raw pointer to the agent, goes before the agent does.
    std::unique_ptr<FakePhoneAgent> agent;
    std::unique_ptr<PhoneResponder> responder;
    std::unique_ptr<ItemInfo> item;

    // Gives one entry per session, in session order, with the last received byte (the line's
    // terminator) cut off. Sessions that received nothing are skipped, so a bare connection does
    // not show up as an empty line.
    QByteArrayList lines() const
    {
        QByteArrayList out;
        for (int i = 0; i < agent->sessionCount(); ++i) {
            if (!agent->session(i).received.isEmpty())
                out << agent->session(i).received.chopped(1);
        }
        return out;
    }
};

// The token given to the agent is the same one init() signs in with. An empty answer leaves the
// phone without a responder: it stalls, so a command sent to it stays unanswered until a test
// attaches a responder or changes the script.
std::unique_ptr<Phone> makePhone(const QString &uuid, PhoneResponder::Answer answer)
{
    auto phone = std::make_unique<Phone>();
    phone->agent = std::make_unique<FakePhoneAgent>("phone-token");
    FakePhoneAgent::Script script;
    // The agent itself must stall, because the reply is meant to come from the responder, when
    // there is one.
    script.answer = FakePhoneAgent::Script::Stall;
    phone->agent->setScript(script);
    if (answer)
        phone->responder = std::make_unique<PhoneResponder>(phone->agent.get(), std::move(answer));
    phone->item = std::make_unique<ItemInfo>();
    phone->item->guestuuid = uuid;
    phone->item->ip = QStringLiteral("127.0.0.1");
    phone->item->port = phone->agent->port();
    return phone;
}

// A phone that accepts the channel and hangs up before any result: every line fails.
std::unique_ptr<Phone> refusingPhone(const QString &uuid)
{
    // The stalling script set by makePhone is replaced as a whole by a fresh one, so only the
    // hang-up setting below differs from the defaults.
    auto phone = makePhone(uuid, nullptr);
    FakePhoneAgent::Script script;
    script.closeAfterReply = FakePhoneAgent::Script::Polite;
    phone->agent->setScript(script);
    return phone;
}

// Reads the key stored under Qt::UserRole in column 0, from the top row down. Each row must have
// an item in that column, since the pointer is used unchecked.
QStringList rowKeys(const QTableWidget *table)
{
    QStringList keys;
    for (int row = 0; row < table->rowCount(); ++row)
        keys << table->item(row, 0)->data(Qt::UserRole).toString();
    return keys;
}

// Looks the row up by key, because row order can depend on which phone answered first. Returns
// null when the key is absent or column 2 holds another kind of widget; callers use the result
// directly, so a missing row crashes the test instead of failing a check.
ProgressStatusWidget *cellOf(const QTableWidget *table, const QString &key)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->data(Qt::UserRole).toString() == key)
            return qobject_cast<ProgressStatusWidget *>(table->cellWidget(row, 2));
    }
    return nullptr;
}

// Serves "SELECT_PANEL" as the main window does, recording the pages asked for.
class PanelServer : public QObject
{
    Q_OBJECT
public:
    // The message center is shared by the whole process, so the registration made here is taken
    // back in the destructor; otherwise the center would keep a handler that points to a destroyed
    // object.
    PanelServer()
    {
        MessageCenter::defaultCenter()->registerModuleServiceMessage("SELECT_PANEL", "selectPanel", this);
    }
    ~PanelServer() override
    {
        MessageCenter::defaultCenter()->unregisterModuleServiceMessage("SELECT_PANEL");
    }
    // The handler is registered by its name as a string, so it has to stay invokable and keep that
    // name.
    Q_INVOKABLE QVariant selectPanel(QVariant *value)
    {
        // A call without a value is recorded as -1, so it still shows up in the list and fails a
        // comparison with the expected page.
        pages << (value ? value->toInt() : -1);
        return QVariant();
    }
    QList<int> pages;
};

// Lets one responder serve a whole test: the exact listing query gets the package list, and
// whatever command follows gets "Success".
QByteArray packageAnswer(const QByteArray &list, const QByteArray &line)
{
    return line == "pm list packages -m" ? list : QByteArray("Success");
}
} // namespace

class TestBatchAppDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installRunsEachPhoneThroughTheCheckedFiles();
    void uninstallMergesListsAndAsksForTheTick();
    void stopSendsForceStop();
    void runLaunchesTheFirstArrivedPackage();
    void runSaysWhetherTheStartWasSent_data();
    void runSaysWhetherTheStartWasSent();
    void resultsAfterTheDialogIsGoneReachNothing();
    void closingWhileRunningAsksAndUploadShowsTheFiles();
    void confirmationCountsThePhones_data();
    void confirmationCountsThePhones();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
};

// These settings are process-wide and cleanup() does not undo them, so each test runs with them.
// The "guestCommand" pool is created here, before the first dialog exists.
void TestBatchAppDialogs::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    ThreadPoolManager::getInstance();
    ChannelRequestRunnable::setInitPollInterval(5);
    gSendThroughPools = true;
    SocketServiceManager::createPool("guestCommand", -50, 64);
}

void TestBatchAppDialogs::init()
{
    // The server has to exist before the sign-in, which is made against it.
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    UserManager *user = signInAlice(*m_server, QStringLiteral("phone-token"));
    user->newWan = false;
}

void TestBatchAppDialogs::cleanup()
{
    // The list belongs to a singleton, so files left in it would appear as rows in the next test's
    // install dialog.
    FileManager::getInstance()->fileInfoList.clear();
    // Objects handed to deleteLater() are normally destroyed only when control returns to an event
    // loop. Forcing it here destroys them while the server and folder still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    m_folder.reset();
}

void TestBatchAppDialogs::installRunsEachPhoneThroughTheCheckedFiles()
{
    QList<CloudFileInfo> files;
    // The names are out of order and mixed in case on purpose. "notes.txt" must be dropped, and
    // the rest must sort without regard to case: alpha, Beta, Zeta. A plain character sort would
    // put "alpha.apk" last.
    for (const char *name : { "Zeta.apk", "notes.txt", "alpha.apk", "Beta.xapk" }) {
        CloudFileInfo file;
        file.name = QString::fromLatin1(name);
        files << file;
    }
    FileManager::getInstance()->fileInfoList = files;
    // The first download service is missing on this phone: its reply still counts.
    auto p1 = makePhone("p1", [](const QByteArray &) { return QByteArray("Error: no service"); });
    auto p2 = makePhone("p2", [](const QByteArray &) { return QByteArray("Starting service"); });
    auto p3 = refusingPhone("p3");

    BatchInstallDialog dialog({ p1->item.get(), p2->item.get(), p3->item.get() }, nullptr);
    QTableWidget *table = dialog.itemTable();
    QCOMPARE(rowKeys(table), (QStringList { "alpha.apk", "Beta.xapk", "Zeta.apk" }));
    QVERIFY(!dialog.actionButton()->isEnabled());
    // No translation is loaded in this test, so labels show their raw keys. The same holds for
    // button texts such as "Btn_OK".
    QCOMPARE(cellOf(table, "alpha.apk")->text().contains("Lb_NotWork"), true);

    // A click on the name cell toggles the row, as on the box.
    dialog.onItemClicked(table->item(2, 1));
    dialog.onItemClicked(table->item(0, 0));
    QVERIFY(dialog.actionButton()->isEnabled());
    // Rows 0 and 2 are checked and "Beta.xapk" in row 1 is not, so the select-all box has to stay
    // off.
    QVERIFY(!dialog.selectAllBox()->isChecked());

    // The answerer is set up first because the slot waits on the confirmation box; by the time the
    // slot returns, the box has been answered.
    MessageBoxAnswerer answer({ MessageBoxAnswerer::press("Btn_OK") });
    dialog.onbtnInstallApp();
    QCOMPARE(answer.answered(), 1);
    QVERIFY(dialog.isRunning());
    QVERIFY(!dialog.actionButton()->isEnabled());
    // The table is locked during the batch, so the checked rows cannot change while commands are
    // still going out.
    QVERIFY(!table->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRunning(), TestWaits::reply);

    // Each file is sent as two commands that differ only in the service component, so two checked
    // files make four lines per phone.
    const QByteArray first = "am startservice -n com.pelkor.download/.DownloadService -a "
                             "download.intent.action.PELKOR_INSTALL --es key_path ";
    const QByteArray second = "am startservice -n com.android.download/.DownloadService -a "
                              "download.intent.action.PELKOR_INSTALL --es key_path ";
    // The first checked row first, then key order: "Zeta.apk" before "alpha.apk".
    const QByteArrayList expected { first + "\"/sdcard/Upload/alpha.apk\"",
                                    second + "\"/sdcard/Upload/alpha.apk\"",
                                    first + "\"/sdcard/Upload/Zeta.apk\"",
                                    second + "\"/sdcard/Upload/Zeta.apk\"" };
    // Both phones must have the same four lines: the error text p1 answers with neither stops nor
    // shortens its sequence.
    QCOMPARE(p1->lines(), expected);
    QCOMPARE(p2->lines(), expected);

    for (const QString &key : QStringList { "alpha.apk", "Zeta.apk" }) {
        ProgressStatusWidget *cell = cellOf(table, key);
        QCOMPARE(cell->status(), 3);
        // The count covers phones that failed too: p1 and p2 replied and p3 hung up, which makes 3
        // of 3. That is why the text below reports both the finish and the failure on some
        // devices.
        QCOMPARE(cell->countText(), QString("3/3"));
        QVERIFY(cell->text().contains("Lb_InstallFinished"));
        QVERIFY(cell->text().contains("Lb_SomeDevices_InstallApp_Failed"));
    }
    // The unchecked row keeps its initial status, which shows that the batch touched only the
    // checked files.
    QCOMPARE(cellOf(table, "Beta.xapk")->status(), 0);
    QVERIFY(table->isEnabled());
    QVERIFY(dialog.actionButton()->isEnabled());
}

void TestBatchAppDialogs::uninstallMergesListsAndAsksForTheTick()
{
    auto p1 = makePhone("p1", [](const QByteArray &line) {
        return packageAnswer("package:com.a.one###One###1###0\ncom.a.two###Two###1###0\n", line);
    });
    // This list mixes good and bad rows: a package p1 also has, a blank line, a name with markup,
    // a row with only three fields, and a package name containing a semicolon. Only com.a.two and
    // com.b.three may be taken from it.
    auto p2 = makePhone("p2", [](const QByteArray &line) {
        return packageAnswer("package:com.a.two###Two###1###0\n\npackage:com.b.three###<b>Three</b>###1###0\n"
                             "package:com.b.bad###Bad###1\npackage:x;reboot###X###1###0\n",
                             line);
    });
    // The second argument picks the mode: 0 uninstalls, 1 force-stops, as the lines sent in the
    // stop test show.
    BatchUninstallDialog dialog({ p1->item.get(), p2->item.get() }, 0, nullptr);
    QTableWidget *table = dialog.itemTable();
    // Two packages from p1 and two valid ones from p2, with com.a.two shared, merge into three
    // rows.
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, TestWaits::reply);
    // Lets events that are still queued run, so that the loading indicator is read after the lists
    // have been handled.
    QTest::qWait(50);
    QVERIFY(dialog.loadingIndicator()->isHidden());
    QStringList keys = rowKeys(table);
    // Sorted before comparing, because the row order depends on which phone answered first.
    keys.sort();
    QCOMPARE(keys, (QStringList { "com.a.one", "com.a.two", "com.b.three" }));
    // The name must stay as literal text, with its tags neither removed nor interpreted.
    QCOMPARE(table->item(rowKeys(table).indexOf("com.b.three"), 1)->text(), QString("<b>Three</b>"));

    dialog.selectAllBox()->click();
    QVERIFY(dialog.actionButton()->isEnabled());

    // The callback runs while the slot waits on the box, and a failing QVERIFY inside it would
    // only leave the callback. The findings are stored here and checked afterwards; they start as
    // false, so a box without the tick or the OK button fails the test.
    bool okWasOff = false;
    bool okFollowsTheBox = false;
    QString boxText;
    MessageBoxAnswerer answer({ [&](RodeMsgBox *box) {
        QPushButton *ok = nullptr;
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == "Btn_OK")
                ok = button;
        }
        QCheckBox *tick = box->findChild<QCheckBox *>();
        if (!ok || !tick)
            return;
        okWasOff = !ok->isEnabled();
        tick->setChecked(true);
        const bool on = ok->isEnabled();
        tick->setChecked(false);
        okFollowsTheBox = on && !ok->isEnabled();
        // Ticked again before the click, because a disabled button ignores click().
        tick->setChecked(true);
        ok->click();
    } });
    dialog.onbtnUninstallApp();
    QVERIFY(okWasOff);
    QVERIFY(okFollowsTheBox);
    QVERIFY(dialog.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRunning(), TestWaits::reply);
    // Both phones get every checked package, one after the other, in key order.
    // The top row first (rows come in the order the phones answered), then key order.
    const QString top = rowKeys(table).first();
    // The listing query made on opening comes first, then one command per package. If com.a.two is
    // the top row, for example, the uninstall lines run com.a.two, com.a.one, com.b.three.
    QByteArrayList expected { "pm list packages -m", "pm uninstall " + top.toUtf8() + " &" };
    for (const QString &key : QStringList { "com.a.one", "com.a.two", "com.b.three" }) {
        if (key != top)
            expected << "pm uninstall " + key.toUtf8() + " &";
    }
    QCOMPARE(p1->lines(), expected);
    QCOMPARE(p2->lines(), expected);
    QVERIFY(cellOf(table, "com.a.two")->text().contains("Lb_UninstallFinished"));
}

void TestBatchAppDialogs::stopSendsForceStop()
{
    auto p1 = makePhone("p1", [](const QByteArray &line) {
        return packageAnswer("package:com.a.one###One###1###0\n", line);
    });
    // Mode 1 uses the same dialog and the same slot as uninstalling, but sends a force-stop and
    // asks without a tick box.
    BatchUninstallDialog dialog({ p1->item.get() }, 1, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.itemTable()->rowCount(), 1, TestWaits::reply);
    dialog.onItemClicked(dialog.itemTable()->item(0, 1));
    QVERIFY(dialog.selectionCountLabel()->text().contains("Lb_SelectApp"));
    // Starts as true, so the check below also fails if no box ever appears.
    bool hasTick = true;
    MessageBoxAnswerer answer({ [&](RodeMsgBox *box) {
        hasTick = box->findChild<QCheckBox *>() != nullptr;
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == "Btn_OK")
                button->click();
        }
    } });
    dialog.onbtnUninstallApp();
    QVERIFY(!hasTick);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isRunning(), TestWaits::reply);
    QCOMPARE(p1->lines(), (QByteArrayList { "pm list packages -m", "am force-stop com.a.one &" }));
    QVERIFY(qobject_cast<ProgressStatusWidget *>(dialog.itemTable()->cellWidget(0, 2))
                ->text()
                .contains("Lb_StopFinished"));
}

void TestBatchAppDialogs::runLaunchesTheFirstArrivedPackage()
{
    auto p1 = makePhone("p1", [](const QByteArray &line) {
        return packageAnswer("package:com.a.one###One###1###0\npackage:com.a.two###Tom & Jerry###1###0\n", line);
    });
    // This phone never answers, so the package list comes from p1 alone, yet the start is still
    // sent to both phones.
    auto p2 = makePhone("p2", nullptr);
    BatchRunDialog dialog({ p1->item.get(), p2->item.get() }, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.packageList()->count(), 2, TestWaits::reply);
    // An app's name shows as the phone gives it.
    const auto *named = qobject_cast<QAbstractButton *>(dialog.packageList()->itemWidget(dialog.packageList()->item(1)));
    QVERIFY(named);
    // In a button's text a single "&" marks a shortcut letter and is not drawn, so the comparison
    // uses the text as drawn, not the raw string.
    QCOMPARE(drawnButtonText(named->text()), QStringLiteral("Tom & Jerry"));
    // The first package is chosen without a click, so the dialog can start an app as soon as a
    // list has arrived.
    QCOMPARE(dialog.chosenPackage(), QString("com.a.one"));
    dialog.onItemClicked(dialog.packageList()->item(1));
    QCOMPARE(dialog.chosenPackage(), QString("com.a.two"));

    MessageBoxAnswerer answer({ MessageBoxAnswerer::press("Btn_OK") });
    dialog.onbtnRunApp();
    QCOMPARE(answer.texts(0).join(' ').contains("Tips_AreYouSureToRunTheApp"), true);
    // Launches are keyed by the phone's guestuuid and are already recorded when the slot returns,
    // before any reply can be handled.
    QCOMPARE(dialog.pendingLaunches().keys(), (QStringList { "p1", "p2" }));
    const QByteArray launch = "am startservice -n com.android.tools/com.android.tools.ExtraService -a "
                              "com.android.tools_launch --es packageName com.a.two";
    QTRY_VERIFY_WITH_TIMEOUT(p1->lines().contains(launch), TestWaits::reply);
    // A reply removes only its own phone's entry, so p2 remains.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.pendingLaunches().keys(), QStringList { "p2" }, TestWaits::reply);
    // The silent phone stays pending.
    QTest::qWait(200);
    QCOMPARE(dialog.pendingLaunches().keys(), QStringList { "p2" });
}

// Each row fills exactly one of "tip" and "box"; the empty one tells the test which outcome to
// expect.
void TestBatchAppDialogs::runSaysWhetherTheStartWasSent_data()
{
    QTest::addColumn<int>("phones");
    QTest::addColumn<int>("reached");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("box");
    QTest::newRow("both phones took it") << 2 << 2 << "The app start was sent to 2 phones." << "";
    QTest::newRow("the one phone took it") << 1 << 1 << "The app start was sent to 1 phone." << "";
    // The noun and pronoun follow the total, not the number of failures: 1 of 2 gives "phones" and
    // "they are", while 1 of 1 gives "phone" and "it is".
    QTest::newRow("one phone never got it")
        << 2 << 1 << ""
        << "The app start could not be sent to 1 of 2 phones. Check that they are running and try again.";
    QTest::newRow("the one phone never got it")
        << 1 << 0 << ""
        << "The app start could not be sent to 1 of 1 phone. Check that it is running and try again.";
}

void TestBatchAppDialogs::runSaysWhetherTheStartWasSent()
{
    QFETCH(int, phones);
    QFETCH(int, reached);
    QFETCH(QString, tip);
    QFETCH(QString, box);
    // With the English texts loaded, buttons read "OK" instead of "Btn_OK", so the answers below
    // press that label. Declared first, it is destroyed last, after the dialog.
    EnglishTexts english;
    QVERIFY(english.isLoaded());
    const auto answer = [](const QByteArray &line) { return packageAnswer("package:com.a.one###One###1###0\n", line); };
    // Owns the phones whose raw item pointers go to the dialog. It is declared before the dialog
    // so that it is destroyed after it.
    std::vector<std::unique_ptr<Phone>> owned;
    QList<ItemInfo *> items;
    for (int i = 0; i < phones; ++i) {
        owned.push_back(makePhone(QStringLiteral("p%1").arg(i + 1), answer));
        items << owned.back()->item.get();
    }
    BatchRunDialog dialog(items, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The package list has to arrive before any phone is switched to hanging up, since without a
    // package there is nothing to start. Phones with the same package share one entry.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.packageList()->count(), 1, TestWaits::reply);
    auto *tipLabel = dialog.findChild<QLabel *>(QStringLiteral("loginwindow_logintip"));
    QVERIFY(tipLabel);
    // The phones past the reached ones hang up before the start's result.
    for (int i = reached; i < phones; ++i) {
        // The responder goes first, so that it can no longer answer the start in place of the
        // hang-up.
        owned.at(i)->responder.reset();
        FakePhoneAgent::Script hangUp;
        hangUp.closeAfterReply = FakePhoneAgent::Script::Polite;
        owned.at(i)->agent->setScript(hangUp);
    }

    // The confirmation, then the error when there is one.
    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("OK"), MessageBoxAnswerer::press("OK") });
    dialog.onbtnRunApp();
    // Only the confirmation can have been answered by now; the error box depends on results that
    // arrive later through the event loop.
    QCOMPARE(boxes.answered(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.pendingLaunches().isEmpty(), TestWaits::reply);
    if (!tip.isEmpty()) {
        QTRY_COMPARE(tipLabel->text(), tip);
        // Success is told by the tip alone, so the second prepared answer must remain unused.
        QCOMPARE(boxes.answered(), 1);
        return;
    }
    QTRY_COMPARE(boxes.answered(), 2);
    QVERIFY2(boxes.texts(1).contains(box), qPrintable(boxes.texts(1).join('|')));
    // A failed start must not leave a success tip next to the error box.
    QVERIFY(tipLabel->text().isEmpty());
}

void TestBatchAppDialogs::resultsAfterTheDialogIsGoneReachNothing()
{
    CloudFileInfo file;
    file.name = QStringLiteral("app.apk");
    FileManager::getInstance()->fileInfoList = { file };
    auto p1 = makePhone("p1", nullptr);
    {
        // Held in its own scope so that the dialog is destroyed in the middle of the batch, while
        // p1 is still silent.
        auto dialog = std::make_unique<BatchInstallDialog>(QList<ItemInfo *> { p1->item.get() }, nullptr);
        dialog->onItemClicked(dialog->itemTable()->item(0, 0));
        MessageBoxAnswerer answer({ MessageBoxAnswerer::press("Btn_OK") });
        dialog->onbtnInstallApp();
        // Waits until the first command's channel has opened; otherwise the dialog could be gone
        // before anything was under way.
        QVERIFY(p1->agent->waitForInitPacket(0, TestWaits::channelLinked));
    }
    // The phone answers now: the second command still goes out, with the address it carried.
    p1->responder = std::make_unique<PhoneResponder>(p1->agent.get(), QByteArray("Success"));
    // One file makes two commands, so two lines show that the sequence went on without the dialog.
    QTRY_COMPARE_WITH_TIMEOUT(p1->lines().size(), 2, TestWaits::reply);
    QVERIFY(p1->lines().at(1).startsWith("am startservice -n com.android.download/"));
    // Its result arrives with no dialog to take it.
    QTest::qWait(300);
}

void TestBatchAppDialogs::closingWhileRunningAsksAndUploadShowsTheFiles()
{
    CloudFileInfo file;
    file.name = QStringLiteral("app.xapk");
    FileManager::getInstance()->fileInfoList = { file };
    // A phone that never replies keeps the batch running for as long as the test needs it.
    auto silent = makePhone("p1", nullptr);
    // Has to be registered before the first Upload, whose page request is recorded here.
    PanelServer panels;
    BatchInstallDialog dialog({ silent->item.get() }, nullptr);
    dialog.show();

    // Idle: Upload closes at once and asks for the cloud file page.
    dialog.onbtnUploadApk();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(panels.pages, QList<int> { 1 });

    dialog.show();
    dialog.onItemClicked(dialog.itemTable()->item(0, 1));
    {
        // Each answerer gets its own scope, so its count and texts cover one step only and it is
        // gone before the next one is set up.
        MessageBoxAnswerer answer({ MessageBoxAnswerer::press("Btn_OK") });
        dialog.onbtnInstallApp();
    }
    QVERIFY(dialog.isRunning());
    {
        // Running: Upload asks first; cancelled, the dialog stays but the page still switches.
        MessageBoxAnswerer answer({ MessageBoxAnswerer::press("Btn_Cancel") });
        dialog.onbtnUploadApk();
        QCOMPARE(answer.answered(), 1);
        QVERIFY(answer.texts(0).join(' ').contains("Tips_AreYouSureToStopInstallApp"));
    }
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isRunning());
    QCOMPARE(panels.pages, (QList<int> { 1, 1 }));
    {
        MessageBoxAnswerer answer({ MessageBoxAnswerer::press("Btn_OK") });
        // Closing by reject() asks the same way while the batch runs; with OK the dialog closes
        // although the phone has not answered.
        dialog.reject();
        QCOMPARE(answer.answered(), 1);
    }
    QVERIFY(!dialog.isVisible());
}

// The "kind" column chooses the dialog: "start" and "install" have their own, and the other two
// share the uninstall dialog in different modes.
void TestBatchAppDialogs::confirmationCountsThePhones_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("phones");
    QTest::addColumn<QString>("question");
    QTest::newRow("start, one") << "start" << 1 << "Start the chosen app on 1 phone?";
    QTest::newRow("start, two") << "start" << 2 << "Start the chosen app on 2 phones?";
    QTest::newRow("stop, one") << "stop" << 1 << "Stop the chosen apps on 1 phone?";
    QTest::newRow("uninstall, one") << "uninstall" << 1
                                    << "Uninstall the chosen apps from 1 phone? Their data is removed as well.";
    QTest::newRow("install, one") << "install" << 1 << "Install the chosen apps on 1 phone?";
    QTest::newRow("install, three") << "install" << 3 << "Install the chosen apps on 3 phones?";
}

// The question before a batch names the count as the user reads it: one
// phone is "1 phone". Cancelling sends nothing.
void TestBatchAppDialogs::confirmationCountsThePhones()
{
    QFETCH(QString, kind);
    QFETCH(int, phones);
    QFETCH(QString, question);
    EnglishTexts english;
    QVERIFY(english.isLoaded());
    CloudFileInfo file;
    file.name = QStringLiteral("alpha.apk");
    FileManager::getInstance()->fileInfoList = { file };
    std::vector<std::unique_ptr<Phone>> owned;
    QList<ItemInfo *> items;
    for (int i = 0; i < phones; ++i) {
        owned.push_back(makePhone(QStringLiteral("p%1").arg(i + 1), [](const QByteArray &line) {
            return packageAnswer("package:com.a.one###One###1###0\n", line);
        }));
        items << owned.back()->item.get();
    }

    // One answerer serves whichever branch runs. It presses "Cancel" by its English label, as the
    // English texts are loaded.
    MessageBoxAnswerer answer({ MessageBoxAnswerer::press("Cancel") });
    if (kind == "start") {
        BatchRunDialog dialog(items, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.packageList()->count(), 1, TestWaits::reply);
        // No click is needed first, because the run dialog chooses a package by itself; the other
        // two dialogs need a checked row before they ask.
        dialog.onbtnRunApp();
        QVERIFY(dialog.pendingLaunches().isEmpty());
    } else if (kind == "install") {
        BatchInstallDialog dialog(items, nullptr);
        dialog.onItemClicked(dialog.itemTable()->item(0, 0));
        dialog.onbtnInstallApp();
        QVERIFY(!dialog.isRunning());
    } else {
        // Maps "uninstall" to mode 0 and "stop" to mode 1.
        BatchUninstallDialog dialog(items, kind == "uninstall" ? 0 : 1, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.itemTable()->rowCount(), 1, TestWaits::reply);
        dialog.onItemClicked(dialog.itemTable()->item(0, 1));
        dialog.onbtnUninstallApp();
        QVERIFY(!dialog.isRunning());
    }
    // Exactly one box must have come up, which shows that the slot did ask and did not return
    // early for want of a selection.
    QCOMPARE(answer.answered(), 1);
    QVERIFY2(answer.texts(0).contains(question), qPrintable(answer.texts(0).join('|')));
}

// The classes with Q_OBJECT are defined in this source file, so their generated meta-object code
// has to be included below it.
QTEST_MAIN(TestBatchAppDialogs)
#include "tst_batchappdialogs.moc"
