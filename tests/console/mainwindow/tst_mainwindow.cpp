/*
 * Builds a real MainWindow for every test and works it through its buttons, the message bus and
 * sent mouse events, with hot keys, started programs and phone windows replaced by fakes. Many
 * actions open a modal box inside the call under test, so a test first arms a callback that looks
 * at the box and then triggers the action. What the callback saw is kept in locals and checked
 * after the call. The user record, consoleShown and the configuration are shared by the whole
 * process: init() sets the first two again, while tests that depend on a configuration value set
 * it themselves.
 */
#include "bus/MessageCenter.h"
#include "cloud_files/FileManagerWidget.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "help/FaqWidget.h"
#include "help/NetworkChecker.h"
#include "login/LoginDialog.h"
#include "mainwindow/MainPageButton.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowGeometry.h"
#include "messages/MsgBoxData.h"
#include "phone_model/UserManager.h"
#include "platform/LinkOpener.h"
#include "phone_page/DuvurAvoriveWidget.h"
#include "settings/SettingsDialog.h"
#include "platform/GlobalHotKeyBackend.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ServiceResultCodes.h"
#include "shop/FeatureDetailDialog.h"
#include "shop/PaymentManagerWidget.h"
#include "shortcuts/BosskeyManager.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"
#include "shell/PhoneWindowProcesses.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"
#include "BusSpy.h"
#include "FakeGlobalHotKeyBackend.h"
#include "FakeProcessLauncher.h"
#include "FakePhoneWindow.h"
#include "console/phone_model/FakePhoneModelPeers.h"
#include "console/windowlink/WindowLinkFixture.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "ModalDialogWatch.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolTip>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QThreadPool>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
QString mainText(const char *key)
{
    return QCoreApplication::translate("MainWindow", key);
}

// Compares whole label texts, at any depth below the box and whether or not the label is visible.
// A text that is only part of a longer label does not count.
bool showsText(QWidget *box, const QString &text)
{
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == text)
            return true;
    }
    return false;
}

// The console's window link with phone p1's window connected to it.
class ConnectedPhoneWindow
{
public:
    // Sets up the fakes, starts the link servers and connects one window. If a step fails it
    // returns early with m_ready still false, so a test must check isReady() before it uses
    // window, which may be null.
    ConnectedPhoneWindow()
    {
        static int round = 0;
        // The process id and a running number keep the names apart between parallel test programs
        // and between rounds: process 4120 gets mw4120x1 first, then mw4120x2.
        const QString suffix = QStringLiteral("mw%1x%2").arg(QCoreApplication::applicationPid()).arg(++round);
        // Each takes ownership.
        PhoneModelPeers::setInstance(new FakePhoneModelPeers);
        WindowLinkPeers::setInstance(new windowlinktest::FakeLinkPeers);
        ProcessControl::setInstance(new windowlinktest::FakeProcesses);
        SynchronizerManager::getInstance()->setFanOut(&m_fanOut);
        windowlinktest::loadPhones();
        if (!ClientManager::getInstance()->startServers(suffix))
            return;
        window = std::make_unique<FakePhoneWindow>(suffix, QStringLiteral("p1"));
        if (!window->isConnected())
            return;
        window->sendRequest(QStringLiteral("getinitparam##p1##%1").arg(QCoreApplication::applicationPid()));
        // Two things must have happened: the console lists p1 as running, and it has pushed at
        // least one message to the window. The second wait is skipped if the first one fails.
        m_ready = QTest::qWaitFor([] { return ClientManager::getInstance()->runningUuids() == QStringList{"p1"}; },
                                  TestWaits::reply)
            && QTest::qWaitFor([this] { return !window->pushes().isEmpty(); }, TestWaits::reply);
    }
    // Takes things down in the reverse direction: the window first, then the managers, and the
    // fakes last, so that no manager is released after the peers it was set up with are gone.
    ~ConnectedPhoneWindow()
    {
        window.reset();
        ClientManager::release();
        SynchronizerManager::release();
        PhoneManager::getInstance()->clear();
        // Carries out pending deleteLater() calls now, before the fakes below are taken away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (qint64 pid : PhoneWindowProcesses::instance()->pids())
            PhoneWindowProcesses::instance()->remove(pid);
        ProcessControl::setInstance(nullptr);
        WindowLinkPeers::setInstance(nullptr);
        PhoneModelPeers::setInstance(nullptr);
    }

