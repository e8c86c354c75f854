/*
 * Drives the login window with clicks, keys and emitted page signals, and checks which page shows,
 * what reaches the service and which signals the dialog sends out. Each test gets a new simulated
 * service, so settings, stored accounts and login state start empty. Logins and adverts are
 * answered through the event loop, which is why their results are awaited with a time limit, while
 * page changes are checked at once. Pages are addressed by number: 0 is the main page, 1 the child
 * login and 2 the password page, with a second number for the mode.
 */
#include "extras/AdInfoBarrageView.h"
#include "extras/AdInfoManager.h"
#include "login/ChildLoginWidget.h"
#include "login/LoginRequester.h"
#include "login/LoginDialog.h"
#include "login/MainLoginWidget.h"
#include "login/PasswordWidget.h"
#include "login/SavedPasswordEdit.h"

#include "LoginTestFixture.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "shell/ServiceResultCodes.h"
#include "util/DisplayScale.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"

#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Presses the button of the message box that opens next, once it is up.
void answerNextMessageBox(bool agree)
{
    // The tests call this before the click that opens the box, because that click does not return
    // until the box is answered. The zero timer therefore fires inside the box's own event loop.
    QTimer::singleShot(0, [agree] {
        std::function<void()> press;
        press = [agree, &press] {
            auto *box = qobject_cast<RodeMsgBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, press);
                return;
            }
            for (QPushButton *button : box->findChildren<QPushButton *>()) {
                // One object name marks the agreeing button. With agree false, the first push
                // button that has any other name is pressed.
                const bool primary = button->objectName() == QLatin1String("msg_primary_btn");
                if (primary == agree) {
                    button->click();
                    return;
                }
            }
        };
        press();
    });
}
} // namespace

// The login window as a user meets it, against the simulated service.
class TestLoginDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void passwordLoginThroughTheWindow();
    void failedLoginShowsItsTipAndStays();
    void agreementPromptGatesTheLogin();
    void advertRowSetsTheHeight();
    void pageAndModeSelection();
    void registrationEndsOnTheFirstPasswordPage();
    void closeEndsTheStartupLoginOnce();
    void passwordPageOutcomesReturnToTheMainPage();
    void providerButtonsLeaveRoomAroundTheirWords();

private:
    std::unique_ptr<SimulatedLoginService> m_service;
};

void TestLoginDialog::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // Some tips are compared with literal English text, so the translation has to be in place
    // before any dialog is built.
    QVERIFY(SimulatedLoginService::installEnglish());
    // Spies and queued connections can only copy an argument of this type once it is registered.
    qRegisterMetaType<AccountReplyResult>();
}

void TestLoginDialog::init()
{
    // The previous service must be gone by now: its destructor logs out, removes the network
    // adapter source and deletes the database manager, which would undo what a new constructor has
    // just set up. The reset in cleanup() ensures that order.
    m_service = std::make_unique<SimulatedLoginService>();
    QVERIFY(m_service->isReady());
}

void TestLoginDialog::cleanup()
{
    // Qt Test calls cleanup() after a failed test as well, so a broken test does not leave its
    // login or folder to the next one.
    m_service.reset();
    MessageCenter::release();
}

