/*
 * Checks that a paste reports its true outcome: the dialog through its tip label or an error box,
 * the per-phone paste through one bool handed to a callback. The command service runs from the
 * first test to the last, while the window and its fake phone are rebuilt for each. A test
 * therefore scripts its phone with phoneAnswers() before it sends anything.
 */
#include "channels/CommandService.h"
#include "channels/GuestCommands.h"
#include "channels/SocketType.h"
#include "mainwindow/PhoneInputMethod.h"
#include "mainwindow/WindowToolbar.h"
#include "toolbar/ClipboardDialog.h"
#include "toolbar/CustomTextEdit.h"

#include "MessageBoxAnswerer.h"
#include "TestWaits.h"
#include "WindowInputFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

// What the clipboard dialog tells once its text went out: that it was sent
// when the phone answered, an error when it never reached the phone.
class TestClipboardSend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pasteToPhoneSaysWhetherItWasSent_data();
    void pasteToPhoneSaysWhetherItWasSent();
    void perPhonePasteSaysWhetherEveryLineWent_data();
    void perPhonePasteSaysWhetherEveryLineWent();

private:
    // The phone answers its commands, or refuses every channel.
    void phoneAnswers(bool answers);

    std::unique_ptr<WindowInputFixture> m_env;
};

void TestClipboardSend::initTestCase()
{
    // One command service per process: each test's window points it at its own phone.
    CommandService::getInstance()->startService();
}

void TestClipboardSend::cleanupTestCase()
{
    CommandService::getInstance()->stopService();
    QVERIFY(CommandService::getInstance()->wait(TestWaits::reply));
}

void TestClipboardSend::init()
{
    m_env = std::make_unique<WindowInputFixture>();
    m_env->initialize();
}

// The keyboard flag belongs to the process, not to the window, so it is set again for the next
// test.
void TestClipboardSend::cleanup()
{
    m_env.reset();
    setPhoneImeOurs(true);
}

// Success is a reply holding nothing but the end marker. For a refusal the status word is 1,
// whatever the payload says.
void TestClipboardSend::phoneAnswers(bool answers)
{
    FakePhoneAgent::Script script;
    script.payloadWithReply = "## RESULT END ##\n";
    if (!answers)
        script.statusWord = 1;
    m_env->channels->agent->setScript(script);
}

void TestClipboardSend::pasteToPhoneSaysWhetherItWasSent_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("the phone took it") << true;
    QTest::newRow("the phone never got it") << false;
}

void TestClipboardSend::pasteToPhoneSaysWhetherItWasSent()
{
    QFETCH(bool, answers);
    phoneAnswers(answers);
    m_env->window->clickClipboard();
    ClipboardDialog *dialog = m_env->window->toolbar()->clipboardDialog();
    QVERIFY(dialog && dialog->isVisible());
    auto *tip = dialog->findChild<QLabel *>(QStringLiteral("loginwindow_logintip"));
    QVERIFY(tip);
    dialog->customRadio()->click();
    dialog->customEdit()->setPlainText(QStringLiteral("hello"));

    // Has to exist before the click, since it is what presses OK in the error box. It also counts
    // the boxes, so the good case can demand that none appeared.
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    dialog->sendButton()->click();
    if (answers) {
        QTRY_COMPARE_WITH_TIMEOUT(tip->text(), ClipboardDialog::tr("Tips_ClipboardSent"), TestWaits::reply);
        // The trailing newline makes sure the command arrived as a complete line.
        QVERIFY(m_env->receivedOn(CommandSocket).contains(guestClipboardCommand("hello") + '\n'));
        QCOMPARE(boxes.answered(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(boxes.answered(), 1, TestWaits::reply);
        QVERIFY(boxes.texts(0).join(' ').contains(QStringLiteral("Tips_ClipboardNotSent")));
        // The error box alone is not enough: the tip must not claim success beside it.
        QVERIFY(tip->text() != ClipboardDialog::tr("Tips_ClipboardSent"));
    }
}

// Delivered is true only when both roads worked: the own phone answered its command and the ring
// took the line for the other phone. Either failure alone makes it false.
void TestClipboardSend::perPhonePasteSaysWhetherEveryLineWent_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("ringOpen");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("own phone answered, the others' lines in the ring") << true << true << true;
    QTest::newRow("own phone never got its line") << false << true << false;
    QTest::newRow("no ring for the others") << true << false << false;
}

void TestClipboardSend::perPhonePasteSaysWhetherEveryLineWent()
{
    QFETCH(bool, answers);
    QFETCH(bool, ringOpen);
    QFETCH(bool, delivered);
    phoneAnswers(answers);
    // Stopping the synchronisation leaves the line for other001 nowhere to go, while the own phone
    // still answers.
    if (!ringOpen)
        SynchronizerManager::getInstance()->stopSync();
    // The callback shares ownership of the list, so a report that comes after the test has given
    // up still writes to live memory. A list also tells "no report yet" (size 0) from a report of
    // false.
    auto told = std::make_shared<QList<bool>>();
    m_env->window->inputMethod()->sendCustomClipboard(
        {{QStringLiteral("abcdefgh"), QStringLiteral("me"), QStringLiteral("mine")},
         {QStringLiteral("other001"), QStringLiteral("x"), QStringLiteral("one")}},
        [told](bool ok) { told->append(ok); });
    QTRY_COMPARE_WITH_TIMEOUT(told->size(), 1, TestWaits::reply);
    QCOMPARE(told->first(), delivered);
}

QTEST_MAIN(TestClipboardSend)
#include "tst_clipboardsend.moc"
