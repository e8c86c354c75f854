/*
 * Clicks the window's own actions and checks three outcomes: the request text that leaves the
 * window, the boxes shown on the way, and whether sigCloseApp fires. init() builds fresh fakes and
 * a window for each test, and cleanup() takes them down in reverse. A test first sets the
 * console's answer and queues the replies to the coming boxes, then clicks, because the boxes are
 * answered while the click is still being handled. Jobs run on the global thread pool, so results
 * are awaited with QTRY macros, and checks that nothing happened wait a while before counting. A
 * feature change crosses both fakes: the command goes to the agent, then the restart request goes
 * to the console.
 */
#include "FakeSystemPlatform.h"
#include "FakeWindowStacking.h"
#include "MessageBoxAnswerer.h"
#include "ScriptedConsole.h"
#include "TempAppFolder.h"
#include "phone/channels/PhoneChannelFixture.h"

#include "channels/HostCmdService.h"
#include "channels/SocketType.h"
#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "mainwindow/FeatureOpenDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowMenu.h"
#include "startup/ConsoleRequest.h"
#include "util/StartParams.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeMsgBox.h"
#include "TestWaits.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Operations on the phone from the window: restart, restore and a new
// motherboard through the console (closing only once the console took them),
// the ADB switch and its status, the payment pages, and the feature dialog
// with the host commands it sends. The console is answered in the test; host
// commands go to a fake agent.
class TestDeviceOperations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hostOperations_data();
    void hostOperations();
    void restoreWaitsForTheCheckBox();
    void adbSwitch_data();
    void adbSwitch();
    void statusUpdateDrivesTheSwitch();
    void adbStatusJob_data();
    void adbStatusJob();
    void paymentPages();
    void featureCommands_data();
    void featureCommands();
    void featureDialogOffersOkOnlyForAChange();
    void featureSwitchShowsItsKnob();
    void featureChangeRestartsThePhone();
    void cancelledRestartSendsNothing();

private:
    MainWindow *window() const { return m_window.get(); }
    QStringList asked() const { return m_console->asked(); }
    void answerWith(ScriptedConsole::Answer answer) { m_console->answerWith(std::move(answer)); }
    // Answers the next feature dialog: flips its switch and presses OK.
    void flipAndAcceptFeatureDialog();

    // Declared in the order init() builds them, so that even without cleanup() the window is
    // destroyed first and the folder last.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeSystemPlatform> m_platform;
    std::unique_ptr<FakeWindowStacking> m_stacking;
    std::unique_ptr<PhoneChannelFixture> m_channels;
    std::unique_ptr<ScriptedConsole> m_console;
    std::unique_ptr<MainWindow> m_window;
};

namespace {
// A console reply in the encoding of the start parameters, holding nothing but the result code; 0
// means the console took the request.
QString rcAnswer(int rc)
{
    return QString::fromLatin1(encodeStartText(QJsonObject{{"rc", rc}}));
}

// Takes JSON values rather than ints so that a row can send a field of the wrong type, such as the
// port as the string "5555".
QString portAnswer(const QJsonValue &rc, const QJsonValue &port)
{
    return QString::fromLatin1(encodeStartText(QJsonObject{{"rc", rc}, {"port", port}}));
}
} // namespace

// The fakes come before the window, which may use them as soon as it is constructed. The scale and
// the synchronizer's name are shared by the whole process, so they are set here again instead of
// relying on what the previous test left.
void TestDeviceOperations::init()
{
    gScale = 1.0;
    m_folder = std::make_unique<TempAppFolder>();
    m_platform = std::make_unique<FakeSystemPlatform>();
    m_stacking = std::make_unique<FakeWindowStacking>();
    m_channels = std::make_unique<PhoneChannelFixture>();
    m_channels->info->phoneWidth = 720;
    m_channels->info->phoneHeight = 1280;
    m_channels->info->sizeFactor = 0.25;
    // The agent gets its script before the host command service starts, so the reply is in place
    // for the first command.
    FakePhoneAgent::Script script;
    script.payloadWithReply = "ok\n## RESULT END ##\n";
    m_channels->agent->setScript(script);
    HostCmdService::getInstance()->startService();
    m_console = std::make_unique<ScriptedConsole>();
    SynchronizerManager::getInstance()->setName(QString());
    m_window = std::make_unique<MainWindow>(nullptr);
    // The test watches the close request instead of closing.
    disconnect(m_window.get(), &MainWindow::sigCloseApp, m_window.get(), &MainWindow::closeApp);
}

