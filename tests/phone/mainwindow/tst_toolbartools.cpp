/*
 * Checks a phone window's toolbar tools by clicking them, or calling them directly, against a
 * faked phone agent and a scripted console. Before each test a fresh window fixture, the host
 * command service and the console are set up; afterwards they are taken down in an order that lets
 * worker threads finish first. Because a click can block in a modal dialog, the answer to that
 * dialog is armed before the click. Results are read from the stored configuration, the bytes the
 * phone received and the commands the console recorded. Where nothing should happen, several tests
 * wait a short while first, so that a late effect would still be seen.
 */
#include "FakeAdb.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "ScopedEnvironment.h"
#include "ScriptedConsole.h"
#include "TestPrograms.h"
#include "WindowInputFixture.h"

#include "adb/AdbBatchDialog.h"
#include "channels/HostCmdService.h"
#include "channels/PhoneEventSink.h"
#include "config/ConfigKeys.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/DororOdirireConfig.h"
#include "config/RodeConfig.h"
#include "input/TipsWidget.h"
#include "mainwindow/WindowTools.h"
#include "media/CameraChoiceDialog.h"
#include "media/CameraNotify.h"
#include "media/CaptureViewWidget.h"
#include "media/GpsDialog.h"
#include "storage/ConfigDBManager.h"
#include "toolbar/ChangeResolutionDialog.h"
#include "toolbar/WindowArrangementDialog.h"
#include "util/StartParams.h"
#include "widgets/RodeTitleWidget.h"
#include "TestWaits.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

// The toolbar's tools seen from the window: each tool's window made once and
// shown again, the camera choice and its remembered answer, the viewfinder
// made anew, the resolution change down to the phone and the console, and the
// ADB window's port request answered by the console.
class TestToolbarTools : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gpsSecondClickLeavesTheDialogAlone();
    void cameraChoice_data();
    void cameraChoice();
    void cameraClickOpensTheRememberedViewfinder();
    void viewfinderIsReplacedOnEachOpening();
    void cameraThatCannotBeHadIsExplained();
    void phoneCameraRequestLeavesItsChannelFree();
    void phoneCameraRequestsShareOneViewfinder();
    void cameraChoiceHasItsTitle();
    void resolutionDialogPreselects_data();
    void resolutionDialogPreselects();
    void resolutionWithoutListOnlyTells();
    void resolutionChange_data();
    void resolutionChange();
    void adbPortHandler_data();
    void adbPortHandler();
    void adbWindowRunsOnThePortTheConsoleGives();
    void slowConsoleHoldsTheAskerOnlyForItsWait();
    void windowArrangement();

private:
    // Borrowed from the fixture, so it is valid from init() until cleanup() resets the window;
    // never delete it.
    MainWindow *window() const { return m_env->window.get(); }
    void setResolutions(int currentMode);

    // Owns the window and the fake phone. cleanup() destroys the window inside it first and the
    // rest of the fixture last.
    std::unique_ptr<WindowInputFixture> m_env;
    // Holds the answer given to console commands and the list of commands that came in; created
    // after the fixture and destroyed after the window.
    std::unique_ptr<ScriptedConsole> m_console;
};