    bool isReady() const { return m_ready; }
    std::unique_ptr<FakePhoneWindow> window;

private:
    // The synchronizer manager is given only a pointer to this. As a member it outlives the
    // destructor's body, in which that manager is released.
    windowlinktest::FakeFanOut m_fanOut;
    bool m_ready = false;
};

// Takes the links the console hands the desktop instead of opening them.
class MainWindowLinkRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by name through QDesktopServices::setUrlHandler(), so it has to stay a slot that
    // takes one QUrl.
    void open(const QUrl &url) { urls << url; }
};

// Counts message boxes on the whole screen, not only those of m_window, so a stacked second box
// shows up whoever its parent is.
int visibleBoxes()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<RodeMsgBox *>(widget) && widget->isVisible())
            ++count;
    }
    return count;
}
} // namespace

// The folder, the fakes and the translation last for the whole run, while the window is new for
// each test and data row.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowStartsAtTheSizeOfItsScreen();
    void leastSizeHoldsTheWindows();
    void cornerGripResizesFromBottomRight();
    void titleBarDoubleClickTogglesMaximized();

    void pagesInTypeOrder();
    void selectPanelSwitchesPages();
    void tipOfAPageGoesWithIt();
    void hidingShopLeavesOnlyItsOwnPage();
    void childAccountIsRefusedTheShop();
    void customerServiceOpensDialogNotPage();
    void customerServiceSaysWhereItsPageIs();
    void customerServiceWithoutOpenerLogsTheAccountInPart();

    void forcedLogoutShowsOneBox();
    void maintenanceBoxIsNeverStacked();
    void newsButtonStyleFollowsNotifyMode();

    void bossKeyTogglesEveryConsoleWindow();
    void bossKeyRestoresOnlyTrayWhenStartedHidden();

    void loginFinishedShowsAlias();
    void quitWithPhoneWindowsAsksAndKeepsTheChoice();

    // These quit the application's event loops: keep them last.
    void closeButtonHidesOrQuits_data();
    void closeButtonHidesOrQuits();
    void trayQuitWithoutPhoneWindowsNeverAsks();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    // Owned by this test: it is deleted by hand in cleanupTestCase(), after the boss key manager
    // has been destroyed.
    FakeGlobalHotKeyBackend *m_hotKeys = nullptr;
    // Every window's ADB panel starts the ADB server: a fork of this large
    // process each time, and a server left running on the machine.
    std::unique_ptr<FakeProcessLauncher> m_programs;
    QTranslator m_english;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    // The fake hot keys and the fake program launcher are made before the first window is.
    m_hotKeys = new FakeGlobalHotKeyBackend;
    m_programs = std::make_unique<FakeProcessLauncher>();
    QVERIFY(WidgetTestEnv::setUp());
    // Logins here reach no service (the account fetch fails at once) and see a
    // wired network, so no advice box waits for an answer.
    gHostList = QStringList{QStringLiteral("http://127.0.0.1:9")};
    gHostAddress = gHostList.first();
    NetworkChecker::getInstance()->setAdapterSource(
        [] { return QList<NetworkChecker::Adapter>{{QNetworkInterface::Ethernet, true}}; });
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
    // English is loaded because some checks compare with literal English words. Most of the others
    // go through the translation keys.
    QVERIFY(m_english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&m_english);
}

void TestMainWindow::cleanupTestCase()
{
    // The manager goes first, then pending deletions are carried out, and only then is the hot key
    // backend deleted.
    BosskeyManager::destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_hotKeys;
    // A panel's start of the server runs on the pool and may not have ended.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    m_programs.reset();
    m_folder.reset();
}

// Puts back what earlier tests change: the logout tests clear the user name, one test turns the
// account into a child account and the boss key tests flip consoleShown. All of it is set before
// the window is built.
void TestMainWindow::init()
{
    consoleShown = true;
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("demo");
    user->alias = QStringLiteral("Demo");
    user->isram = false;
    m_window = std::make_unique<MainWindow>();
}

