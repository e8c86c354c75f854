#include "account/PingManager.h"
#include "login/ChildLoginWidget.h"
#include "login/LoginDialog.h"
#include "login/LoginRequester.h"
#include "login/MainLoginWidget.h"
#include "login/SavedPasswordEdit.h"
#include "mainwindow/MainWindow.h"

#include "../login/LoginTestFixture.h"

#include "bus/MessageCenter.h"
#include "messages/MsgBoxData.h"
#include "messages/MsgBoxDialog.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentManagerWidget.h"
#include "widgets/RodeMsgBox.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "shortcuts/BosskeyManager.h"

#include "FakeGlobalHotKeyBackend.h"
#include "MessageBoxAnswerer.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// From the start of the console to its main window: the login dialog that the
// window puts up, a password login of the demo account against the simulated
// service, and the window that comes up with the account on its user button.
class TestMainWindowLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void passwordLoginLandsInTheMainWindow();
    void childAccountStaysSignedIn();

private:
    FakeGlobalHotKeyBackend *m_hotKeys = nullptr;
};

void TestMainWindowLogin::initTestCase()
{
    m_hotKeys = new FakeGlobalHotKeyBackend;
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(SimulatedLoginService::installEnglish());
}

void TestMainWindowLogin::cleanupTestCase()
{
    BosskeyManager::destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_hotKeys;
    MessageCenter::release();
}

void TestMainWindowLogin::passwordLoginLandsInTheMainWindow()
{
    SimulatedLoginService service;
    QVERIFY(service.isReady());
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, true);
    consoleShown = true;

    auto window = std::make_unique<MainWindow>();
    auto *dialog = qobject_cast<LoginDialog *>(window->loginDialog());
    QVERIFY(dialog);
    dialog->mainPage()->requester()->setLoginTimeout(600000);
    window->startLogin();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(!window->isVisible());

    auto *passwordMode = dialog->findChildren<QPushButton *>("loginwindow_label_loginmode").at(1);
    QTest::mouseClick(passwordMode, Qt::LeftButton);
    QTest::keyClicks(dialog->mainPage()->accountBox()->lineEdit(), SimulatedLoginService::kPhone);
    QTest::keyClicks(dialog->mainPage()->passwordEdit(), SimulatedLoginService::kPassword);
    QTest::keyClick(dialog->mainPage()->passwordEdit(), Qt::Key_Return);

    // The window comes up with the login; the user button once the account information is in.
    auto *userButton = window->findChild<QPushButton *>(QStringLiteral("user-button"));
    QTRY_VERIFY_WITH_TIMEOUT(!userButton->isHidden(), TestWaits::reply);
    QVERIFY(window->isVisible());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(UserManager::getInstance()->username, QStringLiteral("demo"));
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("login-button"))->isHidden());
    // The login reply names the account; its nickname arrives with the account information later.
    const UserManager *user = UserManager::getInstance();
    QCOMPARE(userButton->text(), user->alias.isEmpty() ? user->username : user->alias);
    QCOMPARE(window->pageEntries().first().button->isChecked(), true);
    // Then the phone list, asked for with the login's own token.
    QTRY_VERIFY_WITH_TIMEOUT(!PhoneManager::getInstance()->groupList().isEmpty(), TestWaits::reply);
    QCOMPARE(service.lastForm(QStringLiteral("getuserguest")).value("accesstoken").toString(),
             service.data().account().usertoken);
    QVERIFY(PingManager::getInstance()->timer.isActive());
    PingManager::getInstance()->timer.stop();
    window.reset();
}

void TestMainWindowLogin::childAccountStaysSignedIn()
{
    SimulatedLoginService service;
    QVERIFY(service.isReady());
    service.serveMessagesAndShop();
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, true);
    consoleShown = true;

    auto window = std::make_unique<MainWindow>();
    auto *dialog = qobject_cast<LoginDialog *>(window->loginDialog());
    QVERIFY(dialog);
    window->startLogin();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("loginwindow_button_childlogin")),
                      Qt::LeftButton);
    QCOMPARE(dialog->pageStack()->currentWidget(), dialog->childPage());
    QTest::keyClicks(dialog->childPage()->findChild<QComboBox *>()->lineEdit(), SimulatedLoginService::kChildName);
    QLineEdit *password = nullptr;
    for (QLineEdit *edit : dialog->childPage()->findChildren<QLineEdit *>()) {
        if (edit->echoMode() == QLineEdit::Password)
            password = edit;
    }
    QVERIFY(password);
    QTest::keyClicks(password, SimulatedLoginService::kChildPassword);
    QTest::keyClick(password, Qt::Key_Return);

    // The window comes up with the child's phones, messages and the shop's
    // catalogue, each asked for with the child's own session.
    auto *userButton = window->findChild<QPushButton *>(QStringLiteral("user-button"));
    QTRY_VERIFY_WITH_TIMEOUT(!userButton->isHidden(), TestWaits::reply);
    QVERIFY(UserManager::getInstance()->isram);
    const QJsonObject child = service.data().account().children.first().toObject();
    QCOMPARE(UserManager::getInstance()->username, child.value("username").toString());
    QTRY_VERIFY_WITH_TIMEOUT(!MsgBoxData::getInstance()->serverMessages().isEmpty(), TestWaits::reply);
    QTRY_VERIFY_WITH_TIMEOUT(!PaymentManager::getInstance()->buyNewPackages().isEmpty(), TestWaits::reply);
    PaymentManagerWidget *shop = window->findChild<PaymentManagerWidget *>();
    QVERIFY(shop);
    QTRY_VERIFY_WITH_TIMEOUT(!shop->shownPrice().total_amount.isEmpty(), TestWaits::reply);
    QCOMPARE(service.server.lastRequest(QStringLiteral("/v3/messagebox.php")).query.value("accesstoken").toString(),
             child.value("usertoken").toString());

    // The user opens the messages, then the shop through a link, as the
    // adverts and messages offer it: a child has no shop button and is told
    // to ask the main account.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("news-button")), Qt::LeftButton);
    auto *messages = window->findChild<MsgBoxDialog *>();
    QVERIFY(messages && messages->isVisible());
    for (const MainWindow::PageEntry &entry : window->pageEntries()) {
        if (entry.button->property("type").toInt() == 2)
            QVERIFY(entry.button->isHidden());
    }
    MessageBoxAnswerer refusal({[](RodeMsgBox *box) { box->reject(); }});
    window->onSelectPanel(2);
    QCOMPARE(refusal.answered(), 1);
    QVERIFY(!refusal.texts(0).filter(QStringLiteral("main account")).isEmpty());

    // Still signed in: nothing the service answered ended the session.
    QCOMPARE(UserManager::getInstance()->username, child.value("username").toString());
    QVERIFY(window->isVisible());
    QVERIFY(!dialog->isVisible());
    QVERIFY(PingManager::getInstance()->timer.isActive());
    PingManager::getInstance()->timer.stop();
    window.reset();
}

QTEST_MAIN(TestMainWindowLogin)
#include "tst_mainwindowlogin.moc"
