/*
 * Runs a real MainWindow against in-process fakes for the channels, the RTC library and the
 * console, and checks how the window moves from one phone to another. init() puts the fakes in
 * place, then builds a window on phone a1b2c3d4. A switch sends its request from a pool thread,
 * the scripted console records it and replies, and the outcome is read from shared state: the
 * application object, the fixture's info record, g_deviceType and the synchronizer's name. Tests
 * therefore wait for results with the QTRY macros, and cleanup() drains the pool before it takes
 * the window down. Further tests cover the phone list and the operator and resolution panel.
 */
#include "BusSpy.h"
#include "FakeChannelServices.h"
#include "FakeRtcLibrary.h"
#include "PhoneWindowFixture.h"
#include "ScriptedConsole.h"
#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowSwitch.h"
#include "platform/UserLocalServer.h"
#include "startup/ConsoleRequest.h"
#include "startup/PhoneGlobals.h"
#include "startup/PhoneSwitch.h"
#include "startup/SingleApplication.h"
#include "toolbar/DeviceSelectWidget.h"
#include "mainwindow/OperatorSelectWidget.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/WindowToolbar.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "util/StartCmdCipher.h"
#include "util/StartParams.h"
#include "video/RtcSession.h"
#include "TestWaits.h"

#include <atomic>
#include <memory>

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>
#include <QStandardItemModel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QTimer>
#include <QtTest>

#include <memory>

// Moving the window to another phone: the request texts, the console's
// answer (good and hostile), the refill of the records, the single-instance
// name, the window's refresh and the switch guard. The test program's
// application object is the phone window's own, so the switch runs whole;
// the console is answered in the test.
class TestPhoneSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void requestTexts_data();
    void requestTexts();
    void hostileAnswersChangeNothing_data();
    void hostileAnswersChangeNothing();
    void deviceTypeFollowsTheModuleLetter_data();
    void deviceTypeFollowsTheModuleLetter();
    void nextPhoneRefillsEverything();
    void lostSessionRestartsEveryChannel();
    void silentConsoleLeavesTheWindowLive();
    void guardDisablesAndComesBack();
    void syncSourceDoesNotSwitch();
    void phoneListOffersTheSwitchablePhones();
    void titleClickSwitchesToThePickedPhone();
    void indicatorOpensThePanel();
    void operatorPartFollowsTheVersion_data();
    void operatorPartFollowsTheVersion();
    void panelShowsTheStoredChoices_data();
    void panelShowsTheStoredChoices();
    void operatorChangeReloadsTheSamePhone();
    void resolutionChoiceIsStoredEveryTime();

private:
    QString answerFor(const QJsonObject &params) const;
    QWidget *titleChild(const char *name) const;
    // Requests the console has been asked so far. Some tests compare the whole list, so a request
    // too many fails them as well as a missing one.
    QStringList asked() const { return m_console->asked(); }
    bool waitingShown() const;

    // Serves as XDG_RUNTIME_DIR for the whole run, so it has to live as long as the test object;
    // QTemporaryDir deletes the directory when it is destroyed.
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    // cleanup() resets these four by hand, because the window has to go before the fakes. Left to
    // the destructor, they would go in reverse order of declaration, with the console first.
    std::unique_ptr<PhoneWindowFixture> m_fixture;
    std::unique_ptr<FakeRtcLibrary> m_rtc;
    std::unique_ptr<FakeServiceFactory> m_services;
    std::unique_ptr<ScriptedConsole> m_console;
};

namespace {
// The application object under its own type. main() creates it before the tests run, so callers
// use the result without a null check.
SingleApplication *app()
{
    return SingleApplication::instance();
}

// Start parameters of the phone that the tests switch to. The values differ from what init() sets:
// uuid n2e3x4t5 against a1b2c3d4, device type 0 against 1, so an applied answer can be told from
// an ignored one. The features 0x3bf are 0x3ff less 0x40, which leaves bit 6 clear.
QJsonObject nextPhone()
{
    return QJsonObject{{"uuid", "n2e3x4t5"}, {"nametag", "Next phone"}, {"ip", "127.0.0.2"}, {"port", 9100},
                       {"stun", "stun:127.0.0.2"}, {"featuresupport", 0x3bf}, {"module", "C"},
                       {"modulename", "Model C"}, {"moduletag", "tag-c"}, {"canupgrade", false},
                       {"devicetype", 0}, {"orientation", 1}, {"syncuuids", ""}};
}
} // namespace

