/*
 * Drives the phone number dialog as a user would, with a local HTTP server in place of the
 * service. Asking for a code sends a signed request and its answer starts a countdown or brings up
 * a message box; submitting sends nothing and only hands number and code on through a signal. A
 * new server and dialog are made before each test or data row, while UserManager is shared and so
 * gets its number set again each time.
 */
#include "account/SetPhoneNumberDialog.h"
#include "login/SmsCountdown.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"

#include "AccountTestSupport.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace AccountTest;

namespace {
const QString kNumberSmsPath = QStringLiteral("/v3/sendsms.php");

// Looks a key up in the dialog's own translation context. Other tips come through trQObject
// instead; a key looked up in the wrong context would come back untranslated and the comparison
// would fail.
QString own(const char *key)
{
    return QCoreApplication::translate("SetPhoneNumberDialog", key);
}

QString okText()
{
    return QCoreApplication::translate("AccountDialogFrame", "Btn_OK");
}
} // namespace

class TestSetPhoneNumberDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void numberFieldTakesOnlyANumber_data();
    void numberFieldTakesOnlyANumber();
    void modes();
    void getCodeRefusesBadNumbers_data();
    void getCodeRefusesBadNumbers();
    void codeRequestAndCountdown();
    void failedCodeReplyIsShown_data();
    void failedCodeReplyIsShown();
    void submit_data();
    void submit();
    void bindModeWithoutNumber();

private:
    // The fields are told apart by their order among the dialog's children: number first, code
    // second. A line edit added ahead of them would shift both.
    QLineEdit *phoneEdit() const { return m_dialog->findChildren<QLineEdit *>().at(0); }
    QLineEdit *codeEdit() const { return m_dialog->findChildren<QLineEdit *>().at(1); }
    // The button that asks for a code is a child of the code field, so searching from there cannot
    // return the submit button.
    QPushButton *codeButton() const { return codeEdit()->findChild<QPushButton *>(); }
    QPushButton *submitButton() const { return m_dialog->findChild<QPushButton *>(QStringLiteral("greenButton_14")); }
    // Clicks the button; the message box it brings up is answered and its text returned.
    QString clickForBox(QPushButton *button);

    // Members are destroyed in reverse order, so even without cleanup() the dialog would go first,
    // then the server, then the folder.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<SetPhoneNumberDialog> m_dialog;
};

void TestSetPhoneNumberDialog::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(loadEnglish());
    m_folder = std::make_unique<TempAppFolder>();
}

void TestSetPhoneNumberDialog::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    pointServiceAt(*m_server);
    // Set before setMode, which copies this number into the field. Tests that need another value
    // must change it and call setMode again.
    UserManager::getInstance()->phonenumber = QStringLiteral("13800000001");
    m_dialog = std::make_unique<SetPhoneNumberDialog>(nullptr);
    m_dialog->setMode(0);
    m_dialog->show();
}

void TestSetPhoneNumberDialog::cleanup()
{
    // The dialog goes before the server, so a request cut off by the server's end has no dialog
    // left to report to.
    m_dialog.reset();
    m_server.reset();
}

void TestSetPhoneNumberDialog::cleanupTestCase()
{
    m_folder.reset();
}

QString TestSetPhoneNumberDialog::clickForBox(QPushButton *button)
{
    // Prepared before the click, since the box is up and gone again before mouseClick returns.
    // That holds only for boxes raised by the click itself; a box that comes with a reply has to
    // be waited for, as failedCodeReplyIsShown does.
    auto box = answerNextBox(okText());
    QTest::mouseClick(button, Qt::LeftButton);
    // The placeholder equals no expected tip, so a box that never came shows up as a plain
    // mismatch instead of an empty text.
    return box->seen ? box->text : QStringLiteral("<no box>");
}

void TestSetPhoneNumberDialog::numberFieldTakesOnlyANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("letters") << "ab1c2" << "12";
    QTest::newRow("leading plus") << "+86138" << "+86138";
    // A plus counts only as the first character: here 1 and 3 are already in, so it is dropped and
    // 8 still follows, giving 138.
    QTest::newRow("plus later") << "13+8" << "138";
    // The field holds eleven characters, so the final 2 is lost.
    QTest::newRow("twelfth character") << "138000000012" << "13800000001";
}