void TestMainWindow::cleanup()
{
    m_window.reset();
    // No event loop runs between tests, so objects left to deleteLater() are deleted here, before
    // the next window is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMainWindow::windowStartsAtTheSizeOfItsScreen()
{
    QScreen *first = QGuiApplication::screens().first();
    // The expected size comes from the same function the program has for it, so the test holds on
    // any screen; what it checks is that the window applies the result.
    const MainWindowSize expected = mainWindowStartSize(first->geometry(), first->availableGeometry(), gScale);
    QCOMPARE(m_window->size(), expected.size);
    QCOMPARE(m_window->minimumHeight(), expected.minimumHeight);
}

void TestMainWindow::leastSizeHoldsTheWindows()
{
    // The figures the scale choice rests on must hold the windows themselves.
    const QSize least = consoleLeastLogicalSize();
    // The least size is in logical units, so it can be compared with widget sizes directly only at
    // scale 1.
    QCOMPARE(gScale, 1.0);
    QVERIFY(m_window->minimumSizeHint().width() <= least.width());
    LoginDialog login;
    login.setAdVisible(true);
    // With its ad showing the login dialog is exactly as high as the least size allows, so there
    // is no room to make it higher without changing that figure. The width and the settings dialog
    // need only fit.
    QCOMPARE(login.height(), least.height());
    auto *settings = m_window->findChild<SettingsDialog *>();
    QVERIFY(settings && settings->width() <= least.width() && settings->height() <= least.height());
}

void TestMainWindow::cornerGripResizesFromBottomRight()
{
    // The window's starting minimum height depends on the screen and could be above 500, which
    // would spoil the figures below.
    m_window->setMinimumHeight(0);
    m_window->resize(1000, 500);
    m_window->move(10, 10);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *grip = m_window->findChild<QLabel *>(QStringLiteral("mainwindow_scrach"));
    QVERIFY(grip);
    // The grip is 18 by 18 pixels and sits in the corner: 1000 - 18 = 982 and 500 - 18 = 482.
    QCOMPARE(grip->geometry(), QRect(982, 482, 18, 18));

    // A press 17 pixels inside the window's edges, on the grip.
    const QPoint onGrip(1, 1);
    const QPoint start = grip->mapToGlobal(onGrip);
    QMouseEvent press(QEvent::MouseButtonPress, onGrip, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &press);
    // Delivers a press that was posted on to the window, so that the window knows of it before the
    // move arrives.
    QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MouseButtonPress);
    const QPoint end = start + QPoint(40, 30);
    QMouseEvent move(QEvent::MouseMove, QPointF(m_window->mapFromGlobal(end)), end, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &move);
    // Moving by (40, 30) takes 1000 x 500 to 1040 x 530. One pixel more is accepted in each
    // direction.
    QTRY_VERIFY(m_window->width() >= 1040 && m_window->height() >= 530);
    QVERIFY(m_window->width() <= 1041 && m_window->height() <= 531);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(m_window->mapFromGlobal(end)), end, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &release);
}

// Through the window system: a double click on the title bar's free part
// maximizes the window and another gives its place back; one on the frame
// below the title bar changes nothing.
void TestMainWindow::titleBarDoubleClickTogglesMaximized()
{
    // As in the grip test, the minimum height must not get in the way of the size set next.
    m_window->setMinimumHeight(0);
    m_window->resize(1000, 500);
    m_window->move(10, 10);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QWindow *native = m_window->windowHandle();
    const QRect before = m_window->geometry();
    // The window system may apply the size later than the widget reports it, so the test waits
    // until both agree.
    QTRY_COMPARE(native->geometry(), before);
    const auto *title = m_window->findChild<RodeTitleWidget *>();
    QVERIFY(title);
    // Finds a point 15 pixels down that belongs to the title bar itself and not to a button or
    // label on it. It walks left from the middle and returns a null point if there is none. It is
    // called again once the window is maximized, because the width has changed by then.
    const auto onTitle = [this, title] {
        for (QPoint p(m_window->width() / 2, 15); p.x() > 0; p.rx() -= 1) {
            if (m_window->childAt(p) == title)
                return p;
        }
        return QPoint();
    };
    QVERIFY(!onTitle().isNull());

    // On the left edge, well below the title bar.
    QTest::mouseDClick(native, Qt::LeftButton, Qt::NoModifier, QPoint(0, 250));
    QCOMPARE(m_window->geometry(), before);
    QTest::mouseDClick(native, Qt::LeftButton, Qt::NoModifier, onTitle());
    // Waits for the native geometry as well as for the maximized state, so that the second double
    // click does not land in the middle of the change.
    QTRY_VERIFY(m_window->isMaximized() && native->geometry() == m_window->geometry());
    QVERIFY(m_window->geometry() != before);
    QTest::mouseDClick(native, Qt::LeftButton, Qt::NoModifier, onTitle());
    QTRY_COMPARE(native->geometry(), before);
    QCOMPARE(m_window->geometry(), before);
}