void TestDeviceOperations::cleanup()
{
    // Jobs still in the pool may refer to the window or the console, so they finish before either
    // is destroyed.
    QThreadPool::globalInstance()->waitForDone();
    m_window.reset();
    HostCmdService::getInstance()->stopService();
    // The service's thread must have ended before the channels it works with are reset below.
    QVERIFY(HostCmdService::getInstance()->wait(TestWaits::reply));
    m_console.reset();
    SynchronizerManager::getInstance()->setName(QString());
    m_channels.reset();
    m_stacking.reset();
    m_platform.reset();
    m_folder.reset();
}

void TestDeviceOperations::hostOperations_data()
{
    // An empty answer stands for a console that says nothing. The last field of the request is 1
    // when a sync name is set and 0 otherwise. Where closes is false, the window must show a
    // failure and stay open, whether the console refused, kept silent or sent something
    // unreadable.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("syncName");
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("closes");
    const QString ok = rcAnswer(0);
    QTest::newRow("restart") << "restart" << ok << "" << "host##abcdefgh##restart##0" << true;
    QTest::newRow("restart in sync mode") << "restart" << ok << "zz" << "host##abcdefgh##restart##1" << true;
    QTest::newRow("restart refused") << "restart" << rcAnswer(-1) << "" << "host##abcdefgh##restart##0" << false;
    QTest::newRow("restart, silent console") << "restart" << "" << "" << "host##abcdefgh##restart##0" << false;
    QTest::newRow("restart, garbage") << "restart" << "%%%" << "" << "host##abcdefgh##restart##0" << false;
    QTest::newRow("restore") << "restore" << ok << "" << "host##abcdefgh##restore##0" << true;
    QTest::newRow("restore, silent console") << "restore" << "" << "" << "host##abcdefgh##restore##0" << false;
    // Both rows go through the same motherboard box: leaving its "keep data" box ticked asks for
    // deep_restart, unticking it asks for change_board.
    QTest::newRow("motherboard keeping data") << "keep" << ok << "" << "host##abcdefgh##deep_restart##0" << true;
    QTest::newRow("motherboard without data") << "wipe" << ok << "zz" << "host##abcdefgh##change_board##1" << true;
    QTest::newRow("motherboard refused") << "wipe" << rcAnswer(-1) << "" << "host##abcdefgh##change_board##0"
                                         << false;
}

void TestDeviceOperations::hostOperations()
{
    QFETCH(QString, operation);
    QFETCH(QString, answer);
    QFETCH(QString, syncName);
    QFETCH(QString, request);
    QFETCH(bool, closes);
    SynchronizerManager::getInstance()->setName(syncName);
    answerWith([answer](const QString &) { return answer; });
    QSignalSpy closing(window(), &MainWindow::sigCloseApp);

    // One step for each box expected, in the order they appear. "wipe" with a refusal makes three:
    // the motherboard box, the warning about the data, and the failure message.
    QList<MessageBoxAnswerer::Step> steps;
    if (operation == "restart")
        steps << MessageBoxAnswerer::press("Btn_OK");
    else if (operation == "restore")
        steps << MessageBoxAnswerer::check("Chk_ComfirmExec", true, "Btn_OK");
    else if (operation == "keep")
        steps << MessageBoxAnswerer::press("Btn_OK");
    else // Unticking "keep data" warns once before the OK.
        steps << MessageBoxAnswerer::check("Chk_KeepData", false, "Btn_OK") << MessageBoxAnswerer::press("Btn_OK");
    // An operation that fails brings up one more box, the failure message, which has to be pressed
    // away too.
    if (!closes)
        steps << MessageBoxAnswerer::press("Btn_OK");
    MessageBoxAnswerer boxes(steps);
    if (operation == "restart")
        window()->clickNormalRestart();
    else if (operation == "restore")
        window()->clickRestore();
    else
        window()->clickChangeMotherboard();

    // Comparing the whole list also proves that the request went out just once.
    QTRY_COMPARE(asked(), QStringList{request});
    if (operation == "wipe")
        QVERIFY(boxes.texts(1).contains("Tips_OperationWillCleanData"));
    // Of the rows with a sync name, "restart in sync mode" is the one that gets here; the "wipe"
    // row is left out.
    if (!syncName.isEmpty() && operation != "wipe")
        QVERIFY(boxes.texts(0).contains("Lb_YouAreInSyncMode"));
    if (closes) {
        QTRY_COMPARE_WITH_TIMEOUT(closing.count(), 1, TestWaits::reply);
        // No box beyond the planned ones was answered, so no failure message came up on the way to
        // closing.
        QCOMPARE(boxes.answered(), steps.size());
    } else {
        // The refusal is shown and the window stays.
        QTRY_COMPARE(boxes.answered(), steps.size());
        QVERIFY(boxes.texts(steps.size() - 1).contains("Tips_DeviceOperationFailed"));
        // Leaves time for a late close request to arrive; counting at once could pass before it
        // was sent.
        QTest::qWait(1200);
        QCOMPARE(closing.count(), 0);
    }
}