void TestPhoneSwitch::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which would otherwise dereference a
    // null application.
    QVERIFY(app());
    QVERIFY(m_runtime.isValid());
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestPhoneSwitch::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

// The fakes, the uuid and the other application fields are set before MainWindow is constructed,
// so the constructor and initialize() already run with them in place.
void TestPhoneSwitch::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_rtc = std::make_unique<FakeRtcLibrary>();
    m_services = std::make_unique<FakeServiceFactory>();
    m_services->installConnected();
    // Five minutes in milliseconds, far longer than a test takes, so this interval does not run
    // out in the middle of one. cleanup() puts the default back.
    setRtcNoPeerInterval(300000);
    m_console = std::make_unique<ScriptedConsole>();
    // One application object serves the whole program, so a switch in an earlier test leaves the
    // other phone's uuid and name behind. They are set anew for every test.
    app()->uuid = QStringLiteral("a1b2c3d4");
    app()->nametag = QStringLiteral("First phone");
    app()->selectOperator = true;
    g_deviceType = 1;
    SynchronizerManager::getInstance()->setName(QString());
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    // A plain pointer beside the fixture's owning one; cleanup() has to clear it before the window
    // is destroyed.
    gMainWindow = m_fixture->window.get();
}

void TestPhoneSwitch::cleanup()
{
    gMainWindow = nullptr;
    // Switch jobs still asking finish against the empty answer.
    QThreadPool::globalInstance()->waitForDone();
    // Finished jobs may have queued results for the GUI thread. They are delivered here, while the
    // window and the fakes still exist.
    QCoreApplication::processEvents();
    // The window goes first, then the services and the console it works with. The RTC library and
    // the rest of the fixture follow last.
    m_fixture->window.reset();
    m_services.reset();
    m_console.reset();
    setRtcNoPeerInterval(kDefaultRtcNoPeerMs);
    SynchronizerManager::getInstance()->setName(QString());
    // Not every test has a local server. Setting the pointer to null after the delete lets the
    // next test start without one and keeps this branch from deleting it twice.
    if (app()->localServer) {
        app()->localServer->close();
        delete app()->localServer;
        app()->localServer = nullptr;
    }
    m_rtc.reset();
    m_fixture.reset();
}

// Encodes the parameters with the program's own encodeStartText, so a test answer passes through
// the same decoding as a real one. Tests spoil the parameters or the finished text to get bad
// answers.
QString TestPhoneSwitch::answerFor(const QJsonObject &params) const
{
    return QString::fromLatin1(encodeStartText(params));
}

// findChild searches the whole widget tree by object name and returns null when nothing matches,
// so callers must pass names that exist in the window.
QWidget *TestPhoneSwitch::titleChild(const char *name) const
{
    return m_fixture->window->findChild<QWidget *>(QLatin1String(name));
}

// Finds the waiting panel by the text key of one of its labels and reports on the label's parent;
// without such a label the result is false. isHidden() reads only the parent's own flag, so the
// answer does not depend on the main window being on screen, as isVisible() would.
bool TestPhoneSwitch::waitingShown() const
{
    for (QLabel *label : m_fixture->window->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Lb_SwitchingDevice") || label->text() == QLatin1String("Lb_SwitchingTip"))
            return !label->parentWidget()->isHidden();
    }
    return false;
}

// An empty target gives a relative request, "offset" followed by the number, so a step back reads
// offset-1 and a step forward offset1. A target that is not empty takes the fourth field, and the
// offset of 1 in those rows leaves no trace.
void TestPhoneSwitch::requestTexts_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("fourth");
    QTest::newRow("previous") << QString() << -1 << "offset-1";
    QTest::newRow("next") << QString() << 1 << "offset1";
    QTest::newRow("picked") << "p1c2k3d4" << 1 << "p1c2k3d4";
    QTest::newRow("operator change: own id") << "a1b2c3d4" << 1 << "a1b2c3d4";
}

