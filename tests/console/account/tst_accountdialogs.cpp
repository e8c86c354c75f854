/*
 * Drives the three account dialogs as a user would, by typing and clicking, and checks what
 * reaches a fake HTTP server and what the dialog then shows. The Dialog wrapper builds one of them
 * from a kind string and finds its widgets in the object tree, so one test body can serve several
 * kinds. For each row init() starts a fresh server and resets the shared UserManager. A test then
 * usually sets the current phone, fills the fields, shows the dialog and clicks. That order
 * matters, because setCurrentPhone() empties the fields after the first one.
 */
#include "account/DestoryAccountDialog.h"
#include "account/RebindPhoneDialog.h"
#include "account/UnbindDialog.h"
#include "bus/MessageCenter.h"
#include "login/SmsCountdown.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"

#include "AccountTestSupport.h"
#include "BusSpy.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace AccountTest;

namespace {
const QString kOwnNumber = QStringLiteral("13800000001");
// Both paths carry the /v3 prefix because they are matched against what the server receives. Code
// requests and account actions go to different paths, so each can be given its own reply.
const QString kSmsPath = QStringLiteral("/v3/sendsms.php");
const QString kAccountPath = QStringLiteral("/v3/account.php");

// One of the three account dialogs, reached through what they share.
struct Dialog
{
    // Owns the dialog, so everything the accessors below return is valid only as long as this
    // wrapper lives.
    std::unique_ptr<AccountDialogFrame> frame;
    QString kind;

    explicit Dialog(const QString &which)
        : kind(which)
    {
        // Any kind other than "rebind" and "destroy" builds the unbind dialog, so a misspelt kind
        // in a data row raises no error here.
        if (kind == "rebind")
            frame = std::make_unique<RebindPhoneDialog>(nullptr);
        else if (kind == "destroy")
            frame = std::make_unique<DestoryAccountDialog>(nullptr);
        else
            frame = std::make_unique<UnbindDialog>(nullptr);
    }

    // The setter is called on the concrete class, so the frame is cast back first. The last branch
    // can use static_cast because the constructor leaves no type but UnbindDialog once the two
    // qobject_casts have failed.
    void setCurrentPhone(const QString &phone)
    {
        if (auto *d = qobject_cast<RebindPhoneDialog *>(frame.get()))
            d->setCurrentPhone(phone);
        else if (auto *d = qobject_cast<DestoryAccountDialog *>(frame.get()))
            d->setCurrentPhone(phone);
        else
            static_cast<UnbindDialog *>(frame.get())->setCurrentPhone(phone);
    }

    // Everything below relies on the order in which findChildren() returns the line edits. A
    // layout change that creates the fields in another order shifts the indexes used by
    // currentNumber() and newNumber().
    QList<QLineEdit *> edits() const { return frame->findChildren<QLineEdit *>(); }
    QLineEdit *currentNumber() const { return edits().at(0); }
    // A code field is recognised by the push button inside it, not by its position. In the rebind
    // dialog index 0 is the code for the current number and index 1 the code for the new one; the
    // other two dialogs are only asked for index 0.
    QLineEdit *code(int i = 0) const
    {
        QList<QLineEdit *> codes;
        for (QLineEdit *edit : edits()) {
            if (edit->findChild<QPushButton *>())
                codes << edit;
        }
        return codes.at(i);
    }
    // Meant for the rebind dialog: the third line edit, after the current number and its code. The
    // tests call it only when the kind is "rebind".
    QLineEdit *newNumber() const { return edits().at(2); }
    QPushButton *codeButton(int i = 0) const { return code(i)->findChild<QPushButton *>(); }
    QPushButton *okButton() const { return frame->findChild<QPushButton *>(QStringLiteral("greenButton_14")); }
    // The translation context is the class name of the dialog, so the same key gives the text of
    // the dialog under test. A key missing from that context comes back unchanged, which makes a
    // comparison with the shown text fail.
    QString tr(const char *key) const
    {
        const char *context = kind == "rebind" ? "RebindPhoneDialog"
            : kind == "destroy"                ? "DestoryAccountDialog"
                                               : "UnbindDialog";
        return QCoreApplication::translate(context, key);
    }
};

// The text contains a place marker for the seconds left, so waitingText(59) is what a button shows
// right after a code was sent.
QString waitingText(int count)
{
    return QCoreApplication::translate("SmsCountdown", "Btn_ResendSmsAfter").arg(count);
}

QString idleText()
{
    return QCoreApplication::translate("SmsCountdown", "Btn_GetVerificationCode");
}
} // namespace