void TestDeviceOperations::restoreWaitsForTheCheckBox()
{
    // Each flag starts at the opposite of what is expected, so the test fails if the box never
    // opens and the step below never runs.
    bool okAtFirst = true;
    bool okWhenTicked = false;
    bool okWhenUnticked = true;
    MessageBoxAnswerer boxes({[&](RodeMsgBox *box) {
        QPushButton *ok = nullptr;
        // The box has several buttons, so OK is picked by its text.
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == "Btn_OK")
                ok = button;
        }
        QCheckBox *confirm = box->findChild<QCheckBox *>();
        okAtFirst = ok->isEnabled();
        confirm->setChecked(true);
        okWhenTicked = ok->isEnabled();
        confirm->setChecked(false);
        okWhenUnticked = ok->isEnabled();
        // Closes the box without pressing a button, which must count as a refusal.
        box->close();
    }});
    QSignalSpy closing(window(), &MainWindow::sigCloseApp);
    window()->clickRestore();
    QVERIFY(!okAtFirst);
    QVERIFY(okWhenTicked);
    QVERIFY(!okWhenUnticked);
    // Closed by its title bar: nothing is asked.
    QTest::qWait(50);
    QVERIFY(asked().isEmpty());
    QCOMPARE(closing.count(), 0);
}

void TestDeviceOperations::adbSwitch_data()
{
    // Enabling succeeds with rc 0 and a numeric port other than 0; otherwise the switch falls back
    // to off. Disabling needs rc 0 alone, so port 0 is fine there, and a refusal leaves the switch
    // on. A silent console puts the switch back without a message.
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("checkedAfter");
    QTest::addColumn<bool>("failureShown");
    QTest::newRow("enabled") << true << portAnswer(0, 5555) << true << false;
    QTest::newRow("no port") << true << portAnswer(0, 0) << false << true;
    QTest::newRow("refused") << true << portAnswer(3, 5555) << false << true;
    QTest::newRow("port of another type") << true << portAnswer(0, "5555") << false << true;
    QTest::newRow("silent console") << true << "" << false << false;
    QTest::newRow("disabled") << false << portAnswer(0, 0) << false << false;
    QTest::newRow("disable refused") << false << portAnswer(-1, 0) << true << true;
}

void TestDeviceOperations::adbSwitch()
{
    QFETCH(bool, enable);
    QFETCH(QString, answer);
    QFETCH(bool, checkedAfter);
    QFETCH(bool, failureShown);
    QPushButton *adb = window()->windowMenu()->adbSwitch();
    // A switch to be disabled must start ticked. Its signals are blocked while it is set, so this
    // preparation sends no request of its own; the block ends with this scope, before the click.
    if (!enable) {
        const QSignalBlocker quiet(adb);
        adb->setChecked(true);
    }
    answerWith([answer](const QString &) { return answer; });
    // Queued for the rows without a failure as well: there the step must stay unused, which the
    // count at the end checks.
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press("Btn_OK")});
    adb->click();
    const QString word = enable ? "enable" : "disable";
    QTRY_COMPARE(asked(), QStringList{"switchadb##abcdefgh##" + word});
    // The click flips the switch at once and the answer may flip it back, so the final state is
    // waited for. With "no port" it goes on with the click and off again after the reply.
    QTRY_COMPARE(adb->isChecked(), checkedAfter);
    if (failureShown) {
        QTRY_COMPARE(boxes.answered(), 1);
        QVERIFY(boxes.texts(0).contains("Tips_Port_Allocation_Failed"));
    }
    // Putting the switch back asks nothing more.
    QTest::qWait(50);
    QCOMPARE(asked().size(), 1);
    QCOMPARE(boxes.answered(), failureShown ? 1 : 0);
}