// A button's type property is its place in the list, and that number is also what showPage() and
// SELECT_PANEL take. Entry 4 has a button but no page, so the stack holds four pages for five
// entries, and that button cannot be checked.
void TestMainWindow::pagesInTypeOrder()
{
    const QList<MainWindow::PageEntry> &entries = m_window->pageEntries();
    QCOMPARE(entries.size(), 5);
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries.at(i).button->property("type").toInt(), i);
        QVERIFY(qobject_cast<MainPageButton *>(entries.at(i).button));
    }
    QVERIFY(qobject_cast<DuvurAvoriveWidget *>(entries.at(0).page));
    QVERIFY(qobject_cast<FileManagerWidget *>(entries.at(1).page));
    QVERIFY(qobject_cast<PaymentManagerWidget *>(entries.at(2).page));
    QVERIFY(qobject_cast<FaqWidget *>(entries.at(3).page));
    QVERIFY(!entries.at(4).page);
    QVERIFY(!entries.at(4).button->isCheckable());
    QVERIFY(entries.at(0).button->isChecked());
    auto *stack = m_window->findChild<QStackedWidget *>();
    QCOMPARE(stack->count(), 4);
    QCOMPARE(stack->currentWidget(), entries.at(0).page);
}

void TestMainWindow::selectPanelSwitchesPages()
{
    const QList<MainWindow::PageEntry> &entries = m_window->pageEntries();
    auto *stack = m_window->findChild<QStackedWidget *>();
    MessageCenter *bus = MessageCenter::defaultCenter();

    QVariant files(1);
    // The service call returns an invalid QVariant even when it has switched the page, so the
    // result cannot be used to tell whether it worked.
    QVERIFY(!bus->InvokeModuleServiceByMessage("SELECT_PANEL", &files).isValid());
    QCOMPARE(stack->currentWidget(), entries.at(1).page);
    QVERIFY(entries.at(1).button->isChecked());

    QVariant unknown(9);
    // A number without an entry and a missing argument are both ignored: the page stays where it
    // was.
    bus->InvokeModuleServiceByMessage("SELECT_PANEL", &unknown);
    bus->InvokeModuleServiceByMessage("SELECT_PANEL", nullptr);
    QCOMPARE(stack->currentWidget(), entries.at(1).page);

    // Entries run from 0 to 4, so 5 is the first number too high. Both calls return false and
    // leave the page alone.
    QVERIFY(!m_window->showPage(5));
    QVERIFY(!m_window->showPage(-1));
    QCOMPARE(stack->currentWidget(), entries.at(1).page);
    QVERIFY(m_window->showPage(3));
    QCOMPARE(stack->currentWidget(), entries.at(3).page);
    QVERIFY(entries.at(3).button->isChecked());
    QVERIFY(!entries.at(1).button->isChecked());
}

// A tile's name tip stayed up over the shop after the pages switched.
void TestMainWindow::tipOfAPageGoesWithIt()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QList<MainWindow::PageEntry> &entries = m_window->pageEntries();
    // The label is a child of page 0, so its tip belongs to a widget that disappears when the page
    // changes.
    auto *tipped = new QLabel(QStringLiteral("tile"), entries.at(0).page);
    tipped->setToolTip(QStringLiteral("Default 12"));
    tipped->show();
    // No focus on the page, as after a pointer's visit: a focus change of its
    // own would hide the tip.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // Lets the loss of focus be handled before the tip is shown.
    QCoreApplication::processEvents();
    // Asks for the tip directly, so the test depends neither on the pointer's position nor on the
    // usual delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), tipped->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(tipped, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Default 12"));

    QVERIFY(m_window->showPage(2));
    // Left alone, a tip lives 10 s: this one goes with its page.
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 3000);
}

// Hiding the shop button leads back to page 0 only if the shop is the page being shown. Seen from
// page 3 the button disappears and the page stays.
void TestMainWindow::hidingShopLeavesOnlyItsOwnPage()
{
    const QList<MainWindow::PageEntry> &entries = m_window->pageEntries();
    auto *stack = m_window->findChild<QStackedWidget *>();
    QAbstractButton *shop = entries.at(2).button;

    m_window->onSelectPanel(2);
    QCOMPARE(stack->currentWidget(), entries.at(2).page);
    emit m_window->sigShowPayment(false);
    QVERIFY(shop->isHidden());
    QCOMPARE(stack->currentWidget(), entries.at(0).page);
    QVERIFY(entries.at(0).button->isChecked());

    emit m_window->sigShowPayment(true);
    QVERIFY(!shop->isHidden());
    m_window->onSelectPanel(3);
    emit m_window->sigShowPayment(false);
    QVERIFY(shop->isHidden());
    QCOMPARE(stack->currentWidget(), entries.at(3).page);
}