// Qt Test pairs each slot with the one of the same name plus "_data" and runs it once per row.
// init() and cleanup() surround every row, not just every test function.
class TestAccountDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void currentNumberShownMasked_data();
    void currentNumberShownMasked();
    void okFollowsCodeFields();
    void codeRequestNumberAndCheck_data();
    void codeRequestNumberAndCheck();
    void badNumberOnlyTips_data();
    void badNumberOnlyTips();
    void failedCodeReplyKeepsButton_data();
    void failedCodeReplyKeepsButton();
    void countdownRunsOnWhileClosed();
    void rebindRequest_data();
    void rebindRequest();
    void successClosesBeforeSignal_data();
    void successClosesBeforeSignal();
    void serviceErrorsOnlyTip_data();
    void serviceErrorsOnlyTip();
    void destroyNeedsConfirmation_data();
    void destroyNeedsConfirmation();

private:
    // The folder lasts for the whole run, while the server is replaced for each row.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
};

// A failed check here makes Qt Test skip all the tests. The English texts must be installed before
// the tests compare any translated text.
void TestAccountDialogs::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(loadEnglish());
    m_folder = std::make_unique<TempAppFolder>();
}

void TestAccountDialogs::init()
{
    // A new server for each row means that requestCount() starts at 0 and no reply set by an
    // earlier row is left over.
    m_server = std::make_unique<FakeHttpServer>();
    pointServiceAt(*m_server);
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("alice");
    user->usertoken = QStringLiteral("user-token");
    // UserManager is one shared instance, and rebindRequest() changes these two flags, so they are
    // put back before each row.
    user->boundqq = false;
    user->boundwx = false;
}

// Also runs after a row whose check failed, so the next row does not inherit its server or its
// message centre.
void TestAccountDialogs::cleanup()
{
    m_server.reset();
    MessageCenter::release();
}

void TestAccountDialogs::cleanupTestCase()
{
    m_folder.reset();
}

void TestAccountDialogs::currentNumberShownMasked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("shown");
    for (const char *kind : {"rebind", "destroy", "unbind"}) {
        // The mask keeps the first three and last four digits: 13800000001 becomes 138****0001.
        // Without a number only the four stars are shown.
        QTest::addRow("%s, number", kind) << kind << kOwnNumber << "138****0001";
        QTest::addRow("%s, none", kind) << kind << "" << "****";
    }
}

void TestAccountDialogs::currentNumberShownMasked()
{
    QFETCH(QString, kind);
    QFETCH(QString, phone);
    QFETCH(QString, shown);
    Dialog dialog(kind);
    // Every field gets text first; otherwise the check for empty fields below would pass even if
    // setCurrentPhone() cleared nothing.
    for (QLineEdit *edit : dialog.edits())
        edit->setText("12345");

    dialog.setCurrentPhone(phone);
    QCOMPARE(dialog.currentNumber()->text(), shown);
    // The full number travels in a property, because the visible text is masked and can't be
    // turned back into it. The field can be edited only while no number is known.
    QCOMPARE(dialog.currentNumber()->property("currentPhone").toString(), phone);
    QCOMPARE(dialog.currentNumber()->isEnabled(), phone.isEmpty());
    // The first field is skipped because it holds the masked number that was compared above.
    for (QLineEdit *edit : dialog.edits().mid(1))
        QVERIFY2(edit->text().isEmpty(), "an opening starts with empty fields");
    QVERIFY(!dialog.okButton()->isEnabled());
}

// In the rebind dialog OK needs both codes, so filling one leaves it disabled and clearing one
// disables it again. The other two dialogs have a single code, and its text alone decides.
void TestAccountDialogs::okFollowsCodeFields()
{
    Dialog rebind("rebind");
    QVERIFY(!rebind.okButton()->isEnabled());
    rebind.code(0)->setText("1234");
    QVERIFY(!rebind.okButton()->isEnabled());
    rebind.code(1)->setText("5678");
    QVERIFY(rebind.okButton()->isEnabled());
    rebind.code(0)->clear();
    QVERIFY(!rebind.okButton()->isEnabled());

    for (const char *kind : {"destroy", "unbind"}) {
        Dialog dialog(kind);
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.code()->setText("x");
        QVERIFY2(dialog.okButton()->isEnabled(), "any text: the service judges the code");
        dialog.code()->clear();
        QVERIFY(!dialog.okButton()->isEnabled());
    }
}