void TestDeviceOperations::statusUpdateDrivesTheSwitch()
{
    QPushButton *adb = window()->windowMenu()->adbSwitch();
    // The two requests may arrive in either order, so the reply is chosen by the command's ending
    // and not by its turn.
    answerWith([](const QString &command) {
        return command.endsWith("enable") ? portAnswer(0, 5555) : portAnswer(0, 0);
    });
    // A port other than 0 ticks the switch and 0 unticks it, before any reply is waited for.
    // Unlike the quiet preparation in adbSwitch(), each change here sends its request.
    window()->onUpdateAdbStatus(5555);
    QVERIFY(adb->isChecked());
    window()->onUpdateAdbStatus(0);
    QVERIFY(!adb->isChecked());
    // Both go out; the console link takes them one after the other.
    QTRY_COMPARE(asked().size(), 2);
    // Sorted because the order in which the two jobs reach the console is not fixed.
    QStringList sorted = asked();
    sorted.sort();
    QCOMPARE(sorted, (QStringList{"switchadb##abcdefgh##disable", "switchadb##abcdefgh##enable"}));
}

void TestDeviceOperations::adbStatusJob_data()
{
    // A reported value of -1 means that no signal may come at all, which differs from port 0, the
    // report for a refusal.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("reported");
    QTest::newRow("port") << portAnswer(0, 5555) << 5555;
    QTest::newRow("refused: port 0") << portAnswer(3, 5555) << 0;
    QTest::newRow("rc of another type reads 0") << portAnswer("x", 5555) << 5555;
    QTest::newRow("no answer: nothing") << "" << -1;
}

void TestDeviceOperations::adbStatusJob()
{
    QFETCH(QString, answer);
    QFETCH(int, reported);
    answerWith([answer](const QString &) { return answer; });
    QSignalSpy status(window(), &MainWindow::sigUpdateAdbStatus);
    // Set before setMenu(), since the menu is a popup that would otherwise stay open with nobody
    // to close it.
    QTimer::singleShot(100, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    window()->setMenu();
    QTRY_COMPARE(asked(), QStringList{"queryadb##abcdefgh"});
    // The job has to end and its queued events be delivered first; otherwise a count of 0 might
    // only mean that the report is still on its way.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    if (reported < 0) {
        QCOMPARE(status.count(), 0);
    } else {
        QTRY_COMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toInt(), reported);
    }
}

void TestDeviceOperations::paymentPages()
{
    window()->clickUpgrade();
    window()->clickRenewal();
    // The payment requests are found among the console's posted messages, not among the questions
    // that wait for an answer.
    QCOMPARE(m_console->posted(), (QStringList{"payment##abcdefgh##upgrade", "payment##abcdefgh##renewal"}));
}

void TestDeviceOperations::featureCommands_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("command");
    // The plugin number is a bit mask: 1 for GMS, 2 for Xposed. A change touches its own bit and
    // keeps the other: GMS on with mask 2 gives 3, and Xposed off with mask 3 gives 1.
    QTest::newRow("GMS on, Xposed on") << int(FeatureGms) << true << 2 << QByteArray("change_plugins 3");
    QTest::newRow("GMS off, Xposed on") << int(FeatureGms) << false << 3 << QByteArray("change_plugins 2");
    QTest::newRow("Xposed on, GMS off") << int(FeatureXposed) << true << 0 << QByteArray("change_plugins 2");
    QTest::newRow("Xposed off, GMS on") << int(FeatureXposed) << false << 3 << QByteArray("change_plugins 1");
    QTest::newRow("root on") << int(FeatureRoot) << true << 0 << QByteArray("set_su 1");
    // Root does not depend on the mask: with mask 3, switching off still sends a plain 0.
    QTest::newRow("root off") << int(FeatureRoot) << false << 3 << QByteArray("set_su 0");
    QTest::newRow("audio on") << int(FeatureAudioS2M) << true << 0 << QByteArray("set_audio_s2m 1");
    QTest::newRow("other kinds are root") << 7 << true << 0 << QByteArray("set_su 1");
}

void TestDeviceOperations::featureCommands()
{
    QFETCH(int, kind);
    QFETCH(bool, on);
    QFETCH(int, mask);
    QFETCH(QByteArray, command);
    QCOMPARE(featureCommand(kind, on, mask), command);
}