void TestLoginDialog::passwordLoginThroughTheWindow()
{
    // With the agreement already stored, no modal box interrupts the login.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, true);
    LoginDialog dialog;
    // The limit is set very high so that the login cannot time out by itself on a slow machine
    // before the wait below decides the test.
    dialog.mainPage()->requester()->setLoginTimeout(600000);
    QSignalSpy finished(&dialog, &LoginDialog::sigLoginFinished);
    dialog.showLogin();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.pageStack()->currentIndex(), 0);
    // This is the height without the advert row; with the row the window is 40 higher, at 651.
    QCOMPARE(dialog.height(), 611);

    // The mode buttons share one object name, so the password one is picked by its position; the
    // mode check after the click confirms the choice.
    auto *passwordMode = dialog.findChildren<QPushButton *>("loginwindow_label_loginmode").at(1);
    QTest::mouseClick(passwordMode, Qt::LeftButton);
    QCOMPARE(dialog.mainPage()->mode(), 1);
    // The account is typed key by key with a stray letter at the end. The box must refuse the x
    // and keep the eleven digits.
    QTest::keyClicks(dialog.mainPage()->accountBox()->lineEdit(), "13800000000x");
    QCOMPARE(dialog.mainPage()->accountBox()->currentText(), QStringLiteral("13800000000"));
    QTest::keyClicks(dialog.mainPage()->passwordEdit(), SimulatedLoginService::kPassword);
    // Return in the password field has to start the login just as the button does.
    QTest::keyClick(dialog.mainPage()->passwordEdit(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
    // The shell hides the window; the dialog itself stays as it was.
    QVERIFY(dialog.isVisible());
    // The login used the phone number, but the user manager holds the account name that came back
    // from the service.
    QCOMPARE(UserManager::getInstance()->username, QStringLiteral("demo"));
    // The folder started without stored accounts, so the single entry is the account that has just
    // logged in.
    QCOMPARE(dialog.mainPage()->accountBox()->count(), 1);
}

void TestLoginDialog::failedLoginShowsItsTipAndStays()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::agreeregisterpolicy, true);
    LoginDialog dialog;
    dialog.childPage()->requester()->setLoginTimeout(600000);
    QSignalSpy finished(&dialog, &LoginDialog::sigLoginFinished);
    QSignalSpy errors(&dialog, &LoginDialog::sigLoginError);
    dialog.showLogin();
    QTest::mouseClick(dialog.findChild<QPushButton *>("loginwindow_button_childlogin"), Qt::LeftButton);
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.childPage());
    dialog.childPage()->accountBox()->setCurrentText(SimulatedLoginService::kChildName);
    // The child name exists in the demo data and only the password is wrong, which the service
    // answers with code -4.
    dialog.childPage()->passwordEdit()->setText(QStringLiteral("wrong"));
    dialog.childPage()->loginButton()->click();
    auto *tip = dialog.findChild<QLabel *>("loginwindow_logintip");
    QTRY_COMPARE_WITH_TIMEOUT(tip->text(), errorCodeText(-4), TestWaits::reply);
    QVERIFY(tip->isVisible());
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.childPage());
    QCOMPARE(finished.count(), 0);
    // A refusal is shown as a tip on the page and nothing more: neither the finished nor the error
    // signal goes out.
    QCOMPARE(errors.count(), 0);
}

void TestLoginDialog::agreementPromptGatesTheLogin()
{
    // Unlike the other login tests, this one stores no agreement first, so the box starts
    // unchecked and the login has to ask.
    LoginDialog dialog;
    dialog.mainPage()->requester()->setLoginTimeout(600000);
    dialog.showLogin();
    dialog.showPage(0, 1);
    dialog.mainPage()->setAccountText(SimulatedLoginService::kPhone);
    dialog.mainPage()->passwordEdit()->setText(SimulatedLoginService::kPassword);
    QVERIFY(!dialog.mainPage()->agreeBox()->isChecked());

    answerNextMessageBox(false);
    dialog.mainPage()->loginButton()->click();
    QVERIFY(!dialog.mainPage()->agreeBox()->isChecked());
    QVERIFY(dialog.mainPage()->loginButton()->isEnabled());
    // Requests travel through the event loop, so a count of zero right after the click would prove
    // nothing. The short wait gives a wrongly sent request time to arrive.
    QTest::qWait(50);
    QCOMPARE(m_service->server.requestCount(QStringLiteral("/v3/account.php")), 0);

    QSignalSpy finished(&dialog, &LoginDialog::sigLoginFinished);
    answerNextMessageBox(true);
    // Agreeing ticks the box, stores the choice and carries on with the same login; no second
    // click is needed.
    dialog.mainPage()->loginButton()->click();
    QVERIFY(dialog.mainPage()->agreeBox()->isChecked());
    QVERIFY(RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::agreeregisterpolicy).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply);
}