void TestSetPhoneNumberDialog::numberFieldTakesOnlyANumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // Keys are sent one at a time, so each is judged against what the field already holds.
    QTest::keyClicks(phoneEdit(), typed);
    QCOMPARE(phoneEdit()->text(), kept);
}

void TestSetPhoneNumberDialog::modes()
{
    const auto *title = m_dialog->findChild<QLabel *>(QStringLiteral("loginwindow_label_logintitle"));
    // A different number is put in first, so that setMode visibly replaces it with the one from
    // UserManager.
    phoneEdit()->setText("13900000002");

    m_dialog->setMode(1);
    QCOMPARE(title->text(), own("Title_BindAccount"));
    QCOMPARE(submitButton()->text(), own("Btn_Bind"));
    QCOMPARE(phoneEdit()->text(), QStringLiteral("13800000001"));
    QVERIFY(!phoneEdit()->isEnabled());

    m_dialog->setMode(0);
    QCOMPARE(title->text(), own("Title_ResisterAccount"));
    QCOMPARE(submitButton()->text(), own("Btn_Registered"));
    // Leaving mode 1 unlocks the field but does not bring back the number typed before it.
    QCOMPARE(phoneEdit()->text(), QStringLiteral("13800000001"));
    QVERIFY(phoneEdit()->isEnabled());
}

void TestSetPhoneNumberDialog::getCodeRefusesBadNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("tip");
    QTest::newRow("empty") << "" << own("Tips_PleaseInputPhoneNumber");
    QTest::newRow("ten digits") << "1380000000" << trQObject("Tips_PleaseInputCorrectPhoneNumber");
    // The plus makes this eleven characters long, so a check of the length alone would let it
    // through.
    QTest::newRow("plus and ten digits") << "+1380000000" << trQObject("Tips_PleaseInputCorrectPhoneNumber");
    // Eleven digits, so only the first digit is at fault.
    QTest::newRow("not starting with 1") << "23800000000" << trQObject("Tips_PleaseInputCorrectPhoneNumber");
}

void TestSetPhoneNumberDialog::getCodeRefusesBadNumbers()
{
    QFETCH(QString, number);
    QFETCH(QString, tip);
    phoneEdit()->setText(number);
    QCOMPARE(clickForBox(codeButton()), tip);
    QVERIFY(m_dialog->isVisible());
    // Gives a request sent by mistake time to arrive; the count of 0 covers all paths.
    QTest::qWait(100);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestSetPhoneNumberDialog::codeRequestAndCountdown()
{
    m_server->setReply(kNumberSmsPath, FakeHttpReply::json({{"rc", 0}}));
    auto *countdown = m_dialog->findChild<SmsCountdown *>();
    // A short tick lets the whole count run out within the wait below.
    countdown->setInterval(5);
    phoneEdit()->setText("13900000002");

    QTest::mouseClick(codeButton(), Qt::LeftButton);
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kNumberSmsPath));
    const FakeHttpRequest request = m_server->lastRequest(kNumberSmsPath);
    QVERIFY(isSigned(request));
    QCOMPARE(unsignedForm(request),
             (QVariantMap{{"channel", "7c8b0000"}, {"phonenumber", "13900000002"}, {"system", "windows"}}));

    // Polled, as the button need not be disabled yet when the click returns.
    QTRY_VERIFY_WITH_TIMEOUT(!codeButton()->isEnabled(), TestWaits::reply);
    // Clearing the fields or a new mode leaves the count alone.
    m_dialog->clearInputs();
    // Changing the mode must not enable the button early, or a second code could be asked for
    // while the count still runs.
    m_dialog->setMode(1);
    QVERIFY(!codeButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(codeButton()->isEnabled(), TestWaits::reply);
    QCOMPARE(codeButton()->text(), QCoreApplication::translate("SmsCountdown", "Btn_GetVerificationCode"));
    QCOMPARE(hostSwitches(), 0);
}