namespace {
// Builds a console answer in its encoded form. Both values are QJsonValue so that a row can also
// send a null port or one of the wrong type, such as the string "5555".
QString portReply(const QJsonValue &rc, const QJsonValue &port)
{
    return QString::fromLatin1(encodeStartText(QJsonObject{{"rc", rc}, {"port", port}}));
}

// Finds the first descendant whose text matches exactly, or null. Names such as "Btn_OK" are the
// untranslated keys, so these lookups depend on no translator being installed at the time.
template<typename T>
T *widgetWithText(QWidget *parent, const QString &text)
{
    for (T *widget : parent->findChildren<T *>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

// Answers the camera choice: the kind by its button text, the check box, and
// OK; an empty kind closes the dialog without OK.
void answerCameraChoice(const QString &kind, bool remember)
{
    // The handler runs after this function has returned, when the dialog opens, so it captures its
    // values by copy.
    onModalDialog([kind, remember](QDialog *dialog) {
        // The OK button tells whether this is the expected dialog; without it the handler returns
        // false and has touched nothing.
        auto *ok = widgetWithText<QPushButton>(dialog, "Btn_OK");
        if (!ok)
            return false;
        // The remember flag is not applied on this path, so a row may pass true here and still
        // expect nothing to be stored.
        if (kind.isEmpty()) {
            dialog->reject();
            return true;
        }
        widgetWithText<QRadioButton>(dialog, kind)->click();
        widgetWithText<QCheckBox>(dialog, "Chk_DonotRemind")->setChecked(remember);
        ok->click();
        return true;
    });
}

// One entry of the phone's resolution list. The name is a plain pointer, so give it a string
// literal.
struct ResolutionRow
{
    int mode;
    int width;
    int height;
    const char *name;
};

// Writes the list as the phone sends it: mode, width and height go out as strings, not numbers.
// The row {1, 720, 1280, "HD"} gives "mode":"1", "width":"720", "height":"1280" and
// "description":"HD".
QByteArray resolutionReply(const QList<ResolutionRow> &rows)
{
    QJsonArray list;
    for (const ResolutionRow &row : rows)
        list.append(QJsonObject{{"mode", QString::number(row.mode)}, {"width", QString::number(row.width)},
                                {"height", QString::number(row.height)}, {"description", row.name}});
    return QJsonDocument(QJsonObject{{"resolution_info", list}}).toJson(QJsonDocument::Compact);
}
} // namespace

// Builds the surroundings of one test. The agent's script is in place before the host command
// service starts, so the first command already meets it, and the console exists before a test can
// click anything that asks it.
void TestToolbarTools::init()
{
    m_env = std::make_unique<WindowInputFixture>();
    FakePhoneAgent::Script script;
    script.payloadWithReply = "ok\n## RESULT END ##\n";
    m_env->channels->agent->setScript(script);
    HostCmdService::getInstance()->startService();
    m_console = std::make_unique<ScriptedConsole>();
    // The scripted console answers at once; the wait only has to outlast the
    // start of the asking thread on a loaded machine.
    window()->tools()->setAdbPortWait(TestWaits::reply);
    // The test watches the close request instead of closing.
    disconnect(window(), &MainWindow::sigCloseApp, window(), &MainWindow::closeApp);
}

// Takes everything down from the users to the used: pool work first, then the window, then the
// service, then the console and the fixture.
void TestToolbarTools::cleanup()
{
    // Camera requests run on the global pool and may still refer to the window, so they have to
    // end before it goes.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    // Delivers what those threads queued while the receivers still exist.
    QCoreApplication::sendPostedEvents();
    m_env->window.reset();
    HostCmdService::getInstance()->stopService();
    // stopService() alone does not show that the thread has ended; wait() does, and returns false
    // on a timeout. A failure here leaves cleanup() at once, with the steps below not run.
    QVERIFY(HostCmdService::getInstance()->wait(TestWaits::reply));
    delete ConfigDBManager::m_pDbManager;
    m_console.reset();
    m_env.reset();
}

// Hands the window a fixed list of three resolutions, as if the phone had sent it.
// resolutionChange() repeats these names, modes and sizes in its own tables, so change both
// together.
void TestToolbarTools::setResolutions(int currentMode)
{
    window()->onInitResolutionFromServer(
        currentMode, resolutionReply({{1, 720, 1280, "HD"}, {2, 1080, 1920, "Full HD"}, {3, 540, 960, "Low"}}));
}

void TestToolbarTools::gpsSecondClickLeavesTheDialogAlone()
{
    // The map page is asked of a loopback port where nobody listens.
    gHostAddress = QStringLiteral("http://127.0.0.1:9");
    window()->clickGpsDialog();
    GpsDialog *dialog = window()->tools()->gpsDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(widgetWithText<QLabel>(dialog, "Title_GPS"));
    // An offset from where the dialog opened: if the second click placed the dialog anew, the
    // position compared below would differ.
    const QPoint movedTo = dialog->pos() + QPoint(37, 23);
    dialog->move(movedTo);
    window()->clickGpsDialog();
    QCOMPARE(window()->tools()->gpsDialog(), dialog);
    QCOMPARE(dialog->pos(), movedTo);
    // Hidden, it comes back as it was: the same dialog.
    dialog->hide();
    window()->clickGpsDialog();
    QCOMPARE(window()->tools()->gpsDialog(), dialog);
    QVERIFY(dialog->isVisible());
}

// A choice of 0 is the picture, 1 the PC's camera and -1 none; stored, -1 means ask again. An
// invalid "stored" leaves the setting untouched. The "x" row matters because QVariant("x").toInt()
// gives 0, which would pass for a remembered picture if the failed conversion went unnoticed.
void TestToolbarTools::cameraChoice_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("storedAfter");
    QTest::addColumn<bool>("asked");
    QTest::newRow("picture, remembered") << QVariant() << "Btn_Virtual" << true << 0 << 0 << true;
    QTest::newRow("PC camera, not remembered") << QVariant() << "Btn_Physical" << false << 1 << -1 << true;
    QTest::newRow("closed without OK") << QVariant(-1) << "" << true << -1 << -1 << true;
    QTest::newRow("remembered picture") << QVariant(0) << "" << false << 0 << 0 << false;
    QTest::newRow("remembered PC camera") << QVariant(1) << "" << false << 1 << 1 << false;
    QTest::newRow("unreadable: ask") << QVariant("x") << "Btn_Physical" << false << 1 << -1 << true;
}

void TestToolbarTools::cameraChoice()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, kind);
    QFETCH(bool, remember);
    QFETCH(int, choice);
    QFETCH(int, storedAfter);
    QFETCH(bool, asked);
    RodeConfig *config = RodeConfig::getInstance();
    if (stored.isValid())
        config->setRodeConfig(ConfigKeys::Preference::rememberCamera, stored);
    // Stays null in the rows that expect the question, and is read only in the others.
    std::shared_ptr<bool> seen;
    if (asked) {
        answerCameraChoice(kind, remember);
    } else {
        seen = whenModal([](QWidget *) {});
    }
    // onSelectCamera() returns only after the dialog has been answered, so the answer or the watch
    // has to be armed before this call.
    QCOMPARE(window()->tools()->onSelectCamera(), choice);
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::rememberCamera).toInt(), storedAfter);
    if (!asked) {
        QTest::qWait(30);
        QVERIFY(!*seen);
        // The watch must not outlive the test.
        QDialog stray;
        // open() makes the dialog modal without blocking, which sets off the watch and so ends it.
        // It also proves that the watch was working when it reported no dialog above.
        QTimer::singleShot(0, &stray, [&stray] { stray.open(); });
        QTRY_VERIFY(*seen);
    }
}