void TestAccountDialogs::codeRequestNumberAndCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("number");
    // The "check" field goes with requests for the account's own number. The new number in a
    // rebind is sent without it.
    QTest::addColumn<bool>("check");
    QTest::newRow("rebind, current number") << "rebind" << 0 << kOwnNumber << true;
    QTest::newRow("rebind, new number") << "rebind" << 1 << "13900000002" << false;
    QTest::newRow("destroy") << "destroy" << 0 << kOwnNumber << true;
    QTest::newRow("unbind") << "unbind" << 0 << kOwnNumber << true;
}

void TestAccountDialogs::codeRequestNumberAndCheck()
{
    QFETCH(QString, kind);
    QFETCH(int, which);
    QFETCH(QString, number);
    QFETCH(bool, check);
    Dialog dialog(kind);
    dialog.setCurrentPhone(kOwnNumber);
    // Typed after setCurrentPhone(), which would have emptied the field.
    if (which == 1)
        dialog.newNumber()->setText(number);
    dialog.frame->showDialog();
    m_server->setReply(kSmsPath, FakeHttpReply::json({{"rc", 0}}));

    QTest::mouseClick(dialog.codeButton(which), Qt::LeftButton);
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kSmsPath));
    const FakeHttpRequest request = m_server->lastRequest(kSmsPath);
    QVERIFY(isSigned(request));
    QVariantMap expected{{"channel", "7c8b0000"}, {"phonenumber", number}, {"system", "windows"}};
    if (check)
        expected.insert("check", "1");
    // Comparing the whole map also catches a field too many, such as "check" on the request for
    // the new number.
    QCOMPARE(unsignedForm(request), expected);

    // The count shows at once, and only on the button that asked.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.codeButton(which)->text(), waitingText(59), TestWaits::reply);
    QVERIFY(!dialog.codeButton(which)->isEnabled());
    // The rebind dialog has two code buttons, and 1 - which is the other one: it has to stay
    // usable with its idle text while the first counts down.
    if (kind == "rebind") {
        QVERIFY(dialog.codeButton(1 - which)->isEnabled());
        QCOMPARE(dialog.codeButton(1 - which)->text(), idleText());
    }
    QCOMPARE(m_server->requestCount(), 1);
}

void TestAccountDialogs::badNumberOnlyTips_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("number");
    // Besides the empty number, these are ten digits, a plus sign with ten digits, which has the
    // right length of eleven characters, and eleven digits that start with 2 instead of 1.
    for (const char *number : {"", "1380000000", "+1380000000", "23800000000"}) {
        QTest::addRow("rebind old code, '%s'", number) << "rebind" << "code0" << number;
        QTest::addRow("rebind new code, '%s'", number) << "rebind" << "code1" << number;
        QTest::addRow("rebind OK, '%s'", number) << "rebind" << "ok" << number;
        QTest::addRow("destroy code, '%s'", number) << "destroy" << "code0" << number;
        QTest::addRow("destroy OK, '%s'", number) << "destroy" << "ok" << number;
        QTest::addRow("unbind code, '%s'", number) << "unbind" << "code0" << number;
        QTest::addRow("unbind OK, '%s'", number) << "unbind" << "ok" << number;
    }
}

void TestAccountDialogs::badNumberOnlyTips()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(QString, number);
    Dialog dialog(kind);
    // The rebind dialog checks the typed new number; the others the account's number.
    const bool newNumber = kind == "rebind" && action != "code0";
    dialog.setCurrentPhone(newNumber ? kOwnNumber : number);
    if (newNumber)
        dialog.newNumber()->setText(number);
    // What the user typed over the masked number never counts.
    if (!newNumber && number.isEmpty())
        dialog.currentNumber()->setText(kOwnNumber);
    // The codes are filled in so that OK is enabled; a click on a disabled button would do nothing
    // and the tip would never be tested.
    dialog.code(0)->setText("1234");
    if (kind == "rebind")
        dialog.code(1)->setText("5678");
    dialog.frame->showDialog();

    QTest::mouseClick(action == "ok" ? dialog.okButton() : dialog.codeButton(action == "code1" ? 1 : 0),
                      Qt::LeftButton);
    // The tip is compared without waiting, since the number is checked within the click itself and
    // no reply is involved.
    QCOMPARE(tipOf(dialog.frame.get()), trQObject("Tips_PleaseInputCorrectPhoneNumber"));
    // Matters for the destroy dialog, where OK normally opens a confirmation: the number has to be
    // refused before that question. The dialog itself may be the active modal widget, so it is let
    // through.
    QVERIFY2(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == dialog.frame.get(),
             "no confirmation is asked");
    // The absence of a request can't be waited for, so the event loop runs for 100 ms to give an
    // unwanted one time to arrive.
    QTest::qWait(100);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestAccountDialogs::failedCodeReplyKeepsButton_data()
{
    QTest::addColumn<FakeHttpReply>("answer");
    QTest::addColumn<QString>("tip");
    // A reply with a result code shows the text for that code; a body that is not JSON and a
    // dropped connection both end in the parse error.
    QTest::newRow("rc -17") << FakeHttpReply::json({{"rc", -17}}) << errorCodeText(-17);
    QTest::newRow("not JSON") << FakeHttpReply::text("oops") << "Parse error";
    QTest::newRow("dropped") << FakeHttpReply::dropped() << "Parse error";
}