// The request has four fields joined by "##": the command, the process id, the uuid of the present
// phone and the target. The id is a parameter, so a fixed 4321 can be used here, while the window
// tests expect the real process id.
void TestPhoneSwitch::requestTexts()
{
    QFETCH(QString, target);
    QFETCH(int, offset);
    QFETCH(QString, fourth);
    QCOMPARE(switchRequestText(4321, QStringLiteral("a1b2c3d4"), target, offset),
             QStringLiteral("switchnext##4321##a1b2c3d4##") + fourth);
}

// The rows break at different depths: no text at all, bad base64, good base64 without the cipher,
// and properly encoded JSON whose content is unusable.
void TestPhoneSwitch::hostileAnswersChangeNothing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("empty") << QString();
    QTest::newRow("not base64") << QStringLiteral("!!!***");
    QTest::newRow("not JSON") << QString::fromLatin1(QByteArray("plain words, no cipher").toBase64());
    QTest::newRow("no uuid") << answerFor(QJsonObject{{"nametag", "x"}, {"ip", "10.0.0.9"}});
    QTest::newRow("uuid of another type") << answerFor(QJsonObject{{"uuid", 12345678}, {"ip", "10.0.0.9"}});
    // Ciphered and encoded correctly, and valid JSON too, so only a check for an object at the top
    // level can turn it down.
    QTest::newRow("a JSON array") << QString::fromLatin1(encryptorChiperString("[\"uuid\"]").toBase64());
    QTest::newRow("cut short") << answerFor(nextPhone()).left(20);
}

void TestPhoneSwitch::hostileAnswersChangeNothing()
{
    QFETCH(QString, answer);
    QVERIFY(!readSwitchAnswer(answer).valid);
    const QByteArray ipBefore = m_fixture->info->ip;
    app()->applySwitchAnswer(answer);
    QCOMPARE(getVmUuid(), QStringLiteral("a1b2c3d4"));
    QCOMPARE(m_fixture->info->ip, ipBefore);
    QCOMPARE(app()->nametag, QStringLiteral("First phone"));
    QCOMPARE(g_deviceType.load(), 1);
}

// A numeric device type other than -1 counts as it stands: 0 with module "b" stays 0. With -1 the
// module letter decides, and case matters: "A" and "B" give 0, while "b" gives 1.
void TestPhoneSwitch::deviceTypeFollowsTheModuleLetter_data()
{
    QTest::addColumn<QJsonValue>("deviceType");
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("expected");
    QTest::newRow("given") << QJsonValue(0) << "b" << 0;
    QTest::newRow("-1, module B") << QJsonValue(-1) << "B" << 0;
    QTest::newRow("-1, module b keeps case") << QJsonValue(-1) << "b" << 1;
    QTest::newRow("-1, module A") << QJsonValue(-1) << "A" << 0;
    // QJsonValue::toInt() does not convert strings but returns its default, so the text "1" is
    // expected to read as 0 and not as 1.
    QTest::newRow("text reads 0") << QJsonValue("1") << "C" << 0;
}

// Starts from a complete, valid answer and replaces just the two fields, so nothing else can make
// the answer invalid.
void TestPhoneSwitch::deviceTypeFollowsTheModuleLetter()
{
    QFETCH(QJsonValue, deviceType);
    QFETCH(QString, module);
    QFETCH(int, expected);
    QJsonObject params = nextPhone();
    params.insert("devicetype", deviceType);
    params.insert("module", module);
    const SwitchAnswer answer = readSwitchAnswer(answerFor(params));
    QVERIFY(answer.valid);
    QCOMPARE(answer.deviceType, expected);
}