void TestToolbarTools::cameraClickOpensTheRememberedViewfinder()
{
    m_env->initialize();
    // Asked once with "do not remind": later clicks go straight to the picture.
    answerCameraChoice("Btn_Virtual", true);
    window()->clickCamera();
    QTRY_VERIFY(window()->tools()->viewfinder() != nullptr);
    CaptureViewWidget *first = window()->tools()->viewfinder();
    QVERIFY(first->usesFake());
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::rememberCamera).toInt(), 0);

    // The first click used up the armed answer. From here on a modal dialog would mean that the
    // remembered choice was ignored.
    auto seen = whenModal([](QWidget *) {});
    window()->clickCamera();
    // The old viewfinder may already be gone, so "first" is compared by address only and not used
    // otherwise.
    QTRY_VERIFY(window()->tools()->viewfinder() != first);
    QVERIFY(window()->tools()->viewfinder()->usesFake());
    QVERIFY(!*seen);
    QDialog stray;
    QTimer::singleShot(0, &stray, [&stray] { stray.open(); });
    QTRY_VERIFY(*seen);
}

void TestToolbarTools::viewfinderIsReplacedOnEachOpening()
{
    window()->tools()->onOpenFakeCameraViewfinder(true);
    // A QPointer turns null when its widget is destroyed, which is how the test sees below that
    // the replaced viewfinder was really deleted.
    QPointer<CaptureViewWidget> first = window()->tools()->viewfinder();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->size(), QSize(500, 500));
    QVERIFY(first->usesFake());
    // Over the window's middle.
    QVERIFY(qAbs(first->geometry().center().x() - window()->geometry().center().x()) <= 1);

    window()->tools()->onOpenFakeCameraViewfinder(false);
    CaptureViewWidget *second = window()->tools()->viewfinder();
    QVERIFY(second && second != first);
    QVERIFY(!second->usesFake());
    // Waited for, since the old widget may be deleted only once the event loop runs again.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(window()->findChildren<CaptureViewWidget *>().size(), 1);

    // The camera's close request closes it; the next opening makes another.
    window()->tools()->onCloseFakeCameraViewfinder();
    QVERIFY(!second->isVisible());
}