void TestMainWindow::childAccountIsRefusedTheShop()
{
    UserManager::getInstance()->isram = true;
    const QList<MainWindow::PageEntry> &entries = m_window->pageEntries();
    auto *stack = m_window->findChild<QStackedWidget *>();
    const QString refusal = mainText("Tips_PlsContactMainAccountToPay");
    // Each refusal is in the log too, as the service's refusals are.
    const char *logged = "shop refused: a child account's purchases are made by its main account";
    // Announced once for each of the two refusals below. Qt Test fails the test if an announced
    // message does not come, so this also proves that both were logged.
    QTest::ignoreMessage(QtWarningMsg, logged);
    QTest::ignoreMessage(QtWarningMsg, logged);

    bool refused = false;
    // Armed before the message is sent, because the box is modal and opens inside that call. seen
    // turns true once the callback has run.
    auto seen = whenModal([&](QWidget *box) { refused = qobject_cast<RodeMsgBox *>(box) && showsText(box, refusal); });
    QVariant shop(2);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("SELECT_PANEL", &shop);
    QVERIFY(*seen);
    QVERIFY(refused);
    QCOMPARE(stack->currentWidget(), entries.at(0).page);

    refused = false;
    seen = whenModal([&](QWidget *box) { refused = showsText(box, refusal); });
    // The same refusal on the direct way: showPage() returns false, and the checked button stays
    // with page 0.
    QVERIFY(!m_window->showPage(2));
    QVERIFY(*seen);
    QVERIFY(refused);
    QCOMPARE(stack->currentWidget(), entries.at(0).page);
    QVERIFY(entries.at(0).button->isChecked());
}

void TestMainWindow::customerServiceOpensDialogNotPage()
{
    auto *stack = m_window->findChild<QStackedWidget *>();
    // Starts from a page other than the first, so that both a switch and a fall back to page 0
    // would be noticed.
    m_window->showPage(1);
    bool isServiceDialog = false;
    QString buttonText;
    int buttonRoom = 0;
    int buttonNeeds = 0;
    // Text and widths are copied out while the sheet is open, as it need not exist any more after
    // the call.
    auto seen = whenModal([&](QWidget *dialog) {
        auto *sheet = qobject_cast<FeatureDetailDialog *>(dialog);
        isServiceDialog = sheet;
        if (!sheet)
            return;
        buttonText = sheet->actionButton()->text();
        buttonRoom = sheet->actionButton()->width();
        buttonNeeds = sheet->actionButton()->sizeHint().width();
    });
    QVariant service(4);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("SELECT_PANEL", &service);
    QVERIFY(*seen);
    QVERIFY(isServiceDialog);
    // Its one button is wider than the sheet's usual OK: the words are read whole.
    QCOMPARE(buttonText, QStringLiteral("Contact customer service"));
    QVERIFY2(buttonRoom >= buttonNeeds, qPrintable(QStringLiteral("%1 < %2").arg(buttonRoom).arg(buttonNeeds)));
    QCOMPARE(stack->currentWidget(), m_window->pageEntries().at(1).page);
}

// Whether or not a browser comes up, the console says where customer service
// is: a desktop without a browser would otherwise show nothing at all.
void TestMainWindow::customerServiceSaysWhereItsPageIs()
{
    MainWindowLinkRecorder links;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &links, "open");
    // Declared after links, so it runs before links is destroyed and the desktop services never
    // keep a handler that is gone.
    auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
    // Accepts only the customer service sheet and returns false for any other dialog, leaving that
    // one untouched.
    auto accepted = onModalDialog([](QDialog *dialog) {
        if (!qobject_cast<FeatureDetailDialog *>(dialog))
            return false;
        dialog->accept();
        return true;
    });
    QVariant service(4);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("SELECT_PANEL", &service);
    QVERIFY(*accepted);
    const QString page = gHostAddress + QStringLiteral("/help/kf.php?username=demo");
    QCOMPARE(links.urls, QList<QUrl>{QUrl(page)});
    const auto shownBox = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *shown = qobject_cast<RodeMsgBox *>(widget); shown && shown->isVisible())
                return shown;
        }
        return static_cast<RodeMsgBox *>(nullptr);
    };
    // The box is not promised to be up when the call returns, so the test waits for it.
    QTRY_VERIFY(shownBox());
    RodeMsgBox *box = shownBox();
    QVERIFY(showsText(box, mainText("Tips_CustomerServiceInBrowser")));
    QVERIFY(showsText(box, page));
    box->close();
}