// Follows one good switch from the click to the new phone's first frame: waiting panel, request,
// refilled records, renamed local server, refreshed window, and finally the release of the panel
// and the guard.
void TestPhoneSwitch::nextPhoneRefillsEverything()
{
    MainWindow *window = m_fixture->window.get();
    // The server has to run under the old phone's name first, or there would be no socket whose
    // disappearance could be checked after the switch.
    app()->startLocalServer();
    const QString oldName = app()->serverName;
    QVERIFY(QFile::exists(UserLocalServer::socketPath(oldName)));
    QJsonObject params = nextPhone();
    // A semicolon-separated list that contains the new phone's own uuid. The synchronizer is
    // expected to take that uuid as its name; "x" and the empty piece after the last semicolon
    // must not get in the way.
    params.insert("syncuuids", "x;n2e3x4t5;");
    m_console->answerAll(answerFor(params));
    QAction *adb = window->toolbar()->toolbarAction(QStringLiteral("actionADB"));
    QVERIFY(adb);

    window->clickNextDevice();
    // Checked before the event loop runs again, so the panel must come up within the click itself
    // and not wait for the console.
    QVERIFY(waitingShown());
    QVERIFY(!window->firstFrameShown());
    // The answer comes by way of a pool thread, so this has to wait. The comparisons after it do
    // not, so the records must be refilled in the same pass of the event loop as the uuid.
    QTRY_COMPARE(getVmUuid(), QStringLiteral("n2e3x4t5"));
    // Exactly one request: a good first answer ends the tries, while a silent console is asked
    // five times.
    QCOMPARE(asked(), QStringList{QStringLiteral("switchnext##%1##a1b2c3d4##offset1")
                                      .arg(QCoreApplication::applicationPid())});
    QCOMPARE(m_fixture->info->ip, QByteArray("127.0.0.2"));
    QCOMPARE(m_fixture->info->port, 9100);
    QCOMPARE(m_fixture->info->stun, QByteArray("stun:127.0.0.2"));
    QCOMPARE(m_fixture->info->featuresupport, 0x3bf);
    QCOMPARE(app()->moduleTag, QStringLiteral("tag-c"));
    QCOMPARE(app()->canUpgrade, false);
    QCOMPARE(g_deviceType.load(), 0);
    QCOMPARE(SynchronizerManager::getInstance()->name(), QStringLiteral("n2e3x4t5"));
    // The window answers second starts of the new phone, no longer of the old one.
    QVERIFY(!QFile::exists(UserLocalServer::socketPath(oldName)));
    QVERIFY(QFile::exists(UserLocalServer::socketPath(app()->serverName)));
    QVERIFY(app()->serverName.endsWith(QStringLiteral("n2e3x4t5")));
    // The window shows the new phone; bit 6 of the features is clear.
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Next phone")));
    QVERIFY(!adb->isVisible());
    // The window menu's rows name the new phone.
    QStringList rows;
    // A row's widget may be a label itself or may hold labels, so both cases are collected. A
    // QWidgetAction without a default widget adds nothing.
    for (QWidgetAction *row : window->findChildren<QWidgetAction *>()) {
        QWidget *widget = row->defaultWidget();
        for (QLabel *label : widget ? widget->findChildren<QLabel *>() : QList<QLabel *>())
            rows << label->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            rows << label->text();
    }
    QVERIFY2(rows.contains(QStringLiteral("Lb_DeviceNameNext phone")), qPrintable(rows.join(", ")));
    QVERIFY2(rows.contains(QStringLiteral("Lb_DeviceIDn2e3x4t5")), qPrintable(rows.join(", ")));
    // Its channels drop their connection and come back for the new address;
    // the waiting panel stays until the new phone's first frame.
    QVERIFY(window->windowSwitch()->firstFrameTimer()->isActive());
    QVERIFY(waitingShown());
    // Called directly in place of real video. It has to hide the panel and lift the guard
    // together.
    window->onFirstFrame();
    QVERIFY(!waitingShown());
    QVERIFY(window->windowSwitch()->switchEnabled());
}