// The PC's camera chosen, but the camera monitor cannot have it: the desktop
// is offered, and the window shows the monitor's reason.
void TestToolbarTools::cameraThatCannotBeHadIsExplained()
{
    m_env->initialize();
    // Puts the fake camera monitor into the fixture's folder under the name "Sorvick"; the
    // variable set below decides what it replies.
    QVERIFY(QFile::link(TestPrograms::path(QStringLiteral("fake_sorvick")), m_env->folder.filePath("Sorvick")));
    ScopedEnvironment environment;
    environment.set("FAKE_SORVICK_REPLY", "ERROR: no camera was found");
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    // Takes the translator out on every way out of the test, a failed check included, because
    // other tests find their widgets by the untranslated keys.
    const auto untranslate = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    // With the PC's camera already remembered, the click asks nothing and goes straight to the
    // monitor.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::rememberCamera, 1);

    window()->clickCamera();
    QTRY_VERIFY_WITH_TIMEOUT(window()->tools()->viewfinder() != nullptr, TestWaits::reply);
    QVERIFY(window()->tools()->viewfinder()->usesFake());
    QTRY_VERIFY_WITH_TIMEOUT(window()->tipsWidget() && window()->tipsWidget()->isShowingTip(), TestWaits::reply);
    const QString shown = window()->tipsWidget()->lastMessage();
    QVERIFY2(shown.contains(QStringLiteral("camera cannot be used: no camera was found")), qPrintable(shown));
}

void TestToolbarTools::phoneCameraRequestLeavesItsChannelFree()
{
    m_env->initialize();
    // The phone's "camera_open" arrives on the message channel's thread,
    // which is back to reading while the user still chooses.
    std::atomic<bool> returned{false};
    // Runs on the window's thread inside the open dialog and waits there, still handling events,
    // for the channel thread to come back. If the request blocked until the user chose, the flag
    // would stay false for the whole wait; the dialog is then rejected, which frees the channel
    // and lets the test fail instead of hang.
    auto answered = onModalDialog([&returned](QDialog *dialog) {
        auto *ok = widgetWithText<QPushButton>(dialog, "Btn_OK");
        if (!ok)
            return false;
        if (!QTest::qWaitFor([&returned] { return returned.load(); }, TestWaits::reply)) {
            dialog->reject();
            return true;
        }
        widgetWithText<QRadioButton>(dialog, "Btn_Virtual")->click();
        ok->click();
        return true;
    });
    std::thread channel([&returned] {
        PhoneEventSink::instance()->requestCameraCapture();
        returned = true;
    });
    // Comes before the join because the dialog needs this thread's event loop; joining first would
    // stop the loop that has to show and answer it.
    QTRY_VERIFY(*answered);
    channel.join();
    QTRY_VERIFY(window()->tools()->viewfinder() != nullptr);
    QVERIFY(window()->tools()->viewfinder()->usesFake());
}