void TestLoginDialog::advertRowSetsTheHeight()
{
    // The service's banners for a logged-out user: the row shows the first title.
    const QString longTitle =
        QStringLiteral("A tip from the service far longer than the login window is wide, so it scrolls by");
    QList<QVariant> banners;
    // The first six characters serve as ids, "A tip " and "Second", so the two banners stay
    // distinct.
    for (const QString &title : {longTitle, QStringLiteral("Second advert")})
        banners << QVariantMap{{"id", title.left(6)}, {"title", title}, {"imageUrl", ""}, {"directedUrl", ""}};
    // The simulator does not serve this path, so a fixed reply is set here, before the manager and
    // the dialog exist to ask for it.
    m_service->server.setReply(QStringLiteral("/v3/service.php"),
                               FakeHttpReply::json({{"rc", 0}, {"data", banners}}));
    // Declared ahead of the dialog that is given its address, so it is destroyed after it.
    AdInfoManager adverts;
    LoginDialog dialog(nullptr, &adverts);
    dialog.showLogin();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The row appears only once the banners have arrived, raising the height from 611 to 651.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.height(), 651, TestWaits::reply);
    const FakeHttpRequest asked = m_service->server.lastRequest(QStringLiteral("/v3/service.php"));
    QCOMPARE(asked.query.value("action").toString(), QStringLiteral("getBanner"));
    // Nobody is logged in, so the query must leave the username key out entirely and not send it
    // empty.
    QVERIFY(!asked.query.contains("username"));
    QCOMPARE(m_service->server.requestCount(QStringLiteral("/v3/service.php")), 1);

    AdInfoBarrageView *bar = dialog.tipBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->label()->text(), longTitle);
    // The bar spans the window, and the long title scrolls from its right edge.
    QCOMPARE(bar->width(), dialog.contentWidget()->width());
    QVERIFY(bar->isScrolling());
    // The scrolling area has to end before the close button, or the moving text would run beneath
    // it.
    QVERIFY(bar->view()->geometry().right() < bar->closeButton()->x());
    const int before = bar->label()->x();
    // A falling x means that the text moves left; the exact speed is left open.
    QTRY_VERIFY_WITH_TIMEOUT(bar->label()->x() < before, TestWaits::reply);

    // A click on the tip explains where it comes from.
    QTest::mouseClick(bar->label(), Qt::LeftButton);
    auto *tip = dialog.findChild<QLabel *>("loginwindow_logintip");
    QTRY_COMPARE_WITH_TIMEOUT(tip->text(), QStringLiteral("Tips from the service"), TestWaits::reply);

    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    // Closing the bar gives back its 40 pixels and stops the scrolling, so nothing keeps moving
    // out of sight.
    QCOMPARE(dialog.height(), 611);
    QVERIFY(bar->isHidden());
    QVERIFY(!bar->isScrolling());

    // Closing the bar is not final: the next check brings the row back.
    dialog.checkShowAd();
    QCOMPARE(dialog.height(), 651);
    // Changing the password shows no adverts.
    dialog.showPage(2, 1);
    QCOMPARE(dialog.height(), 611);
    QVERIFY(dialog.tipBar()->isHidden());

    // Without adverts the row stays away.
    AdInfoManager none;
    m_service->server.setReply(QStringLiteral("/v3/service.php"),
                               FakeHttpReply::json({{"rc", 0}, {"data", QList<QVariant>{}}}));
    LoginDialog plain(nullptr, &none);
    // The height is 611 before any answer too, so the checks below mean something only after this
    // signal shows that the empty list was received.
    QSignalSpy answered(&none, &AdInfoManager::queryAdInfoBeforeLoginFinished);
    plain.showLogin();
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, TestWaits::reply);
    QCOMPARE(plain.height(), 611);
    QVERIFY(plain.tipBar()->isHidden());
}

void TestLoginDialog::pageAndModeSelection()
{
    LoginDialog dialog;
    dialog.showPage(0, 1);
    QCOMPARE(dialog.mainPage()->mode(), 1);
    dialog.showPage(1, -1);
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.childPage());
    // A mode of -1 leaves the mode alone: the main page is still in mode 1, set before the visit
    // to the child page.
    dialog.showPage(0, -1);
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.mainPage());
    QCOMPARE(dialog.mainPage()->mode(), 1);
    // There is no page 7; the call must leave the main page in front.
    dialog.showPage(7, 0);
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.mainPage());
    dialog.showPage(2, 1);
    dialog.setCurrentPhone(SimulatedLoginService::kPhone);
    QCOMPARE(dialog.passwordPage()->mode(), 1);
    QCOMPARE(dialog.passwordPage()->phoneEdit()->text(), QStringLiteral("138****0000"));
    // The field shows only the masked number, so the full one is kept in this property. Code that
    // needs the number has to read it from there and not from the text.
    QCOMPARE(dialog.passwordPage()->phoneEdit()->property("currentPhone").toString(),
             QStringLiteral("13800000000"));
}