void TestPhoneSwitch::lostSessionRestartsEveryChannel()
{
    MainWindow *window = m_fixture->window.get();
    // The phone's input timed out: only a restart of every channel helps.
    QMetaObject::invokeMethod(gPingService.get(), "inputTimeout", Qt::DirectConnection);
    QTRY_VERIFY(window->windowSwitch()->sessionLost());
    m_console->answerAll(answerFor(nextPhone()));
    window->clickPrevDevice();
    QTRY_COMPARE(getVmUuid(), QStringLiteral("n2e3x4t5"));
    // value(0) yields an empty string when nothing was asked, so the check fails cleanly where
    // at(0) would run out of range.
    QVERIFY(asked().value(0).endsWith(QStringLiteral("##offset-1")));
    // The lost mark must be gone after the switch, or the next one would again be handled as a
    // lost session.
    QVERIFY(!window->windowSwitch()->sessionLost());
    // The video restarts once the rebuilt ping channel is accepted.
    QVERIFY(window->windowSwitch()->restartVideoOnReconnect());
}

void TestPhoneSwitch::silentConsoleLeavesTheWindowLive()
{
    MainWindow *window = m_fixture->window.get();
    QSemaphore release;
    // Each request holds its pool thread until the test hands out a permit, and the empty text
    // then counts as no answer. The semaphore is captured by reference, so the jobs have to end
    // before this function returns.
    m_console->answerWith([&release](const QString &) {
        release.acquire();
        return QString();
    });
    // Cuts the guard's wait from 3000 ms to 30 ms. The buttons must come back through this timer,
    // since no first frame arrives here.
    window->windowSwitch()->switchTimer()->setInterval(30);
    window->clickNextDevice();
    // The GUI thread runs while the console stays silent.
    bool ticked = false;
    // This timer can fire only if the event loop turns, so the tick shows that the click did not
    // wait for the blocked request.
    QTimer::singleShot(10, [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    QTRY_VERIFY(window->windowSwitch()->switchEnabled());
    // One permit for each of the five tries. With fewer, a job would stay blocked and
    // waitForDone(), which has no time limit here, would not return.
    release.release(5);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Five silent tries change nothing; the panel waits for a later switch.
    QCOMPARE(getVmUuid(), QStringLiteral("a1b2c3d4"));
    QVERIFY(waitingShown());
}

// The guard works in three places at once: the title bar's buttons, the toolbar's actions and an
// ENABLE_SWITCH message on the bus. It ends by its timer or, as here, earlier by the first frame.
void TestPhoneSwitch::guardDisablesAndComesBack()
{
    MainWindow *window = m_fixture->window.get();
    // Has to listen before the guard is set, or the message carrying false would be missed.
    BusSpy bus({QStringLiteral("ENABLE_SWITCH")});
    window->windowSwitch()->setSwitchEnabled(false);
    for (const char *name : {"prevdevice-button", "nextdevice-button", "delaytime-button"})
        QVERIFY2(!titleChild(name)->isEnabled(), name);
    for (const char *name : {"actionPrevDevice", "actionNextDevice"})
        QVERIFY(!window->toolbar()->toolbarAction(QLatin1String(name))->isEnabled());
    QCOMPARE(bus.lastPayload(QStringLiteral("ENABLE_SWITCH")), QVariant(false));
    QVERIFY(window->windowSwitch()->switchTimer()->isActive());
    QCOMPARE(window->windowSwitch()->switchTimer()->interval(), 3000);
    // A second switch within the three seconds starts the wait again. A coarse
    // timer may start up to 5% short, so the first wait must have run further.
    QTRY_VERIFY(window->windowSwitch()->switchTimer()->remainingTime() < 2800);
    // Five percent off 3000 ms leaves 2850 ms at worst for the restarted timer. That is still
    // above the 2800 ms the first wait has already passed, so the comparison holds despite the
    // timer's tolerance.
    const int before = window->windowSwitch()->switchTimer()->remainingTime();
    window->windowSwitch()->setSwitchEnabled(false);
    QVERIFY(window->windowSwitch()->switchTimer()->remainingTime() > before);
    window->onFirstFrame();
    QVERIFY(titleChild("delaytime-button")->isEnabled());
    // The timer must stop along with the early release; left running, it could cut short the wait
    // of a later switch.
    QVERIFY(!window->windowSwitch()->switchTimer()->isActive());
    QCOMPARE(bus.lastPayload(QStringLiteral("ENABLE_SWITCH")), QVariant(true));
}

// When the synchronizer's name equals the window's own uuid, this phone is the source that others
// follow. Neither the next button nor a click on the title may then start a switch or open the
// list.
void TestPhoneSwitch::syncSourceDoesNotSwitch()
{
    MainWindow *window = m_fixture->window.get();
    SynchronizerManager::getInstance()->setName(QStringLiteral("a1b2c3d4"));
    window->clickNextDevice();
    window->slotTitleClick();
    // That nothing was asked can be told only once the pool is idle and its queued results are
    // delivered; an earlier look could miss a request still on its way.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(asked().isEmpty());
    QVERIFY(window->windowSwitch()->switchEnabled());
    QVERIFY(!window->windowSwitch()->deviceListMenu());
}

void TestPhoneSwitch::phoneListOffersTheSwitchablePhones()
{
    // Both phones are listed, but only the one with enableswitch true reacts to a click.
    const QJsonArray devices{QJsonObject{{"uuid", "p1"}, {"nametag", "One"}, {"enableswitch", true}},
                             QJsonObject{{"uuid", "p2"}, {"nametag", "Two"}, {"enableswitch", false}}};
    // The first answer is lost; the list asks again. Pool threads may still
    // ask after this test ends: the answerer owns what it counts with.
    auto calls = std::make_shared<std::atomic<int>>(0);
    m_console->answerWith([calls, devices](const QString &command) {
        // The counter is atomic because requests come from pool threads. Anything but a list
        // request for this phone gets an empty answer too, so the switch at the end stays
        // unanswered and the waiting panel stays up.
        return ++*calls == 1 || !command.startsWith("getcurrentlist##a1b2c3d4")
            ? QString()
            : QString::fromLatin1(encodeStartText(QJsonObject{{"devices", devices}}));
    });
    DeviceSelectWidget list(nullptr);
    QSignalSpy loaded(&list, &DeviceSelectWidget::sig_loaded);
    QSignalSpy hide(&list, &DeviceSelectWidget::sig_manualHide);
    list.loadDeviceList();
    QVERIFY(loaded.wait(TestWaits::reply));
    QCOMPARE(list.model()->rowCount(), 2);
    list.onListClicked(list.model()->index(1, 0));
    QCOMPARE(hide.count(), 0);
    QVERIFY(m_fixture->window->windowSwitch()->switchEnabled());
    // The click moves the window itself.
    list.onListClicked(list.model()->index(0, 0));
    QCOMPARE(hide.count(), 1);
    // Looks for the request anywhere in the log, since list requests come before it and an
    // unanswered switch is repeated.
    QTRY_VERIFY(asked().contains(QStringLiteral("switchnext##%1##a1b2c3d4##p1").arg(QCoreApplication::applicationPid())));
    QVERIFY(waitingShown());
}

void TestPhoneSwitch::titleClickSwitchesToThePickedPhone()
{
    MainWindow *window = m_fixture->window.get();
    const QJsonArray devices{QJsonObject{{"uuid", "p1c2k3d4"}, {"nametag", "Picked"}, {"enableswitch", true}},
                             QJsonObject{{"uuid", "p2"}, {"nametag", "Second"}, {"enableswitch", true}},
                             QJsonObject{{"uuid", "p3"}, {"nametag", "Third"}, {"enableswitch", true}}};
    m_console->answerAll(QString::fromLatin1(encodeStartText(QJsonObject{{"devices", devices}})));
    bool clicked = false;
    int menuHeight = 0;
    int listHeight = 0;
    // Runs inside the menu's own event loop while slotTitleClick() has not yet returned. Until the
    // list exists, has rows and its first row is no longer the busy one, it schedules itself again
    // every 20 ms; the capture by reference lets it name itself.
    std::function<void()> pick = [&] {
        QMenu *menu = window->windowSwitch()->deviceListMenu();
        DeviceSelectWidget *list = menu ? menu->findChild<DeviceSelectWidget *>() : nullptr;
        if (!list || list->model()->rowCount() == 0
            || list->model()->index(0, 0).data(DeviceSelectWidget::kBusyRole).toBool()) {
            QTimer::singleShot(20, pick);
            return;
        }
        // Measured while the menu is open, because the menu no longer exists once slotTitleClick()
        // returns.
        menuHeight = menu->height();
        listHeight = list->height();
        // The console stays silent for the switch that follows.
        m_console->answerWith(nullptr);
        clicked = true;
        list->onListClicked(list->model()->index(0, 0));
    };
    // Has to be scheduled before the title click, which returns only after the menu has closed.
    QTimer::singleShot(20, pick);
    window->slotTitleClick();
    QVERIFY(clicked);
    // The open menu grew with the list from its busy row to three rows.
    QVERIFY(listHeight > DeviceSelectWidget::listHeight(1));
    // A menu lower than its list would cut off rows, as happens when it keeps the height it had
    // with the single busy row.
    QVERIFY2(menuHeight >= listHeight, qPrintable(QStringLiteral("%1 < %2").arg(menuHeight).arg(listHeight)));
    QVERIFY(!window->windowSwitch()->deviceListMenu());
    QTRY_VERIFY(asked().contains(QStringLiteral("switchnext##%1##a1b2c3d4##p1c2k3d4")
                                     .arg(QCoreApplication::applicationPid())));
    QCOMPARE(asked().first(), QStringLiteral("getcurrentlist##a1b2c3d4"));
    QVERIFY(waitingShown());
}

void TestPhoneSwitch::indicatorOpensThePanel()
{
    MainWindow *window = m_fixture->window.get();
    window->show();
    QString menuName;
    bool panelShown = false;
    // The popup holds clickSelectOperatorAndResolution() in its own event loop, so the look at it
    // must be scheduled beforehand. Closing the popup here is what lets that call return.
    QTimer::singleShot(50, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        // The name is copied out because the popup may be gone by the time it is compared.
        menuName = popup ? popup->objectName() : QString();
        panelShown = window->windowSwitch()->operatorSelectWidget() && window->windowSwitch()->operatorSelectWidget()->isVisible();
        if (popup)
            popup->close();
    });
    window->clickSelectOperatorAndResolution();
    QCOMPARE(menuName, QStringLiteral("mainwindow_operator_menu"));
    QVERIFY(panelShown);
}

// The operator part needs a version above 1180400: 1180400 hides it and 1180401 shows it. Version
// 0 means unknown and counts as allowed. A start parameter that forbids the part wins over any
// version, as the last row shows.
void TestPhoneSwitch::operatorPartFollowsTheVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("allowedByStart");
    QTest::addColumn<bool>("shown");
    QTest::newRow("old phone") << 1180400 << true << false;
    QTest::newRow("newer phone") << 1180401 << true << true;
    QTest::newRow("not known yet") << 0 << true << true;
    QTest::newRow("start forbids") << 2190411 << false << false;
}