void TestAccountDialogs::failedCodeReplyKeepsButton()
{
    QFETCH(FakeHttpReply, answer);
    QFETCH(QString, tip);
    Dialog dialog("unbind");
    dialog.setCurrentPhone(kOwnNumber);
    dialog.frame->showDialog();
    m_server->setReply(kSmsPath, answer);

    QTest::mouseClick(dialog.codeButton(), Qt::LeftButton);
    // The tip has to be awaited first. The button starts out enabled and idle, so the two checks
    // below would pass before the reply had even arrived.
    QTRY_COMPARE_WITH_TIMEOUT(tipOf(dialog.frame.get()), tip, TestWaits::reply);
    QVERIFY(dialog.codeButton()->isEnabled());
    QCOMPARE(dialog.codeButton()->text(), idleText());
}

void TestAccountDialogs::countdownRunsOnWhileClosed()
{
    Dialog dialog("destroy");
    dialog.setCurrentPhone(kOwnNumber);
    dialog.frame->showDialog();
    auto *countdown = dialog.frame->findChild<SmsCountdown *>();
    QVERIFY(countdown);
    QCOMPARE(countdown->interval(), 1000);
    // The real interval is checked first and then shortened. After the first count of 59 it takes
    // 60 more ticks until the button is free again, which at 5 ms is about 0.3 seconds instead of
    // a minute.
    countdown->setInterval(5);
    m_server->setReply(kSmsPath, FakeHttpReply::json({{"rc", 0}}));

    QTest::mouseClick(dialog.codeButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.codeButton()->isEnabled(), TestWaits::reply);
    // Hiding the dialog and setting the phone again is what closing and reopening amounts to. The
    // button must still become free with its idle text, and the countdown must have stopped.
    dialog.frame->hide();
    dialog.setCurrentPhone(kOwnNumber);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.codeButton()->isEnabled(), TestWaits::reply);
    QCOMPARE(dialog.codeButton()->text(), idleText());
    QVERIFY(!countdown->isRunning());
}

void TestAccountDialogs::rebindRequest_data()
{
    QTest::addColumn<bool>("boundQQ");
    QTest::addColumn<bool>("boundWX");
    QTest::addColumn<bool>("clickQQ");
    QTest::addColumn<bool>("clickWX");
    QTest::addColumn<QString>("thirdLoginType");
    // The checked boxes merge into one value: both give "all", one gives "qq" or "wx". An empty
    // string in this column means that the field must be missing from the request.
    QTest::newRow("both") << true << true << true << true << "all";
    QTest::newRow("QQ") << true << true << true << false << "qq";
    QTest::newRow("WeChat") << true << true << false << true << "wx";
    QTest::newRow("none checked") << true << true << false << false << "";
    QTest::newRow("unbound boxes refuse clicks") << false << false << true << true << "";
    // Both boxes are clicked, but the one for WeChat is not bound and ignores the click, so "qq"
    // is sent and not "all".
    QTest::newRow("only QQ bound") << true << false << true << true << "qq";
}