// A desktop without an opener: the log says so, with the account named in
// part as the sign-in lines name it, and the window still says where the page is.
void TestMainWindow::customerServiceWithoutOpenerLogsTheAccountInPart()
{
    // With PATH pointing at an empty folder xdg-open cannot be found, whatever is installed on the
    // machine.
    QTemporaryDir emptyPath;
    ScopedEnvironment environment;
    environment.set("PATH", QFile::encodeName(emptyPath.path()));
    LinkOpener::install();
    auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); });
    auto accepted = onModalDialog([](QDialog *dialog) {
        if (!qobject_cast<FeatureDetailDialog *>(dialog))
            return false;
        dialog->accept();
        return true;
    });
    // In the log the account keeps only its first and last letter, demo becoming d***o. The box
    // below shows the address with the full name, since the user needs it to work.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("no desktop opener (xdg-open) could open ") + gHostAddress
                                                  + QStringLiteral("/help/kf.php?username=d***o")));
    QVariant service(4);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("SELECT_PANEL", &service);
    QVERIFY(*accepted);
    // Makes sure that exactly one box is up, so that the loop below cannot pass by finding none.
    QTRY_COMPARE(visibleBoxes(), 1);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<RodeMsgBox *>(widget); box && box->isVisible()) {
            QVERIFY(showsText(box, gHostAddress + QStringLiteral("/help/kf.php?username=demo")));
            box->close();
        }
    }
}

void TestMainWindow::forcedLogoutShowsOneBox()
{
    // Shows the window first, otherwise the later check that the logout hid it would mean nothing.
    m_window->showFromTray();
    MessageCenter *bus = MessageCenter::defaultCenter();
    BusSpy spy({"USER_LOGOUT"});

    bool expiredText = false;
    bool secondReturnedAtOnce = false;
    bool replacedText = false;
    int boxes = 0;
    auto seen = whenModal([&](QWidget *box) {
        expiredText = showsText(box, mainText("Tips_OperatorTokenExpired"));
        // Sent while the first box is still open. It must not open a box of its own but put its
        // text into the open one, which is why the boxes are counted here and not after the call.
        QVariant code(-37);
        bus->postModuleMessage("REQUEST_USER_LOGOUT", &code);
        secondReturnedAtOnce = true;
        replacedText = showsText(box, errorCodeText(-37));
        boxes = visibleBoxes();
    });
    // No code with the message: the reason text is empty.
    bus->postModuleMessage("REQUEST_USER_LOGOUT", nullptr);
    QVERIFY(*seen);
    QVERIFY(expiredText);
    QVERIFY(secondReturnedAtOnce);
    QVERIFY(replacedText);
    QCOMPARE(boxes, 1);
    QCOMPARE(visibleBoxes(), 0);
    QVERIFY(UserManager::getInstance()->username.isEmpty());
    QVERIFY(!m_window->isVisible());
    // The window is hidden by now, so isVisible() would be false for every child. isHidden() tells
    // whether the button itself was hidden.
    QVERIFY(!m_window->findChild<QPushButton *>(QStringLiteral("login-button"))->isHidden());
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("user-button"))->isHidden());
    // Both requests post their own USER_LOGOUT, although they share one box.
    QCOMPARE(spy.count("USER_LOGOUT"), 2);
}

void TestMainWindow::maintenanceBoxIsNeverStacked()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    bool maintenanceText = false;
    bool secondReturnedAtOnce = false;
    int boxes = 0;
    // The second maintenance message comes while the first box is open; it has to return without
    // adding another.
    auto seen = whenModal([&](QWidget *box) {
        maintenanceText = showsText(box, errorCodeText(-21));
        bus->postModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", nullptr);
        secondReturnedAtOnce = true;
        boxes = visibleBoxes();
    });
    // Returns true for a code that it deals with itself. The box is shown and closed again within
    // this call, and the user is logged out.
    QVERIFY(checkSessionError(-21));
    QVERIFY(*seen);
    QVERIFY(maintenanceText);
    QVERIFY(secondReturnedAtOnce);
    QCOMPARE(boxes, 1);
    QVERIFY(UserManager::getInstance()->username.isEmpty());
}