void TestPhoneSwitch::operatorPartFollowsTheVersion()
{
    QFETCH(int, version);
    QFETCH(bool, allowedByStart);
    QFETCH(bool, shown);
    QCOMPARE(OperatorSelectWidget::operatorPartAllowed(version, allowedByStart), shown);
    const int previous = gPhoneVersion;
    // Version and permission are set before the panel is constructed, so it is built under the
    // row's conditions.
    gPhoneVersion = version;
    app()->selectOperator = allowedByStart;
    OperatorSelectWidget panel(m_fixture->window.get());
    QCOMPARE(panel.isOperatorPartShown(), shown);
    // The panel is not shown in this test, so isVisible() would be false for every button;
    // isHidden() tells whether the button itself was hidden.
    QCOMPARE(panel.operatorButtons().first()->isHidden(), !shown);
    QVERIFY(!panel.resolutionButtons().first()->isHidden());
    gPhoneVersion = previous;
}

// Operator values start at -1, so the button index is the value plus one: 2 checks button 3 and -1
// checks button 0. Resolution values are the index itself, so 4 checks button 4. Values beyond the
// buttons, 7 and 9, fall back to button 0, while a resolution that was not stored checks button 2.
void TestPhoneSwitch::panelShowsTheStoredChoices_data()
{
    QTest::addColumn<QVariant>("operatorValue");
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<int>("operatorIndex");
    QTest::addColumn<int>("resolutionIndex");
    QTest::newRow("defaults") << QVariant() << QVariant() << 0 << 2;
    QTest::newRow("stored") << QVariant(2) << QVariant(4) << 3 << 4;
    QTest::newRow("out of range") << QVariant(7) << QVariant(9) << 0 << 0;
    QTest::newRow("automatic resolution") << QVariant(-1) << QVariant(0) << 0 << 0;
}