void TestAccountDialogs::rebindRequest()
{
    QFETCH(bool, boundQQ);
    QFETCH(bool, boundWX);
    QFETCH(bool, clickQQ);
    QFETCH(bool, clickWX);
    QFETCH(QString, thirdLoginType);
    // Set before the dialog is built, so that the flags are in place whenever it reads them.
    UserManager::getInstance()->boundqq = boundQQ;
    UserManager::getInstance()->boundwx = boundWX;
    Dialog dialog("rebind");
    dialog.setCurrentPhone(kOwnNumber);
    dialog.frame->showDialog();
    const QList<QCheckBox *> boxes = dialog.frame->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 2);
    // Confirms that the first box is the one for QQ, since the clicks below rely on this order.
    QCOMPARE(boxes.at(0)->text(), dialog.tr("Btn_UnbindQQ"));
    if (clickQQ)
        QTest::mouseClick(boxes.at(0), Qt::LeftButton);
    if (clickWX)
        QTest::mouseClick(boxes.at(1), Qt::LeftButton);

    dialog.code(0)->setText("1111");
    dialog.newNumber()->setText("13900000002");
    dialog.code(1)->setText("2222");
    // The stalled reply keeps the request pending, which lets the test look at the OK button while
    // the request is still running. It is released at the end.
    m_server->setReply(kAccountPath, FakeHttpReply::stalled());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kAccountPath));
    const FakeHttpRequest request = m_server->lastRequest(kAccountPath);
    QVERIFY(isSigned(request));
    QVariantMap expected{{"accesstoken", "user-token"}, {"action", "rebindphone"}, {"channel", "7c8b0000"},
                         {"oldcode", "1111"},           {"phonenumber", "13900000002"}, {"smscode", "2222"},
                         {"system", "windows"},         {"username", "alice"}};
    if (!thirdLoginType.isEmpty())
        expected.insert("thirdlogintype", thirdLoginType);
    QCOMPARE(unsignedForm(request), expected);
    QVERIFY2(dialog.okButton()->isEnabled(), "OK stays usable while the request runs");
    m_server->releaseStalled();
}

void TestAccountDialogs::successClosesBeforeSignal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("providerType");
    QTest::addColumn<QVariantMap>("sent");
    const QVariantMap session{{"accesstoken", "user-token"}, {"channel", "7c8b0000"}, {"system", "windows"},
                              {"username", "alice"}};
    QVariantMap destroy = session;
    destroy.insert({{"action", "destroyaccount"}, {"smscode", "2222"}});
    QVariantMap unbindQQ = session;
    // The merging insert adds to the session fields. The WeChat map starts as a copy of the QQ
    // one, and inserting the same key again replaces "qq" with "wx".
    unbindQQ.insert({{"action", "unbindthirdparty"}, {"smscode", "2222"}, {"thirdlogintype", "qq"}});
    QVariantMap unbindWX = unbindQQ;
    unbindWX.insert("thirdlogintype", "wx");
    // An empty map means that the form is not compared here; rebindRequest() already does that.
    QTest::newRow("rebind") << "rebind" << 0 << QVariantMap();
    QTest::newRow("destroy") << "destroy" << 0 << destroy;
    // Type 1 stands for QQ and type 0 for WeChat, both in what setThirdPartyType() takes and in
    // what the success signal hands back.
    QTest::newRow("unbind QQ") << "unbind" << 1 << unbindQQ;
    QTest::newRow("unbind WeChat") << "unbind" << 0 << unbindWX;
}