void TestMainWindow::newsButtonStyleFollowsNotifyMode()
{
    m_window->showFromTray();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *news = m_window->findChild<QPushButton *>(QStringLiteral("news-button"));
    QVERIFY(news);
    // Kept as the reference picture. A changed property alone does not restyle a widget in Qt, so
    // the test compares what is painted as well as the property.
    const QImage plain = news->grab().toImage();

    m_window->setNewsNotifyMode(true);
    QCOMPARE(news->property("notifyMode").toString(), QStringLiteral("1"));
    QVERIFY(news->grab().toImage() != plain);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    emit MsgBoxData::getInstance()->emitMsgDataDownloaded();
    QCOMPARE(news->property("notifyMode").toString(), QStringLiteral("0"));
    QCOMPARE(news->grab().toImage(), plain);
    const qint64 stored = RodeConfig::getInstance()->getRodeConfig("preference", "lastquerymsg").toLongLong();
    // The time of the download must have been stored just now: it lies between the moment before
    // the signal and the present.
    QVERIFY(stored >= before && stored <= QDateTime::currentMSecsSinceEpoch());

    // At a first login nothing is stored when the download is announced: the
    // mark comes with the first showing of the new notice.
    MsgBoxData *store = MsgBoxData::getInstance();
    store->clear();
    store->applyLocal({});
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime now = QDateTime::currentDateTime();
    // Valid from yesterday until ten days from now, so the notice is due whatever the time of day.
    const QJsonObject notice { { "id", "fresh" }, { "title", "t" }, { "body", "b" }, { "linkurl", "" },
                               { "date", now.addDays(-1).toString(format) },
                               { "enddate", now.addDays(10).toString(format) }, { "showtimes", "1" },
                               { "status", "1" }, { "displayTime", "0" } };
    QVERIFY(store->applyReply(QJsonDocument(QJsonObject { { "rc", 0 }, { "data", QJsonArray { notice } } }).toJson()));
    // Receiving the notice does not mark the button yet.
    QCOMPARE(news->property("notifyMode").toString(), QStringLiteral("0"));
    MsgInfo shown;
    store->getNextNotice(shown); // or the phone page's player took it already
    QTRY_COMPARE(news->property("notifyMode").toString(), QStringLiteral("1"));
    QVERIFY(news->grab().toImage() != plain);
    // The store is shared by the whole process, so the notice must not reach later tests.
    store->clear();
}

void TestMainWindow::bossKeyTogglesEveryConsoleWindow()
{
    m_window->showFromTray();
    // A second top-level window without a parent, to show that the key works on every console
    // window and not only on the main one.
    RodeBaseDialog other(nullptr, QString(), 1);
    other.show();
    BusSpy spy({"BOSS_KEY_ACTIVATED", "BOSS_KEY_RESTORED"});
    MessageCenter *bus = MessageCenter::defaultCenter();

    bus->postModuleMessage("GLOBAL_BOSSKEY_TRIGGER", nullptr);
    QVERIFY(!consoleShown);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!other.isVisible());
    // Posted directly, the message is handled within the call, so these checks need no waiting.
    // Only the hiding has been announced so far.
    QCOMPARE(spy.postedNames(), QStringList{"BOSS_KEY_ACTIVATED"});

    // The hot key reaches the window queued, as it does from the key's own
    // thread, and also tells the phone windows.
    ConnectedPhoneWindow phone;
    QVERIFY(phone.isReady());
    emit BosskeyManager::get()->activated();
    QTRY_VERIFY(consoleShown);
    QVERIFY(m_window->isVisible());
    QVERIFY(other.isVisible());
    QCOMPARE(spy.postedNames(), (QStringList{"BOSS_KEY_ACTIVATED", "BOSS_KEY_RESTORED"}));
    // The phone connected after the first toggle, so this push can only come from the second one,
    // which brought the console back.
    QTRY_VERIFY(phone.window->pushes().contains(QStringLiteral("triggerbosskey##1")));
}

// With setStayHidden(true) the boss key still flips consoleShown, but it does not bring the main
// window up. The next press flips it back and hides the other dialog.
void TestMainWindow::bossKeyRestoresOnlyTrayWhenStartedHidden()
{
    consoleShown = false;
    m_window->setStayHidden(true);
    RodeBaseDialog other(nullptr, QString(), 1);
    other.show();
    MessageCenter::defaultCenter()->postModuleMessage("GLOBAL_BOSSKEY_TRIGGER", nullptr);
    QVERIFY(consoleShown);
    QVERIFY(!m_window->isVisible());
    MessageCenter::defaultCenter()->postModuleMessage("GLOBAL_BOSSKEY_TRIGGER", nullptr);
    QVERIFY(!consoleShown);
    QVERIFY(!other.isVisible());
}