void TestDeviceOperations::featureDialogOffersOkOnlyForAChange()
{
    // An unknown kind such as 7 gets the root dialog, matching the fallback of featureCommand().
    for (int kind : {int(FeatureRoot), 7}) {
        // Opened with the feature on. OK depends on whether the switch differs from that state,
        // not on whether it was touched, so the second click disables OK again.
        FeatureOpenDialog dialog(kind, true, nullptr);
        bool rootTitle = false;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            rootTitle = rootTitle || label->text() == "Title_Root";
        QVERIFY(rootTitle);
        QVERIFY(dialog.featureSwitch()->isChecked());
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.featureSwitch()->click();
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(dialog.switchStateLabel()->text(), QStringLiteral("Lb_Switch_Off"));
        dialog.featureSwitch()->click();
        QVERIFY(!dialog.okButton()->isEnabled());
        QCOMPARE(dialog.switchStateLabel()->text(), QStringLiteral("Lb_Switch_On"));
    }
}

void TestDeviceOperations::featureSwitchShowsItsKnob()
{
    // In the program's look: a track with a white knob at the side of its state.
    QVERIFY(loadStyle());
    // The style sheet belongs to the whole application. The guard clears it even when a failed
    // check returns early, so later tests run without it.
    auto restoreStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    FeatureOpenDialog dialog(FeatureAudioS2M, false, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton *toggle = dialog.featureSwitch();
    // Samples one pixel at half the height and the given fraction of the width, and takes it for
    // the knob if it is nearly white. 0.25 and 0.75 are the middles of the left and right halves:
    // off shows the knob on the left, on shows it on the right.
    auto knobAt = [toggle](double x) {
        const QColor colour = toggle->grab().toImage().pixelColor(int(toggle->width() * x), toggle->height() / 2);
        return colour.red() > 240 && colour.green() > 240 && colour.blue() > 240;
    };
    QVERIFY(knobAt(0.25));
    QVERIFY(!knobAt(0.75));
    toggle->click();
    QVERIFY(!knobAt(0.25));
    QVERIFY(knobAt(0.75));
}

void TestDeviceOperations::flipAndAcceptFeatureDialog()
{
    // Must be called before the click that opens the dialog, because the dialog is answered from
    // the timer while that click is still running. If no feature dialog is the active modal widget
    // after 20 ms, nothing is pressed.
    QTimer::singleShot(20, [] {
        auto *dialog = qobject_cast<FeatureOpenDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->featureSwitch()->click();
        dialog->okButton()->click();
    });
}

void TestDeviceOperations::featureChangeRestartsThePhone()
{
    // Before the phone answered, root counts as on: the change switches it off.
    QVERIFY(window()->isRootOn());
    answerWith([](const QString &) { return rcAnswer(0); });
    QSignalSpy closing(window(), &MainWindow::sigCloseApp);
    flipAndAcceptFeatureDialog();
    // Answers the restart question that follows the feature dialog; the dialog itself is handled
    // by the timer set above.
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press("Btn_OK")});
    window()->clickRoot();
    QVERIFY(boxes.texts(0).contains("Tips_IfCanRestartDevice"));
    QVERIFY(m_channels->agent->waitForSessions(1));
    // Waits for session 0 to end, so that the bytes compared below are the complete command.
    QVERIFY(m_channels->agent->waitForEnded(0));
    QCOMPARE(m_channels->agent->session(0).kind, quint32(HostCmdSocket));
    QCOMPARE(m_channels->agent->session(0).received, QByteArray("set_su 0\n"));
    // Once the phone took it, the console restarts the phone and the window closes.
    QTRY_COMPARE(asked(), QStringList{"host##abcdefgh##restart##0"});
    QTRY_COMPARE(closing.count(), 1);
}

void TestDeviceOperations::cancelledRestartSendsNothing()
{
    QSignalSpy closing(window(), &MainWindow::sigCloseApp);
    flipAndAcceptFeatureDialog();
    // The feature dialog is accepted and the restart question then cancelled, so the change must
    // be dropped before anything reaches the phone or the console.
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press("Btn_Cancel")});
    window()->clickGMS();
    QCOMPARE(boxes.answered(), 1);
    // Gives a command sent by mistake time to reach the agent before the sessions are counted.
    QTest::qWait(100);
    QCOMPARE(m_channels->agent->sessionCount(), 0);
    QVERIFY(asked().isEmpty());
    QCOMPARE(closing.count(), 0);
}

QTEST_MAIN(TestDeviceOperations)
#include "tst_deviceoperations.moc"