void TestAccountDialogs::successClosesBeforeSignal()
{
    QFETCH(QString, kind);
    QFETCH(int, providerType);
    QFETCH(QVariantMap, sent);
    Dialog dialog(kind);
    dialog.setCurrentPhone(kOwnNumber);
    QStringList emitted;
    // The visibility is noted at the moment of the signal, so the text tells whether the dialog
    // had closed by then. A rebind that works yields "13900000002 closed"; a signal sent too early
    // would end in " open".
    auto record = [&](const QString &what) { emitted << what + (dialog.frame->isVisible() ? " open" : " closed"); };
    if (auto *d = qobject_cast<RebindPhoneDialog *>(dialog.frame.get())) {
        connect(d, &RebindPhoneDialog::sigRebindPhoneSuccess, this, [&](const QString &phone) { record(phone); });
        dialog.newNumber()->setText("13900000002");
        dialog.code(1)->setText("3333");
    } else if (auto *d = qobject_cast<DestoryAccountDialog *>(dialog.frame.get())) {
        connect(d, &DestoryAccountDialog::sigDestorySuccess, this, [&] { record("destroyed"); });
    } else {
        auto *unbind = static_cast<UnbindDialog *>(dialog.frame.get());
        unbind->setThirdPartyType(providerType);
        connect(unbind, &UnbindDialog::sigUnbindSuccess, this, [&](int type) { record(QString::number(type)); });
    }
    dialog.code(0)->setText("2222");
    dialog.frame->showDialog();
    m_server->setReply(kAccountPath, FakeHttpReply::json({{"rc", 0}}));

    std::shared_ptr<BoxAnswer> box;
    // Must be set up before the click, because the confirmation runs modally inside the click and
    // would otherwise wait for an answer.
    if (kind == "destroy")
        box = answerNextBox(dialog.tr("Btn_OK"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(emitted.size(), 1, TestWaits::reply);
    const QString expected = kind == "rebind" ? QStringLiteral("13900000002")
        : kind == "destroy"                   ? QStringLiteral("destroyed")
                                              : QString::number(providerType);
    QCOMPARE(emitted.first(), expected + " closed");
    QCOMPARE(dialog.frame->result(), int(QDialog::Accepted));
    if (!sent.isEmpty()) {
        QCOMPARE(unsignedForm(m_server->lastRequest(kAccountPath)), sent);
        QVERIFY(isSigned(m_server->lastRequest(kAccountPath)));
    }
    // One request in total: a success sends nothing further, on either path.
    QCOMPARE(m_server->requestCount(), 1);
}

void TestAccountDialogs::serviceErrorsOnlyTip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rc");
    for (const char *kind : {"rebind", "destroy", "unbind"}) {
        QTest::addRow("%s, rc -4", kind) << kind << -4;
        QTest::addRow("%s, rc -21", kind) << kind << -21;
        QTest::addRow("%s, rc -8", kind) << kind << -8;
    }
}

void TestAccountDialogs::serviceErrorsOnlyTip()
{
    QFETCH(QString, kind);
    QFETCH(int, rc);
    // Listens from before the dialog exists. These codes must end as a tip in the dialog and not
    // as a logout or maintenance request on the bus.
    BusSpy bus({"REQUEST_USER_LOGOUT", "REQUEST_SERVER_UNDER_MAINTENANCE"});
    Dialog dialog(kind);
    dialog.setCurrentPhone(kOwnNumber);
    bool succeeded = false;
    connect(dialog.frame.get(), &QDialog::accepted, this, [&] { succeeded = true; });
    dialog.code(0)->setText("2222");
    if (kind == "rebind") {
        dialog.newNumber()->setText("13900000002");
        dialog.code(1)->setText("3333");
    }
    dialog.frame->showDialog();
    m_server->setReply(kAccountPath, FakeHttpReply::json({{"rc", rc}}));

    std::shared_ptr<BoxAnswer> box;
    if (kind == "destroy")
        box = answerNextBox(dialog.tr("Btn_OK"));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(tipOf(dialog.frame.get()), errorCodeText(rc), TestWaits::reply);
    // After an error the dialog stays open and keeps the typed code, so the user can correct it
    // and try again.
    QVERIFY(dialog.frame->isVisible());
    QVERIFY(!succeeded);
    QCOMPARE(dialog.code(0)->text(), QStringLiteral("2222"));
    QCOMPARE(bus.posts().size(), 0);
}

void TestAccountDialogs::destroyNeedsConfirmation_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sends");
    QTest::newRow("OK") << "Btn_OK" << true;
    QTest::newRow("Cancel") << "Btn_Cancel" << false;
    QTest::newRow("title bar") << "" << false;
}

void TestAccountDialogs::destroyNeedsConfirmation()
{
    QFETCH(QString, answer);
    QFETCH(bool, sends);
    Dialog dialog("destroy");
    dialog.setCurrentPhone(kOwnNumber);
    dialog.code()->setText("2222");
    dialog.frame->showDialog();
    // With the reply held back, the dialog is still open in the "OK" row too, so the visibility
    // check below holds for all three rows.
    m_server->setReply(kAccountPath, FakeHttpReply::stalled());

    // The empty answer is not translated, because answerNextBox() takes an empty text as the order
    // to close the box from its title bar.
    auto box = answerNextBox(answer.isEmpty() ? QString() : dialog.tr(answer.toUtf8().constData()));
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // No wait is needed: the click returns only after the modal box has been answered.
    QVERIFY(box->seen);
    QCOMPARE(box->text, dialog.tr("Tips_AreYouSureToDestoryThisAccount"));
    if (sends) {
        QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kAccountPath));
    } else {
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(), 0);
    }
    QVERIFY(dialog.frame->isVisible());
    m_server->releaseStalled();
}

// Supplies main() with a QApplication. The include after it is needed because the class with
// Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestAccountDialogs)
#include "tst_accountdialogs.moc"