void TestToolbarTools::phoneCameraRequestsShareOneViewfinder()
{
    m_env->initialize();
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::rememberCamera, 0);
    QThreadPool *pool = QThreadPool::globalInstance();
    // Counts how often a viewfinder is really opened; bringing back one already in use must not
    // add to it.
    QSignalSpy opened(CameraNotify::instance(), &CameraNotify::sig_openViewfinder);
    // The phone asks twice in a row, as its camera app may.
    PhoneEventSink::instance()->requestCameraCapture();
    PhoneEventSink::instance()->requestCameraCapture();
    QTRY_VERIFY(window()->tools()->viewfinder() != nullptr);
    // The requests are worked off on pool threads. Only when none is active have both been
    // handled, so that a count of 1 means the second opened nothing.
    QTRY_COMPARE(pool->activeThreadCount(), 0);
    QCOMPARE(opened.count(), 1);
    QPointer<CaptureViewWidget> first = window()->tools()->viewfinder();

    // Put away (Escape), the open use's viewfinder comes back, not a second one.
    first->hide();
    PhoneEventSink::instance()->requestCameraCapture();
    QTRY_VERIFY(first->isVisible());
    QTRY_COMPARE(pool->activeThreadCount(), 0);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(window()->tools()->viewfinder(), first.data());
    QCOMPARE(window()->findChildren<CaptureViewWidget *>().size(), 1);

    // Its close button ends the use: the phone's next request opens another.
    first->getTitleButton(DIALOG_BUTTON_CLOSE)->click();
    PhoneEventSink::instance()->requestCameraCapture();
    QTRY_COMPARE(opened.count(), 2);
    // If the closed viewfinder has been deleted, first.data() is null and this check asks that a
    // new one exists.
    QTRY_VERIFY(window()->tools()->viewfinder() != first.data());
}

void TestToolbarTools::cameraChoiceHasItsTitle()
{
    // Drawn in the dialog's own title bar, not only named for the desktop.
    CameraChoiceDialog dialog(window());
    auto *title = dialog.findChild<QLabel *>(QStringLiteral("titleLabel"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Title_CameraChoice"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Title_CameraChoice"));
}

// "selected" is the expected mode, -1 for none. With current 9 and the list {2, 1} it is 2: the
// first in the list's order, not the lowest.
void TestToolbarTools::resolutionDialogPreselects_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<int>("selected");
    QTest::newRow("current offered") << 3 << QList<int>{1, 2, 3} << 3;
    QTest::newRow("current not offered: the first") << 9 << QList<int>{2, 1} << 2;
    QTest::newRow("two entries of the current mode") << 1 << QList<int>{2, 1, 1} << 1;
    QTest::newRow("empty list") << 1 << QList<int>{} << -1;
}

void TestToolbarTools::resolutionDialogPreselects()
{
    QFETCH(int, current);
    QFETCH(QList<int>, modes);
    QFETCH(int, selected);
    // The label carries the entry's index, so entries of the same mode stay distinct: {2, 1, 1}
    // becomes m0 (200 x 400), m1 and m2 (both 100 x 200).
    QList<ResolutionInfo> list;
    for (int mode : modes)
        list.append(ResolutionInfo{mode, 100 * mode, 200 * mode, QStringLiteral("m%1").arg(list.size())});
    ChangeResolutionDialog dialog(current, list, nullptr);
    QCOMPARE(dialog.selectedMode(), selected);
    QCOMPARE(dialog.radioButtons().size(), modes.size());
    int checked = 0;
    for (QRadioButton *radio : dialog.radioButtons())
        checked += radio->isChecked() ? 1 : 0;
    QCOMPARE(checked, modes.isEmpty() ? 0 : 1);
    // True for the row {2, 1, 1} alone: of the two entries with mode 1, the earlier one, at index
    // 1, has to be checked.
    if (modes.size() == 3 && modes.at(1) == modes.at(2))
        QVERIFY(dialog.radioButtons().at(1)->isChecked());
    if (!modes.isEmpty()) {
        dialog.radioButtons().first()->click();
        QCOMPARE(dialog.selectedMode(), modes.first());
    }
}