void TestLoginDialog::registrationEndsOnTheFirstPasswordPage()
{
    LoginDialog dialog;
    QSignalSpy finished(&dialog, &LoginDialog::sigLoginFinished);
    QSignalSpy exited(&dialog, &LoginDialog::sigExit);
    dialog.setExitOnClose(true);
    dialog.showLogin();
    // The page's signal is emitted by hand, which tests the dialog's reaction without a real
    // registration.
    emit dialog.mainPage()->sigRegFinished("13911112222", "1357");
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.passwordPage());
    QCOMPARE(dialog.passwordPage()->mode(), 2);
    QCOMPARE(dialog.passwordPage()->phoneEdit()->text(), QStringLiteral("139****2222"));

    // Closing now keeps the new account logged in instead of ending the console.
    dialog.findChild<QToolButton *>("close-button")->click();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(exited.count(), 0);
    // Finishing does not hide the window, unlike the plain close in the next test, which hides it
    // and asks to exit.
    QVERIFY(dialog.isVisible());
}

void TestLoginDialog::closeEndsTheStartupLoginOnce()
{
    LoginDialog dialog;
    QSignalSpy exited(&dialog, &LoginDialog::sigExit);
    dialog.setExitOnClose(true);
    dialog.showLogin();
    dialog.findChild<QToolButton *>("close-button")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(exited.count(), 1);
    // The exit flag is not set again, so the second close must not emit another exit: the count
    // stays at 1.
    dialog.showLogin();
    dialog.findChild<QToolButton *>("close-button")->click();
    QCOMPARE(exited.count(), 1);
}

void TestLoginDialog::passwordPageOutcomesReturnToTheMainPage()
{
    LoginDialog dialog;
    QSignalSpy loggedOut(&dialog, &LoginDialog::sigLogout);
    dialog.showLogin();
    dialog.showPage(0, 1);
    // Some text has to be there first, or finding the field empty afterwards would show nothing.
    dialog.mainPage()->passwordEdit()->setText(QStringLiteral("x"));
    dialog.showPage(2, 1);
    // The dialog passes this on as its own logout signal, returns to the main page and clears the
    // typed password.
    emit dialog.passwordPage()->sigLogoutAgain();
    QCOMPARE(loggedOut.count(), 1);
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.mainPage());
    QVERIFY(dialog.mainPage()->passwordEdit()->text().isEmpty());

    // The last outcome went back to the main page, so the password page must be opened again
    // before the next signal.
    dialog.showPage(2, 0);
    emit dialog.passwordPage()->sigModifyFinished("13812345678", "p");
    QCOMPARE(dialog.pageStack()->currentWidget(), dialog.mainPage());
    // The number whose password was changed is filled in on the main page, ready for the next
    // login.
    QCOMPARE(dialog.mainPage()->accountBox()->currentText(), QStringLiteral("13812345678"));

    dialog.showPage(2, 0);
    emit dialog.passwordPage()->sigCloseDialog();
    QVERIFY(!dialog.isVisible());
}

void TestLoginDialog::providerButtonsLeaveRoomAroundTheirWords()
{
    LoginDialog dialog;
    dialog.showLogin();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect row = dialog.mainPage()->accountBox()->geometry();
    // Holds the right edge reached so far; the names below must be listed from left to right for
    // the comparison to work.
    int left = row.left();
    for (const char *name :
         {"loginwindow_button_qqlogin", "loginwindow_button_wechatlogin", "loginwindow_button_childlogin"}) {
        auto *button = dialog.findChild<QPushButton *>(name);
        QVERIFY(button);
        // The needed width is the icon, a gap of 4 and the text. If that makes 64 and
        // scaledPixels(10) is 10, the button must be at least 84 wide.
        const int content = button->iconSize().width() + 4 + button->fontMetrics().horizontalAdvance(button->text());
        // The icon and words stand clear of both borders, as in the other two.
        QVERIFY2(button->width() - content >= 2 * scaledPixels(10),
                 qPrintable(QStringLiteral("%1: %2 px for %3").arg(name).arg(button->width()).arg(content)));
        // The three stay in the row, side by side.
        QVERIFY2(button->x() >= left, name);
        left = button->geometry().right();
    }
    // QRect::right() is the last pixel inside, so a row starting at 0 and 300 wide has 299 there,
    // and the buttons may reach 300.
    QVERIFY2(left <= row.right() + 1, qPrintable(QStringLiteral("%1 past %2").arg(left).arg(row.right())));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestLoginDialog)
#include "tst_logindialog.moc"