void TestPhoneSwitch::panelShowsTheStoredChoices()
{
    QFETCH(QVariant, operatorValue);
    QFETCH(QVariant, resolution);
    QFETCH(int, operatorIndex);
    QFETCH(int, resolutionIndex);
    // An invalid QVariant means that nothing is written, so the defaults row tests what the panel
    // picks without a stored choice.
    if (operatorValue.isValid())
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::networkOperator, operatorValue);
    if (resolution.isValid())
        RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::select_res, resolution);
    OperatorSelectWidget panel(m_fixture->window.get());
    panel.show();
    QVERIFY(panel.operatorButtons().at(operatorIndex)->isChecked());
    QVERIFY(panel.resolutionButtons().at(resolutionIndex)->isChecked());
}

void TestPhoneSwitch::operatorChangeReloadsTheSamePhone()
{
    MainWindow *window = m_fixture->window.get();
    OperatorSelectWidget panel(window);
    panel.show();
    // The stored choice again: nothing is reloaded.
    panel.operatorButtons().at(0)->click();
    // Leaves 20 ms for a wrongly sent request to reach the console before the log is checked.
    QTest::qWait(20);
    QVERIFY(asked().isEmpty());
    // During a switch the operator buttons do not take the mouse.
    window->windowSwitch()->setSwitchEnabled(false);
    // The attribute is checked because click() does not go through mouse events and would get past
    // the block. The resolution buttons stay usable, since a new resolution does not reload the
    // phone.
    QVERIFY(panel.operatorButtons().at(2)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!panel.resolutionButtons().at(2)->testAttribute(Qt::WA_TransparentForMouseEvents));
    window->windowSwitch()->setSwitchEnabled(true);
    QVERIFY(!panel.operatorButtons().at(2)->testAttribute(Qt::WA_TransparentForMouseEvents));
    panel.operatorButtons().at(2)->click();
    // Button 2 stores 1, the reverse of the index being the value plus one.
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::networkOperator).toInt(), 1);
    QVERIFY(waitingShown());
    // The console is silent here: the request goes out five times.
    QTRY_COMPARE(asked().size(), 5);
    const QStringList requests = asked();
    // The set folds equal texts together, so a single remaining entry shows that the five requests
    // were identical. Its last field is the window's own uuid, which asks for the same phone
    // again.
    QCOMPARE(QSet<QString>(requests.begin(), requests.end()).values(),
             QStringList{QStringLiteral("switchnext##%1##a1b2c3d4##a1b2c3d4").arg(QCoreApplication::applicationPid())});
}

// Clicking a checked radio button again emits clicked() but not toggled(). The count of 2
// therefore requires the panel to act on clicks and not on changes of state.
void TestPhoneSwitch::resolutionChoiceIsStoredEveryTime()
{
    OperatorSelectWidget panel(m_fixture->window.get());
    panel.show();
    QSignalSpy updated(&panel, &OperatorSelectWidget::sig_updateResolution);
    panel.resolutionButtons().at(3)->click();
    panel.resolutionButtons().at(3)->click();
    QCOMPARE(updated.count(), 2);
    QCOMPARE(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::select_res).toInt(), 3);
    QCOMPARE(m_fixture->window->windowTitleBar()->resolutionLabelText(), QStringLiteral("Btn_SD"));
}

int main(int argc, char **argv)
{
    // The phone window's application object, without the test's arguments,
    // which it would read as its own.
    static int appArgc = 1;
    // QApplication keeps a reference to the argument count, so the variable must outlive the
    // application. With a count of 1 it sees only the program name, while qExec() still gets the
    // full list and can read test options.
    SingleApplication application(appArgc, argv);
    TestPhoneSwitch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_phoneswitch.moc"