// No resolution list has been handed to the window here, so the click may only show a message.
void TestToolbarTools::resolutionWithoutListOnlyTells()
{
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press("Btn_OK")});
    window()->clickChangeResolution();
    QCOMPARE(boxes.answered(), 1);
    QVERIFY(boxes.texts(0).contains("Tips_NotGetResolutionInfo"));
    // Gives a command sent by mistake the time to reach the fake phone before the check that
    // nothing arrived.
    QTest::qWait(50);
    QVERIFY(m_env->receivedOn(HostCmdSocket).isEmpty());
}

// An empty "confirm" means that no restart question may appear. An empty "console" makes the
// console silent; "ok" only selects a proper reply and is not itself sent.
void TestToolbarTools::resolutionChange_data()
{
    QTest::addColumn<QString>("choose");
    QTest::addColumn<bool>("dialogOk");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("console");
    QTest::addColumn<bool>("changes");
    QTest::newRow("another mode") << "Full HD" << true << "Btn_OK" << "ok" << true;
    QTest::newRow("another mode, silent console") << "Low" << true << "Btn_OK" << "" << true;
    QTest::newRow("the current mode again") << "HD" << true << "" << "ok" << false;
    QTest::newRow("restart declined") << "Full HD" << true << "Btn_Cancel" << "ok" << false;
    QTest::newRow("dialog cancelled") << "Full HD" << false << "" << "ok" << false;
}

void TestToolbarTools::resolutionChange()
{
    QFETCH(QString, choose);
    QFETCH(bool, dialogOk);
    QFETCH(QString, confirm);
    QFETCH(QString, console);
    QFETCH(bool, changes);
    setResolutions(1);
    CustomConfig *settings = CustomConfig::getInstance();
    // 1 and 2 belong to no offered size, so a refused change shows as values left alone and a real
    // one as values replaced.
    settings->setValue("res_width", 1);
    settings->setValue("res_height", 2);
    const QMap<QString, QPair<int, int>> sizes{{"HD", {720, 1280}}, {"Full HD", {1080, 1920}}, {"Low", {540, 960}}};
    const QMap<QString, int> modes{{"HD", 1}, {"Full HD", 2}, {"Low", 3}};
    // The close waits from the console's answer: timed from the question,
    // which comes before it, on the asking thread.
    auto askedAt = std::make_shared<QElapsedTimer>();
    const QString answer = console.isEmpty() ? QString() : portReply(0, 0);
    // Called for each console command, on the asking thread; the clock is shared by pointer
    // because the handler is stored in the console and outlives this function.
    m_console->answerWith([askedAt, answer](const QString &command) {
        if (command.contains(QLatin1String("fake_restart")))
            askedAt->start();
        return answer;
    });
    QSignalSpy closing(window(), &MainWindow::sigCloseApp);
    qint64 closedAfter = -1;
    const QMetaObject::Connection timing = connect(window(), &MainWindow::sigCloseApp, this,
                                                   [askedAt, &closedAfter] { closedAfter = askedAt->elapsed(); });
    // The connected lambda writes to a local variable, so the connection must end with this
    // function, early returns included.
    auto forget = qScopeGuard([timing] { disconnect(timing); });

    auto handled = onModalDialog([choose, dialogOk](QDialog *dialog) {
        auto *resolution = qobject_cast<ChangeResolutionDialog *>(dialog);
        if (!resolution)
            return false;
        widgetWithText<QRadioButton>(resolution, choose)->click();
        (dialogOk ? resolution->okButton() : resolution->cancelButton())->click();
        return true;
    });
    // One step for each message box expected. With no steps the count compared below is 0.
    QList<MessageBoxAnswerer::Step> steps;
    if (!confirm.isEmpty())
        steps << MessageBoxAnswerer::press(confirm);
    MessageBoxAnswerer boxes(steps);
    window()->clickChangeResolution();
    // Checked without waiting, because the click returns only after its dialogs are done.
    QVERIFY(*handled);
    QCOMPARE(boxes.answered(), steps.size());
    if (!steps.isEmpty())
        QVERIFY(boxes.texts(0).contains("Tips_IfCanRestartDevice"));

    if (!changes) {
        // Time for a wrong change to reach the phone or the console before both are found
        // untouched.
        QTest::qWait(100);
        QCOMPARE(window()->windowLayout()->resolutionMode(), 1);
        QVERIFY(m_env->receivedOn(HostCmdSocket).isEmpty());
        QCOMPARE(settings->value("res_width", 0).toInt(), 1);
        QVERIFY(m_console->asked().isEmpty());
        return;
    }
    QCOMPARE(window()->windowLayout()->resolutionMode(), modes.value(choose));
    QCOMPARE(settings->value("res_width", 0).toInt(), sizes.value(choose).first);
    QCOMPARE(settings->value("res_height", 0).toInt(), sizes.value(choose).second);
    // For "Full HD" this is "set_resolution 2" and a line feed; the phone must receive exactly
    // that and nothing more.
    const QByteArray line = "set_resolution " + QByteArray::number(modes.value(choose)) + "\n";
    QTRY_COMPARE(m_env->receivedOn(HostCmdSocket), line);
    // The window leads a synchronisation: the phones following it change too,
    // and the console hears of it.
    QVERIFY(m_env->ringRecords("HOSTCMD--").contains("HOSTCMD--" + line));
    // Once the phone answered, the console restarts the phone; the window
    // closes a second later, whatever the console said.
    QTRY_COMPARE(m_console->asked(), QStringList{"host##abcdefgh##fake_restart##1"});
    QTRY_COMPARE(closing.count(), 1);
    // A coarse timer may end up to 5 % early.
    QVERIFY2(closedAfter >= 950, qPrintable(QString::number(closedAfter)));
}