void TestSetPhoneNumberDialog::failedCodeReplyIsShown_data()
{
    QTest::addColumn<FakeHttpReply>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("rc -17") << FakeHttpReply::json({{"rc", -17}}) << errorCodeText(-17);
    // A body that is not JSON and an empty one both end in the same message.
    QTest::newRow("not JSON") << FakeHttpReply::text("oops") << "Parse error";
    QTest::newRow("empty") << FakeHttpReply::empty() << "Parse error";
    // The body alone would mean success; the HTTP status 503 decides before rc is looked at.
    QTest::newRow("server error") << FakeHttpReply::json({{"rc", 0}}, 503) << "Network error";
}

void TestSetPhoneNumberDialog::failedCodeReplyIsShown()
{
    QFETCH(FakeHttpReply, answer);
    QFETCH(QString, message);
    m_server->setReply(kNumberSmsPath, answer);
    phoneEdit()->setText("13900000002");
    auto box = answerNextBox(okText());
    QTest::mouseClick(codeButton(), Qt::LeftButton);
    // This box comes with the reply, some time after the click, so it is polled for.
    QTRY_VERIFY_WITH_TIMEOUT(box->seen, TestWaits::reply);
    QCOMPARE(box->text, message);
    // A failed request starts no countdown, so the user can ask again at once.
    QVERIFY(codeButton()->isEnabled());
    QCOMPARE(hostSwitches(), 0);
}

void TestSetPhoneNumberDialog::submit_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tip");
    QTest::newRow("no number") << "" << "1234" << own("Tips_RegisterInfoNotFinished");
    QTest::newRow("no code") << "13900000002" << "" << own("Tips_RegisterInfoNotFinished");
    QTest::newRow("short number") << "1390000000" << "1234" << trQObject("Tips_PleaseInputCorrectPhoneNumber");
    // Again eleven characters with the plus, but only ten digits.
    QTest::newRow("plus number") << "+1390000000" << "1234" << trQObject("Tips_PleaseInputCorrectPhoneNumber");
    // An empty tip marks the row that must be accepted. The code only has to be present; what it
    // contains is left to the service.
    QTest::newRow("valid, any code") << "13900000002" << "not checked here" << "";
}

void TestSetPhoneNumberDialog::submit()
{
    QFETCH(QString, number);
    QFETCH(QString, code);
    QFETCH(QString, tip);
    QSignalSpy submitted(m_dialog.get(), &SetPhoneNumberDialog::sigRegisterByPhoneNumberAndSmsCode);
    phoneEdit()->setText(number);
    codeEdit()->setText(code);
    if (tip.isEmpty()) {
        QTest::mouseClick(submitButton(), Qt::LeftButton);
        QCOMPARE(submitted.count(), 1);
        // The order of the arguments matters to the receiver: number first, then code.
        QCOMPARE(submitted.at(0), (QVariantList{number, code}));
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(clickForBox(submitButton()), tip);
        QCOMPARE(submitted.count(), 0);
        QVERIFY(m_dialog->isVisible());
    }
    // Holds for the accepted row as well: the dialog itself sends nothing on submit.
    QCOMPARE(m_server->requestCount(), 0);
}

void TestSetPhoneNumberDialog::bindModeWithoutNumber()
{
    // Cleared before setMode(1), which copies it into a field the user cannot edit. With no number
    // to copy, both buttons have to refuse, as nothing can be typed in its place.
    UserManager::getInstance()->phonenumber.clear();
    m_dialog->clearInputs();
    m_dialog->setMode(1);
    QVERIFY(phoneEdit()->text().isEmpty());
    QVERIFY(!phoneEdit()->isEnabled());
    QCOMPARE(clickForBox(codeButton()), own("Tips_PleaseInputPhoneNumber"));
    codeEdit()->setText("1234");
    QCOMPARE(clickForBox(submitButton()), own("Tips_RegisterInfoNotFinished"));
}

QTEST_MAIN(TestSetPhoneNumberDialog)
#include "tst_setphonenumberdialog.moc"