void TestMainWindow::loginFinishedShowsAlias()
{
    auto *user = m_window->findChild<QPushButton *>(QStringLiteral("user-button"));
    auto *login = m_window->findChild<QPushButton *>(QStringLiteral("login-button"));
    QVERIFY(user->isHidden());
    // Moves away from the first page, so that the return to it after login can be seen.
    m_window->showPage(3);

    m_window->onLoginFinished();
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->stayHidden());
    // The buttons change with the account information, not with the login itself.
    QVERIFY(user->isHidden());
    QVERIFY(!login->isHidden());
    QCOMPARE(m_window->findChild<QStackedWidget *>()->currentWidget(), m_window->pageEntries().at(0).page);

    // Hidden console: the window stays hidden until it is called up.
    m_window->hide();
    // From here on the console counts as hidden, so the same call leaves the window hidden and
    // marks it to stay so.
    consoleShown = false;
    UserManager::getInstance()->alias.clear();
    m_window->onLoginFinished();
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_window->stayHidden());
}

void TestMainWindow::quitWithPhoneWindowsAsksAndKeepsTheChoice()
{
    ConnectedPhoneWindow phone;
    QVERIFY(phone.isReady());
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig("preference", "exitWarning", true);
    // Without a stored exitOption the close button means quit, and quitting is what asks the
    // question.
    config->removeRodeConfig("preference", "exitOption");

    // Cancel after ticking "do not remind": the console stays, the tick is kept.
    bool asked = false;
    // The callback only ticks the check box and does not press the confirming button, so the box
    // ends without a yes.
    auto seen = whenModal([&](QWidget *box) {
        asked = showsText(box, mainText("Tips_CloseConsoleWillAlsoCloseClientWindow"));
        box->findChild<QCheckBox *>()->setChecked(true);
    });
    m_window->getTitleButton(DIALOG_BUTTON_CLOSE)->click();
    QVERIFY(*seen);
    QVERIFY(asked);
    // Quitting would have set stayHidden and ended the boss key manager. Neither happened, so the
    // exit was really given up.
    QVERIFY(!m_window->stayHidden());
    QVERIFY(BosskeyManager::_instance);
    // The tick is stored even though the exit was cancelled.
    QCOMPARE(config->getRodeConfig("preference", "exitWarning").toBool(), false);

    // No warning wanted any more: no question while the phone window runs.
    QVERIFY(m_window->confirmExit());
    QCOMPARE(visibleBoxes(), 0);
}

// Only 1 and 2 send the window to the tray. No value, 0 and text that is not a number all quit.
void TestMainWindow::closeButtonHidesOrQuits_data()
{
    QTest::addColumn<QVariant>("exitOption");
    QTest::addColumn<bool>("quits");
    QTest::newRow("unset") << QVariant() << true;
    QTest::newRow("0") << QVariant(0) << true;
    QTest::newRow("not a number") << QVariant("tray") << true;
    QTest::newRow("1") << QVariant(1) << false;
    QTest::newRow("2") << QVariant(2) << false;
}

void TestMainWindow::closeButtonHidesOrQuits()
{
    QFETCH(QVariant, exitOption);
    QFETCH(bool, quits);
    RodeConfig *config = RodeConfig::getInstance();
    // An invalid QVariant stands for no stored value, so the key is removed; otherwise the value
    // of the previous row would remain.
    if (exitOption.isValid())
        config->setRodeConfig("preference", "exitOption", exitOption);
    else
        config->removeRodeConfig("preference", "exitOption");
    m_window->showFromTray();
    m_window->getTitleButton(DIALOG_BUTTON_CLOSE)->click();
    // Quitting leaves the window to the exit steps; otherwise it goes to the tray.
    QCOMPARE(m_window->isVisible(), quits);
    // Quitting ends the boss key and keeps the window from coming back.
    QCOMPARE(m_window->stayHidden(), quits);
    // The quitting rows come first and end the manager. The rows after them expect it to be there
    // again together with their new window.
    QCOMPARE(BosskeyManager::_instance == nullptr, quits);
    QCOMPARE(visibleBoxes(), 0);
}

void TestMainWindow::trayQuitWithoutPhoneWindowsNeverAsks()
{
    // The warning is wanted, but no phone window is running, so confirmExit() agrees without a box
    // and the tray's quit goes straight through.
    RodeConfig::getInstance()->setRodeConfig("preference", "exitWarning", true);
    QVERIFY(m_window->confirmExit());
    m_window->onTrayMenuQuitClicked();
    QVERIFY(m_window->stayHidden());
    QVERIFY(!BosskeyManager::_instance);
    QCOMPARE(visibleBoxes(), 0);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