// A port of 0 stands for no usable answer: silence, unreadable text, a null port, or a port sent
// as a string instead of a number.
void TestToolbarTools::adbPortHandler_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("port");
    QTest::newRow("port") << portReply(0, 5555) << 5555;
    QTest::newRow("rc is not looked at") << portReply(3, 5555) << 5555;
    QTest::newRow("no port") << portReply(0, QJsonValue()) << 0;
    QTest::newRow("port of another type") << portReply(0, "5555") << 0;
    QTest::newRow("silent console") << "" << 0;
    QTest::newRow("not JSON") << QString::fromLatin1(QByteArray("not json").toBase64()) << 0;
    QTest::newRow("not base64 either") << "%%%" << 0;
}

void TestToolbarTools::adbPortHandler()
{
    QFETCH(QString, answer);
    QFETCH(int, port);
    m_console->answerAll(answer);
    // The id differs from the fixture's own phone, abcdefgh, so the command below shows that the
    // argument is what gets asked about.
    QCOMPARE(window()->tools()->onGetAdbPort("zz990011"), port);
    QCOMPARE(m_console->asked(), QStringList{"adbenable##zz990011"});
}

void TestToolbarTools::adbWindowRunsOnThePortTheConsoleGives()
{
    FakeAdb adb(m_env->folder.path());
    QVERIFY(adb.isInstalled());
    // Only the exact question for this phone gets a port; any other command is met with silence,
    // so a wrong id cannot pass.
    m_console->answerWith([](const QString &command) {
        return command == "adbenable##abcdefgh" ? portReply(0, 5602) : QString();
    });
    window()->clickADB();
    AdbBatchDialog *dialog = window()->tools()->adbDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->deviceInfos().size(), 1);
    QCOMPARE(dialog->deviceInfos().first().first, QStringLiteral("abcdefgh"));

    // The dialog also has read-only text fields to skip; the editable one takes the command.
    QPlainTextEdit *field = nullptr;
    for (QPlainTextEdit *edit : dialog->findChildren<QPlainTextEdit *>()) {
        if (!edit->isReadOnly())
            field = edit;
    }
    field->setPlainText("wm size");
    widgetWithText<QPushButton>(dialog, "Btn_Execute")->click();
    QTRY_COMPARE_WITH_TIMEOUT(adb.callsWith("shell").size(), 1, TestWaits::reply);
    // Port 5602 occurs nowhere but in the console's answer, so finding it in adb's arguments shows
    // the whole way from question to command.
    QCOMPARE(adb.callsWith("shell").first(), (QStringList{"-s", "127.0.0.1:5602", "shell", "wm size"}));
    QCOMPARE(m_console->asked(), QStringList{"adbenable##abcdefgh"});

    // Made once: a second click shows the same window.
    dialog->hide();
    window()->clickADB();
    QCOMPARE(window()->tools()->adbDialog(), dialog);
    QVERIFY(dialog->isVisible());
}

