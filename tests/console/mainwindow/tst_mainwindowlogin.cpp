#include "account/PingManager.h"
#include "login/LoginDialog.h"
#include "login/LoginRequester.h"
#include "login/MainLoginWidget.h"
#include "login/SavedPasswordEdit.h"
#include "mainwindow/MainWindow.h"

#include "../login/LoginTestFixture.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "shortcuts/BosskeyManager.h"

#include "FakeGlobalHotKeyBackend.h"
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

QTEST_MAIN(TestMainWindowLogin)
#include "tst_mainwindowlogin.moc"