void TestToolbarTools::slowConsoleHoldsTheAskerOnlyForItsWait()
{
    // Shared with the handler, which may still be waiting on the console's side after the asker
    // has given up.
    auto release = std::make_shared<QSemaphore>();
    // Holds the answer until the test releases it, or at most for TestWaits::reply, so a failed
    // test cannot leave it stuck.
    m_console->answerWith([release](const QString &) {
        release->tryAcquire(1, TestWaits::reply);
        return portReply(0, 5555);
    });
    QElapsedTimer clock;
    clock.start();
    // The answer is held back well beyond these 100 ms, so the asker gives up and gets an empty
    // string.
    QCOMPARE(askConsoleWithin("adbenable##abcdefgh", 100), QString());
    // Not held for the console's whole silence.
    QVERIFY(clock.elapsed() < TestWaits::reply);
    // Lets the held answer go, so that the next question does not have to wait behind it.
    release->release();
    // Answered in time, the answer is handed over.
    m_console->answerAll(portReply(0, 5556));
    QJsonObject reply;
    QVERIFY(readConsoleReply(askConsoleWithin("adbenable##abcdefgh", TestWaits::reply), &reply));
    QCOMPARE(reply.value("port").toInt(), 5556);
}

void TestToolbarTools::windowArrangement()
{
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::show_sortwindow_button, false);
    // Type 1 is the diagonal arrangement and 0 the palace one. The width of 222 is there to show
    // later that storing the type leaves the other values alone.
    DororOdirireConfigInfo stored;
    stored.type = 1;
    stored.width = 222;
    QVERIFY(DororOdirireConfig::get()->saveConfig(stored));
    auto *align = window()->findChild<QToolButton *>("align-button");
    QVERIFY(align);
    // isHidden() looks at the button's own state, while isVisible() would also be false whenever a
    // parent is not shown.
    QVERIFY(align->isHidden());

    window()->clickWindowArrangement();
    WindowArrangementDialog *dialog = window()->tools()->windowArrangementDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(dialog->diagonalButton()->isChecked());
    QVERIFY(dialog->arrangeButton()->isEnabled());

    // The title-bar switch acts at once.
    dialog->titleButtonCheck()->setChecked(true);
    QVERIFY(config->getRodeConfig(ConfigKeys::Preference::show_sortwindow_button).toBool());
    QVERIFY(!align->isHidden());

    // Arrange stores the kind and asks the console; the dialog stays.
    dialog->palaceButton()->click();
    dialog->arrangeButton()->click();
    QCOMPARE(config->getRodeConfig(ConfigKeys::WindowArrangement::type).toInt(), 0);
    // What the dialog does not show yet stays as stored.
    QCOMPARE(config->getRodeConfig(ConfigKeys::WindowArrangement::width).toInt(), 222);
    // The command is found among those posted, not those asked: no answer is awaited for it.
    QCOMPARE(m_console->posted(), QStringList{"doarrangevms"});
    QVERIFY(dialog->isVisible());

    // Made once; an edit closed without Arrange is dropped at the next opening.
    dialog->diagonalButton()->click();
    dialog->hide();
    window()->clickWindowArrangement();
    QCOMPARE(window()->tools()->windowArrangementDialog(), dialog);
    QVERIFY(dialog->palaceButton()->isChecked());
}

// Makes the application object that widgets need, then runs the slots. The Q_OBJECT class is
// defined in a .cpp, so its .moc must be included below it.
QTEST_MAIN(TestToolbarTools)
#include "tst_toolbartools.moc"
