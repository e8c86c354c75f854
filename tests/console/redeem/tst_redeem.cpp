/*
 * Drives the code-redeeming pages, their dialogs and the request and reply helpers against a
 * simulated lending service. Texts are entered and buttons clicked as a user would; the results
 * are then read from three sides: the page's sorted code lists and chips, the modal result dialog,
 * and the service's own data with its count of requests by action. The simulated service and the
 * application folder are built anew around each test, while the phone model, the user and the
 * settings are singletons shared by the process. Replies arrive asynchronously, so a test waits
 * for a visible effect before it checks what follows from it.
 */
#include "SimulatedLendingService.h"

#include "config/RodeConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/PageNavigator.h"
#include "redeem/RedeemCodeBox.h"
#include "redeem/RedeemCodeDialog.h"
#include "redeem/RedeemCodeItem.h"
#include "redeem/RedeemCodeLists.h"
#include "redeem/RedeemHistoryWidget.h"
#include "redeem/RedeemInputCodeDialog.h"
#include "redeem/RedeemRenewalWidget.h"
#include "redeem/RedeemRequests.h"
#include "redeem/RedeemResultDialog.h"
#include "redeem/RedeemSetmealItemWidget.h"
#include "redeem/RedeemSetmealWidget.h"
#include "shop/DeviceSelectionPanel.h"
#include "util/DisplayScale.h"
#include "web_api/RequestSigner.h"
#include "widgets/AppStyle.h"
#include "widgets/RodeLabel.h"

#include "BusSpy.h"
#include "ModalDialogWatch.h"
#include "TempAppFolder.h"
#include "TableTextStarts.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTranslator>
#include <QtTest>

namespace {
// Gives each chip as text, '#' and number, in the box's order, so one comparison covers order,
// codes and pairing. An unpaired or unusable code has the number -1, as in "RENSTD0003#-1".
QStringList labels(const QList<RedeemCodeItem *> &chips)
{
    QStringList out;
    for (const RedeemCodeItem *chip : chips)
        out << chip->text() + QLatin1Char('#') + QString::number(chip->index());
    return out;
}

// Builds an entry as a check's reply would give it for a code that can be redeemed; `module` is
// the package that classify() compares with the listed one.
RedeemCheckEntry usable(const QString &code, const QString &module)
{
    return {code, RedeemCheckEntry::Usable, module};
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each one, and for a data-driven test around each of its rows. A test may therefore spend
// codes or change phones on the service without the next one seeing it.
class TestRedeem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestVectors();
    void replyTypeRules();
    void renewalPairing_data();
    void renewalPairing();
    void inputLimit();
    void resultTableHeight();
    void newPhoneExchange();
    void lostExchangeIsCheckedAgainNotResent();
    void renewalCodeOnNewPhonePageSaysWhereItGoes();
    void renewalPageNumbersCodesAndPhonesAlike();
    void checkedCodesSayWhyOnEitherPage();
    void exchangeWithALentPhoneNamesIt();
    void resultPhonesKeepWithinTheirCells();
    void historyPages();
    void historyCellsKeepToTheirColumns();
    void historyTitlesStandOverTheirValues();
    void historyRefreshLooksLikeThePageButtons();
    void centreOpensOnFirstPage();

private:
    // Held by pointer so that init() can replace both between tests. Request counts, recorded
    // forms and spent codes belong to the service and start afresh with it.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<SimulatedLendingService> m_service;
};

// The expected texts in the tests are the English ones, so the translator has to be installed
// before a widget is built. The test object is its parent and keeps it alive for the whole run.
void TestRedeem::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    auto *english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
}

// The folder is made before the service and outlives it in cleanup(). Loading the model is not
// finished when loadModel() returns, hence the wait for the first phone of the first group; a page
// built sooner could find no phones to list.
void TestRedeem::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_service = std::make_unique<SimulatedLendingService>();
    QVERIFY(m_service->isReady());
    m_service->loadModel();
    QTRY_VERIFY(PhoneManager::getInstance()->findItem(
        m_service->data().groups().first().phones.first().value("guestuuid").toString()));
}

// Takes down in the reverse order of init(): the service goes while the folder still exists.
void TestRedeem::cleanup()
{
    m_service.reset();
    m_folder.reset();
}

// Checks the parameters the program sends, then the signature by two means: computed again here
// from the body, and judged by the simulator's router.
void TestRedeem::requestVectors()
{
    UserManager::getInstance()->username = QStringLiteral("demo");
    const QStringList history = RedeemRequests::historyParams(2);
    // Pages count from 0 and the position is a record offset: page 2 at 8 records a page starts at
    // 2 * 8 = 16.
    QVERIFY(history.contains("position=16"));
    QVERIFY(history.contains("pagesize=8"));
    QVERIFY(history.contains("action=activated_record"));
    // Codes are joined with '-' in the order given, not sorted: B, A, C stays "B-A-C".
    QVERIFY(RedeemRequests::checkParams("renew", {"B", "A", "C"}).contains("lisence=B-A-C"));

    // The body carries the compact array; the signature covers it with a
    // backslash before each quote.
    const QString secret = QStringLiteral("0123456789abcdef0123456789abcdef");
    // A fixed secret is passed in, so the expected signature can be worked out below from the
    // body's own fields.
    const QByteArray body = RedeemRequests::activateBody("buynew", {"NEWSTD0001", "NEWPRO0001"}, secret);
    const RequestParams form = SimulatorRouter::parseForm(body);
    QStringList texts;
    QString sign;
    // The signature is set apart because it is computed over the other fields. Those keep their
    // order from the body.
    for (const auto &pair : form) {
        if (pair.first == "sign")
            sign = pair.second;
        else
            texts << pair.first + "=" + pair.second;
    }
    QVERIFY(texts.contains(R"(lisence=["NEWSTD0001","NEWPRO0001"])"));
    // Only the copy that is signed gets the backslashes. The body itself has been seen to carry
    // the array without them.
    QStringList escaped = texts;
    escaped.replaceInStrings(R"(lisence=["NEWSTD0001","NEWPRO0001"])", R"(lisence=[\"NEWSTD0001\",\"NEWPRO0001\"])");
    QCOMPARE(sign, requestSignature(plainParameterText(escaped), secret));
    // The counter-check: were both forms to give the same signature, the comparison above would
    // prove nothing about the escaping.
    QVERIFY(sign != requestSignature(plainParameterText(texts), secret));

    // The simulator checks the same form: the program's body is taken, one
    // signed over the plain array is not.
    const QByteArray programBody = RedeemRequests::activateBody("buynew", {"NEWSTD0001"});
    SimulatorRequest request;
    request.path = "/v3/userlisence.php";
    request.form = SimulatorRouter::parseForm(programBody);
    // The router is called directly, with no HTTP in between, but works on the test service's own
    // data, so the exchange below really spends the code there.
    SimulatorRouter router(&m_service->data(), requestSignSecret());
    registerRedeemActions(&router);
    UserManager::getInstance()->usertoken = m_service->data().account().usertoken;
    request.form = SimulatorRouter::parseForm(RedeemRequests::activateBody("buynew", {"NEWSTD0001"}));
    QJsonObject reply = SimulatorTestData::replyOf(router.handle(request));
    // The default of -99 keeps a reply without a numeric "rc" from passing as success, since
    // toInt() alone would give 0.
    QCOMPARE(reply.value("rc").toInt(-99), 0);
    QCOMPARE(reply.value("data").toObject().value("success").toArray(), QJsonArray{"NEWSTD0001"});
    QStringList plain = UserManager::getInstance()->username.isEmpty() ? QStringList() : QStringList();
    for (const auto &pair : request.form) {
        if (pair.first != "sign")
            plain << pair.first + "=" + pair.second;
    }
    // The same fields as the accepted request, signed again without the escaping. Only the
    // signature differs, so the refusal can come from nothing else.
    request.form = SimulatorRouter::parseForm(signRequestParams(plain, requestSignSecret()));
    reply = SimulatorTestData::replyOf(router.handle(request));
    QCOMPARE(reply.value("rc").toInt(), SimulatorRouter::kSignatureInvalid);
}

// Pins how strictly replies are read: a field of the wrong JSON type counts as missing and does
// not spoil the fields or entries beside it.
void TestRedeem::replyTypeRules()
{
    // total only as a string; records read field by field.
    auto history = RedeemRequests::readHistory(QJsonDocument::fromJson(
        R"({"rc":0,"total":"17","data":[{"lisence":"A","guestuuid":"p1","subject":"renew","duration":5,"paid_time":"t"}]})").object());
    QCOMPARE(history.total, 17);
    // Page counts round up at 8 records a page: 17 records need 3 pages, 16 fit exactly in 2, and
    // an empty history has 0 pages, not 1.
    QCOMPARE(RedeemRequests::pageCount(history.total), 3);
    QCOMPARE(RedeemRequests::pageCount(16), 2);
    QCOMPARE(RedeemRequests::pageCount(0), 0);
    QCOMPARE(history.records.size(), 1);
    QCOMPARE(history.records.first().guestuuid, QStringLiteral("p1"));
    // The duration came as the number 5 and not as a string, so it reads as empty while the rest
    // of the record is kept.
    QVERIFY(history.records.first().duration.isEmpty());
    // The total is a number here, which reads as 0 although the same value as a string is accepted
    // above.
    QCOMPARE(RedeemRequests::readHistory(QJsonDocument::fromJson(R"({"total":17})").object()).total, 0);

    // invalid by presence, activated only as the string "1", empty codes dropped.
    const auto entries = RedeemRequests::readCheck(QJsonDocument::fromJson(R"([
        {"lisence":"A","invalid":false},
        {"lisence":"B","activated":1,"module":"std"},
        {"lisence":"C","activated":"1"},
        {"lisence":"","activated":"0"},
        {"activated":"0"},
        {"lisence":7},
        "junk"])").array());
    // Of the seven elements A, B and C remain. The empty code, the object without a code, the
    // numeric code and the bare string are dropped without an error.
    QCOMPARE(entries.size(), 3);
    // "invalid" is false here and the code is still invalid: the key's presence decides, not its
    // value.
    QCOMPARE(entries.at(0).kind, RedeemCheckEntry::Invalid);
    // The number 1 does not mark a code as activated, so B stays usable; C, with the string "1",
    // does not.
    QCOMPARE(entries.at(1).kind, RedeemCheckEntry::Usable);
    QCOMPARE(entries.at(1).module, QStringLiteral("std"));
    QCOMPARE(entries.at(2).kind, RedeemCheckEntry::Activated);

    const auto lists = RedeemRequests::readActivateResult(
        QJsonDocument::fromJson(R"({"success":["A",3,"B"],"invalid":"C","fail":["D"]})").object());
    // There is a list for each of the five outcomes even when the reply names fewer, so indexing
    // by outcome needs no check for size.
    QCOMPARE(lists.size(), 5);
    // An element that is no string becomes an empty one and keeps its place, so the list is as
    // long as the reply's array.
    QCOMPARE(lists.at(RedeemRequests::Success), (QStringList{"A", "", "B"}));
    QVERIFY(lists.at(RedeemRequests::NoStock).isEmpty());
    QCOMPARE(lists.at(RedeemRequests::Fail), QStringList{"D"});
    // "invalid" held a plain string instead of an array; it is not taken as a list of one.
    QVERIFY(lists.at(RedeemRequests::Invalid).isEmpty());
}

// Rows for renewalPairing(). "paired" and "unpaired" are the codes before, "selected" is the
// number of phones chosen, "matched" and "unmatched" are the codes expected after pair(selected).
void TestRedeem::renewalPairing_data()
{
    QTest::addColumn<QStringList>("paired");
    QTest::addColumn<QStringList>("unpaired");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("matched");
    QTest::addColumn<QStringList>("unmatched");

    // Codes are taken in the order entered: two phones take A and B, and C waits.
    QTest::newRow("three codes, two phones") << QStringList() << QStringList{"A", "B", "C"} << 2
                                             << QStringList{"A", "B"} << QStringList{"C"};
    QTest::newRow("one code, three phones") << QStringList() << QStringList{"A"} << 3 << QStringList{"A"}
                                            << QStringList();
    // Going from two phones to one releases B, the last paired. It returns to the front of the
    // waiting codes, before C, so selecting a phone again would pair B first.
    QTest::newRow("a deselection frees the last code first") << QStringList{"A", "B"} << QStringList{"C"} << 1
                                                             << QStringList{"A"} << QStringList{"B", "C"};
    QTest::newRow("a new phone takes the first unpaired code") << QStringList{"A"} << QStringList{"B", "C"} << 2
                                                               << QStringList{"A", "B"} << QStringList{"C"};
    // The second A neither takes a phone nor stays among the unpaired codes, though a third phone
    // is still free.
    QTest::newRow("a code entered twice is paired once") << QStringList() << QStringList{"A", "A", "B"} << 3
                                                         << QStringList{"A", "B"} << QStringList();
    QTest::newRow("no phone") << QStringList{"A"} << QStringList{"B"} << 0 << QStringList()
                              << QStringList{"A", "B"};
}

// The sorting checks after pair() run again for each row. They expect the same result whatever
// codes the row left behind, so classify() must replace the earlier lists and not add to them.
void TestRedeem::renewalPairing()
{
    QFETCH(QStringList, paired);
    QFETCH(QStringList, unpaired);
    QFETCH(int, selected);
    RedeemCodeLists::RenewalCodes codes;
    codes.matched = paired;
    codes.unmatched = unpaired;
    codes.pair(selected);
    QTEST(codes.matched, "matched");
    QTEST(codes.unmatched, "unmatched");

    // Only usable codes of the listed package can be paired.
    codes.classify({usable("A", "std"), usable("B", "pro"), {"C", RedeemCheckEntry::Activated, "std"}}, "std");
    // The listed package is "std": A fits it, B belongs to "pro" and C has been activated. Both
    // refused codes end up in the one list `invalid`, and why() tells them apart.
    QCOMPARE(codes.unmatched, QStringList{"A"});
    QCOMPARE(codes.invalid, (QStringList{"B", "C"}));
    // A greyed code says why.
    using RedeemCodeLists::Unusable;
    QCOMPARE(codes.why("A"), Unusable::No);
    QCOMPARE(codes.why("B"), Unusable::OtherPackage);
    QCOMPARE(codes.why("C"), Unusable::Used);
    // An empty package name stands for a page that lists no phone. Even the usable code A is then
    // refused, with a reason of its own, while D keeps the reason the service gave.
    codes.classify({usable("A", "std"), {"D", RedeemCheckEntry::Invalid, QString()}}, QString());
    QCOMPARE(codes.invalid, (QStringList{"A", "D"}));
    QCOMPARE(codes.why("A"), Unusable::NoPhoneListed);
    QCOMPARE(codes.why("D"), Unusable::NotValid);
    QVERIFY(!RedeemCodeLists::reasonText(Unusable::NotValid).isEmpty());
    QVERIFY(RedeemCodeLists::reasonText(Unusable::No).isEmpty());

    RedeemCodeLists::NewPhoneCodes newPhone;
    // New-phone codes are not compared with a listed package: E is usable without one being named.
    newPhone.add({usable("E", "std"), {"F", RedeemCheckEntry::Activated, "std"}, {"G", RedeemCheckEntry::Invalid, ""}});
    QCOMPARE(newPhone.why("E"), Unusable::No);
    QCOMPARE(newPhone.why("F"), Unusable::Used);
    QCOMPARE(newPhone.why("G"), Unusable::NotValid);
}

// Covers the line limit of the input dialog, both for text inserted at once and for a single
// character more, and the setting that raises the limit.
void TestRedeem::inputLimit()
{
    RedeemInputCodeDialog dialog(QString(), nullptr);
    QCOMPARE(dialog.maxCount(), 100);
    QVERIFY(!dialog.okButton()->isEnabled());
    QStringList lines;
    for (int i = 0; i < 101; ++i)
        lines << QStringLiteral("CODE%1").arg(i);
    // A paste over the limit is taken back whole.
    dialog.textEdit()->insertPlainText(lines.join('\n'));
    // 101 lines are one too many. None of them is kept, rather than the first 100.
    QCOMPARE(dialog.text(), QString());
    // Blank lines do not count, a line of spaces does.
    dialog.textEdit()->insertPlainText(lines.mid(0, 99).join('\n') + "\n\n   \n");
    // 99 codes, an empty line and a line of three spaces: the empty one is skipped, the spaces
    // count, which makes exactly 100.
    QCOMPARE(RedeemCodeLists::codeLines(dialog.text()).size(), 100);
    QCOMPARE(dialog.counter()->text(), QStringLiteral("100/100"));
    dialog.textEdit()->insertPlainText("X");
    QVERIFY(!dialog.text().endsWith("X"));
    // A full input is still a valid one: the button is disabled for an empty text, not at the
    // limit.
    QVERIFY(dialog.okButton()->isEnabled());

    QCOMPARE(RedeemInputCodeDialog::configuredMaxCount(), 100);
    RodeConfig::getInstance()->setRodeConfig("debug", "raiselimit", true);
    QCOMPARE(RedeemInputCodeDialog::configuredMaxCount(), 500);
    // The settings object is shared by the process, so the higher limit must be switched off again
    // or later dialogs would get 500.
    RodeConfig::getInstance()->setRodeConfig("debug", "raiselimit", false);
}

// The height grows with the rows only up to a cap: 6 rows give 218, while 7 and 40 rows both give
// 234, beyond which the table has to scroll.
void TestRedeem::resultTableHeight()
{
    QCOMPARE(RedeemResultDialog::tableDesignHeight(6), 218);
    QCOMPARE(RedeemResultDialog::tableDesignHeight(7), 234);
    QCOMPARE(RedeemResultDialog::tableDesignHeight(40), 234);
}

// Takes the new-phone page from pasted text through the check and the exchange to the result
// dialog, and compares the phone count on the service before and after.
void TestRedeem::newPhoneExchange()
{
    const int phonesBefore = m_service->data().phoneCount();
    RedeemSetmealWidget page(nullptr);
    // The text mixes line endings, repeats a code and ends in a line break. Four filled lines give
    // three chips, since NEWSTD0001 is counted once.
    page.enterCodes("NEWSTD0001\r\nUSEDSTD0001\nBOGUS1\nNEWSTD0001\n");
    QTRY_COMPARE(page.codeBox()->chips().size(), 3);
    QCOMPARE(page.codes().usable, QStringList{"NEWSTD0001"});
    QCOMPARE(page.codes().activated, QStringList{"USEDSTD0001"});
    QCOMPARE(page.codes().invalid, QStringList{"BOGUS1"});
    QCOMPARE(page.validTip()->text(), QStringLiteral("1 usable"));
    QCOMPARE(page.invalidTip()->text(), QStringLiteral("2 unusable"));
    QCOMPARE(page.codeBox()->chip("BOGUS1")->property("valid").toInt(), -1);
    // Three chips stand in three rows. The cut to a whole pixel is made per row and then
    // multiplied; cutting the total instead could differ at fractional scales.
    QCOMPARE(page.codeBox()->chipBox()->height(), 3 * int(scaledPixels(32) + 8 * gScale));

    // The spies and the dialog watch are set up before the click, as a signal emitted earlier than
    // the spy would be missed.
    QSignalSpy closed(&page, &RedeemSetmealWidget::sig_closeDialog);
    BusSpy refresh({"REFRESH_REMOTE_LIST"});
    QStringList outcomes;
    QString title;
    auto seen = whenModal([&](QWidget *widget) {
        auto *result = qobject_cast<RedeemResultDialog *>(widget);
        QVERIFY(result);
        // The page has already asked its dialog to close by the time the result is shown, so the
        // count is 1 while the result is open.
        QCOMPARE(closed.count(), 1);
        title = result->windowTitle();
        for (int row = 0; row < result->table()->rowCount(); ++row)
            outcomes << qobject_cast<QLabel *>(result->table()->cellWidget(row, 0))->text() + "="
                    + qobject_cast<QLabel *>(result->table()->cellWidget(row, 1))->text();
    });
    page.confirmButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(*seen, TestWaits::reply);
    // Only the usable code was exchanged. The used and the bogus one do not appear in the result
    // at all.
    QCOMPARE(outcomes, QStringList{"NEWSTD0001=Done"});
    QCOMPARE(title, QStringLiteral("Codes redeemed"));
    QCOMPARE(m_service->data().phoneCount(), phonesBefore + 1);
    // The new phone shows at once, not with the next periodic refresh.
    QCOMPARE(refresh.count("REFRESH_REMOTE_LIST"), 1);
    QVERIFY(page.confirmButton()->isEnabled());

    // Deleting a chip takes its code out of the text as well.
    page.codeBox()->chip("BOGUS1")->deleteButton()->click();
    QCOMPARE(page.codeBox()->chips().size(), 2);
    QVERIFY(!page.enteredText().contains("BOGUS1"));
}

// When an exchange gets no answer the page cannot know whether the code was spent. It asks for the
// code's state again and does not repeat the exchange.
void TestRedeem::lostExchangeIsCheckedAgainNotResent()
{
    RedeemSetmealWidget page(nullptr);
    page.enterCodes("NEWSTD0002");
    QTRY_COMPARE(page.codes().usable, QStringList{"NEWSTD0002"});
    // The exchange happens, its answer is lost.
    bool lostOnce = false;
    m_service->loseReplies([&lostOnce](const FakeHttpRequest &request) {
        // Returns true, and so drops the answer, for the first exchange alone. Checks and any
        // later exchange are answered, so a resend would show up in the count below.
        if (request.form.value("action") != "activate_guest" || lostOnce)
            return false;
        lostOnce = true;
        return true;
    });
    // Taken after the page's first check, so the one more expected below is the check that follows
    // the lost answer.
    const int checks = m_service->count("query_lisences_info");
    page.confirmButton()->click();
    // The button is disabled while the outcome is open, which keeps a second click from sending
    // the same code again.
    QVERIFY(!page.confirmButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("query_lisences_info"), checks + 1, TestWaits::reply);
    // The service did carry out the exchange, so the new check finds the code activated and moves
    // it out of the usable ones.
    QTRY_COMPARE(page.codes().activated, QStringList{"NEWSTD0002"});
    QCOMPARE(m_service->count("activate_guest"), 1);
    QVERIFY(page.codes().usable.isEmpty());
    QVERIFY(page.confirmButton()->isEnabled());
}

void TestRedeem::renewalCodeOnNewPhonePageSaysWhereItGoes()
{
    RedeemSetmealWidget page(nullptr);
    page.enterCodes("RENSTD0001\nBOGUS1\nNEWSTD0001");
    QTRY_COMPARE(page.codeBox()->chips().size(), 3);
    // The chips appear with the first check, but this reason needs the second one, which asks
    // about the refused codes as renewal codes. Hence a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(page.codeBox()->chip("RENSTD0001")->toolTip(),
                              QStringLiteral("a code for Renewals"), TestWaits::reply);
    // Only the codes this page refused were asked about again.
    QCOMPARE(m_service->count("query_lisences_info"), 2);
    QCOMPARE(page.codeBox()->chip("BOGUS1")->toolTip(), QStringLiteral("not a valid code"));
    // Knowing where the code belongs does not make it usable here: it still counts among the two
    // unusable ones.
    QCOMPARE(page.codeBox()->chip("RENSTD0001")->property("valid").toInt(), -1);
    QCOMPARE(page.codes().usable, QStringList{"NEWSTD0001"});
    QCOMPARE(page.invalidTip()->text(), QStringLiteral("2 unusable"));

    // Every reason a chip can give is read whole on the chip, beside a code of
    // the service's length, not only in its tool tip.
    page.show();
    RedeemCodeItem *chip = page.codeBox()->chip("RENSTD0001");
    using RedeemCodeLists::Unusable;
    for (Unusable why : {Unusable::Used, Unusable::NotValid, Unusable::OtherPackage, Unusable::NoPhoneListed,
                         Unusable::RenewalCode, Unusable::Expired, Unusable::NewPhoneCode}) {
        chip->setReason(RedeemCodeLists::reasonText(why));
        // The drawn text equals the full reason only if it was not shortened. The page is shown
        // first so that the chip has its real width.
        QCOMPARE(chip->shownReason(), chip->reason());
    }
}

// A code and the phone it will renew carry the same number. Selecting or releasing a phone numbers
// both sides again, and the exchange sends the pairs that result.
void TestRedeem::renewalPageNumbersCodesAndPhonesAlike()
{
    RedeemRenewalWidget page(nullptr);
    QVERIFY(!page.tiles().isEmpty());
    QVERIFY(page.tiles().first()->isChecked());
    DeviceSelectionPanel *panel = page.devicePanel();
    QCOMPARE(panel->displayGroups().first()->tag.toString(), QStringLiteral("std"));
    QList<ItemInfo *> listed;
    for (const GroupInfo *group : panel->displayGroups())
        listed << group->phones;
    QVERIFY(listed.size() >= 3);

    page.enterCodes("RENSTD0001\nRENSTD0002\nRENSTD0003\nRENPRO0001\nRENMAX0001");
    // No phone is selected yet, so the three "std" codes all wait. The other two belong to
    // packages the first tile does not list.
    QTRY_COMPARE(page.codes().unmatched.size(), 3);
    QCOMPARE(page.codes().invalid, (QStringList{"RENPRO0001", "RENMAX0001"}));

    // Two phones: the first two codes get 1 and 2, and so do the phones.
    panel->onSelectItem(listed.at(0));
    panel->onSelectItem(listed.at(1));
    QCOMPARE(page.codes().matched, (QStringList{"RENSTD0001", "RENSTD0002"}));
    QCOMPARE(labels(page.codeBox()->chips()),
             (QStringList{"RENSTD0001#1", "RENSTD0002#2", "RENSTD0003#-1", "RENPRO0001#-1", "RENMAX0001#-1"}));
    // The phones are read from the panel again, because a selection lists them anew and the badges
    // are on the new entries.
    QList<ItemInfo *> shown;
    for (const GroupInfo *group : panel->displayGroups())
        shown << group->phones;
    QCOMPARE(shown.at(0)->badgeNumber, 1);
    QCOMPARE(shown.at(1)->badgeNumber, 2);
    QCOMPARE(shown.at(2)->badgeNumber, -1);
    QCOMPARE(page.matchedTip()->text(), QStringLiteral("2 paired"));
    QCOMPARE(page.unmatchedTip()->text(), QStringLiteral("1 unpaired"));
    QCOMPARE(page.invalidTip()->text(), QStringLiteral("2 unusable"));

    // The phone numbered 1 let go: code 1 moves to the phone that was 2.
    const QString second = shown.at(1)->guestuuid;
    panel->onSelectItem(shown.at(0));
    // One phone is left, so the last paired code, RENSTD0002, is released, although it was the
    // first phone that was let go.
    QCOMPARE(page.codes().matched, QStringList{"RENSTD0001"});
    QCOMPARE(page.pairedUuids(), QStringList{second});

    // The end time is a string in the service's data and is compared as a number. It is read
    // before the click, as the exchange changes it.
    const qint64 before = m_service->phone(second).value("endtime").toString().toLongLong();
    auto seen = whenModal([](QWidget *widget) { QVERIFY(qobject_cast<RedeemResultDialog *>(widget)); });
    page.confirmButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(*seen, TestWaits::reply);
    // Each element of the sent array is the code, '-' and the phone's id, so the service learns
    // which phone the code is for.
    QCOMPARE(m_service->lastForm("activate_guest").value("lisence").toString(),
             QStringLiteral("[\"RENSTD0001-%1\"]").arg(second));
    QVERIFY(m_service->phone(second).value("endtime").toString().toLongLong() > before);
    QCOMPARE(page.codeToUuid().value("RENSTD0001"), second);
}

// A code refused on a page says why as the service does: a new-phone code
// on the renewal page says where it goes, an expired one that it expired.
// The log keeps one line per check, without the codes whole.
void TestRedeem::checkedCodesSayWhyOnEitherPage()
{
    RedeemRenewalWidget renewal(nullptr);
    // Announced before the codes are entered: Qt Test fails the test if the expected message never
    // comes. Codes are cut to their first characters in it, such as "NEWS***".
    QTest::ignoreMessage(QtWarningMsg, "redeem check (renew): 3 of 4 codes not usable: NEWS*** a new-phone code, "
                                       "EXPR*** expired, BOG*** not valid");
    renewal.enterCodes("NEWSTD0001\nEXPREN0001\nBOGUS1\nRENSTD0001");
    QTRY_COMPARE_WITH_TIMEOUT(renewal.codeBox()->chips().size(), 4, TestWaits::reply);
    // The chips are there after the first reply; this tool tip comes with the second, so it is
    // waited for separately.
    QTRY_COMPARE_WITH_TIMEOUT(renewal.codeBox()->chip("NEWSTD0001")->toolTip(), QStringLiteral("a code for New phones"),
                              TestWaits::reply);
    QCOMPARE(renewal.codeBox()->chip("EXPREN0001")->toolTip(), QStringLiteral("expired"));
    QCOMPARE(renewal.codeBox()->chip("BOGUS1")->toolTip(), QStringLiteral("not a valid code"));
    QCOMPARE(renewal.codes().unmatched, QStringList{"RENSTD0001"});
    // Only the codes no reason explained were asked about as new-phone codes.
    QCOMPARE(m_service->count("query_lisences_info"), 2);
    QCOMPARE(m_service->lastForm("query_lisences_info").value("subject").toString(), QStringLiteral("buynew"));
    // EXPREN0001 is left out, since "expired" already explains it. NEWSTD0001 and BOGUS1 are both
    // plainly invalid to the first check and are asked about together.
    QCOMPARE(m_service->lastForm("query_lisences_info").value("lisence").toString(), QStringLiteral("NEWSTD0001-BOGUS1"));
    // Another tile sorts the same check again, and keeps what the codes are.
    renewal.tiles().last()->click();
    QCOMPARE(renewal.codeBox()->chip("NEWSTD0001")->toolTip(), QStringLiteral("a code for New phones"));

    RedeemSetmealWidget newPhone(nullptr);
    QTest::ignoreMessage(QtWarningMsg, "redeem check (buynew): 1 of 2 codes not usable: EXPN*** expired");
    newPhone.enterCodes("EXPNEW0001\nNEWSTD0002");
    QTRY_COMPARE_WITH_TIMEOUT(newPhone.codeBox()->chips().size(), 2, TestWaits::reply);
    QCOMPARE(newPhone.codeBox()->chip("EXPNEW0001")->toolTip(), QStringLiteral("expired"));
    QCOMPARE(newPhone.codes().usable, QStringList{"NEWSTD0002"});
    // An expired code is this page's: no other page is asked about it.
    QCOMPARE(m_service->count("query_lisences_info"), 3);

    // The reply's ways of saying a code expired.
    const auto entries = RedeemRequests::readCheck(QJsonDocument::fromJson(R"([
        {"lisence":"A","invalid":1,"expired":"1"},
        {"lisence":"B","invalid":"Expired"},
        {"lisence":"C","expired":true},
        {"lisence":"D","invalid":1,"expired":"0"}])").array());
    QCOMPARE(entries.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(entries.at(i).kind, RedeemCheckEntry::Invalid);
        // A, B and C are expired by a string "1", by the word in "invalid" and by a boolean; C
        // even lacks "invalid". D says "0" and is merely invalid.
        QCOMPARE(entries.at(i).expired, i < 3);
    }
}

// Renewal codes paired with the account's own phone and with one another
// account lends it: the result does not call itself redeemed, opens on the
// codes, and names the lent phone and why its code was not used.
void TestRedeem::exchangeWithALentPhoneNamesIt()
{
    // The "std" phones are gathered from the model in its order: the first stays the account's
    // own, the second becomes the lent one.
    PhoneManager *model = PhoneManager::getInstance();
    QStringList stdPhones;
    for (const GroupInfo *group : model->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->module == "std")
                stdPhones << phone->guestuuid;
        }
    }
    QVERIFY(stdPhones.size() >= 2);
    ItemInfo *lent = model->findItem(stdPhones.at(1));
    // The mark is set in the service's data and in the local model: the service refuses the
    // renewal by its own copy, while the program has its copy without waiting for a refresh.
    QVERIFY(m_service->data().setPhoneField(lent->guestuuid, "auth", "3"));
    lent->auth = 3;
    RedeemRenewalWidget page(nullptr);
    DeviceSelectionPanel *panel = page.devicePanel();
    // A selection lists the phones anew: the copies are taken first.
    QList<ItemInfo *> chosen;
    for (const GroupInfo *group : panel->displayGroups()) {
        for (ItemInfo *phone : group->phones) {
            if (phone->guestuuid == stdPhones.at(0) || phone->guestuuid == stdPhones.at(1))
                chosen << phone;
        }
    }
    QCOMPARE(chosen.size(), 2);
    for (ItemInfo *phone : chosen)
        panel->onSelectItem(phone);
    // The phones are selected before a code exists. Pairing therefore has to happen when the
    // check's reply arrives, in the order of selection and entry.
    page.enterCodes("RENSTD0001\nRENSTD0002");
    QTRY_COMPARE_WITH_TIMEOUT(page.codes().matched.size(), 2, TestWaits::reply);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^redeem exchange \\(renew\\): 1 of 2 codes not used: "
                                                           "RENS\\*\\*\\* failed on %1, lent to this account by another$")
                                                .arg(QRegularExpression::escape(lent->nametag))));
    QString heading;
    bool expanded = false;
    QStringList outcomes;
    auto seen = whenModal([&](QWidget *widget) {
        auto *result = qobject_cast<RedeemResultDialog *>(widget);
        QVERIFY(result);
        heading = result->headingLabel()->text();
        expanded = result->isExpanded() && result->table()->isVisible();
        for (int row = 0; row < result->table()->rowCount(); ++row) {
            auto *outcome = qobject_cast<QLabel *>(result->table()->cellWidget(row, 1));
            // Phone names are free text. As plain text, a name that contains markup is shown as
            // written and not rendered by the label.
            QCOMPARE(outcome->textFormat(), Qt::PlainText);
            outcomes << outcome->text();
        }
    });
    page.confirmButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(*seen, TestWaits::reply);
    QCOMPARE(heading, QStringLiteral("Some codes were not used"));
    QVERIFY(expanded);
    const ItemInfo *own = model->findItem(stdPhones.at(0));
    QCOMPARE(outcomes, (QStringList{QStringLiteral("%1 (%2)").arg(own->nametag, own->guestuuid),
                                    QStringLiteral("%1 (%2)\nLent to this account by another account: only its owner "
                                                   "can renew it")
                                        .arg(lent->nametag, lent->guestuuid)}));

    // Every code used: "Redeemed"; none: not.
    const QList<QStringList> none{{}, {}, {"A"}, {}, {}};
    // The first of the five lists holds the codes that were used, the third those that failed. The
    // heading depends on which lists have codes in them.
    QCOMPARE(RedeemCodeLists::exchangeHeading({{"A"}, {}, {}, {}, {}}), QStringLiteral("Redeemed"));
    QCOMPARE(RedeemCodeLists::exchangeHeading(none), QStringLiteral("No code was used"));
}

// Each phone reads "name (id)"; one too long for its cell is shortened by
// whole characters to end in "…" inside it, whole in its tool tip, and a
// failed code's reason still follows it.
void TestRedeem::resultPhonesKeepWithinTheirCells()
{
    const QString longId = QStringLiteral("5eed00664c2a9e7b00000000");
    const QString longName = QStringLiteral("Friend phone 2 with a name that no cell holds");
    QJsonArray phones;
    phones << QJsonObject{{"guestuuid", "s9500000"}, {"nametag", "Friend's phone 1"}, {"ip", "127.0.0.1"}, {"port", "1"}}
           << QJsonObject{{"guestuuid", longId}, {"nametag", longName}, {"ip", "127.0.0.1"}, {"port", "2"}};
    const QJsonArray groups{QJsonObject{{"groupid", "1"}, {"groupname", "G"}, {"isdefault", "1"}, {"list", phones}}};
    // Replaces the phones loaded by init() with two known ones, a short name and one too long for
    // its cell, and waits until the model has them.
    PhoneManager::getInstance()->reloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    QTRY_VERIFY(PhoneManager::getInstance()->findItem(longId));
    // RENEW2 and RENEW3 lead to the same long-named phone, one as a success and one as a failure,
    // so the shortening is seen with and without a reason below it.
    const QMap<QString, QString> codePhones{{"RENEW1", "s9500000"}, {"RENEW2", longId}, {"RENEW3", longId}};

    RedeemResultDialog dialog(codePhones, {{"RENEW1", "RENEW2"}, {}, {"RENEW3"}, {}, {}}, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.isExpanded());
    QTableWidget *table = dialog.table();
    QCOMPARE(table->rowCount(), 3);
    QStringList firstLines;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto *outcome = qobject_cast<QLabel *>(table->cellWidget(row, 1));
        QVERIFY(outcome);
        const QString first = outcome->text().section(QLatin1Char('\n'), 0, 0);
        firstLines << first;
        // Measured with the label's own font against the room inside its margins. The next check
        // then makes sure the label itself ends within the visible table.
        QVERIFY2(outcome->fontMetrics().horizontalAdvance(first) <= outcome->contentsRect().width(), qPrintable(first));
        QVERIFY(outcome->geometry().right() < table->viewport()->width());
    }
    QCOMPARE(firstLines.at(0), QStringLiteral("Friend's phone 1 (s9500000)"));
    for (int row : {1, 2}) {
        QVERIFY2(firstLines.at(row).endsWith(QChar(0x2026)), qPrintable(firstLines.at(row)));
        // With the "…" taken off, the rest must be a beginning of the name: the cut falls within
        // the name and the id is gone altogether.
        QVERIFY(longName.startsWith(firstLines.at(row).chopped(1)));
    }
    auto *failed = qobject_cast<QLabel *>(table->cellWidget(2, 1));
    // The reason stands on a line of its own, so shortening the phone's line cannot cut it.
    QCOMPARE(failed->text().section(QLatin1Char('\n'), 1), QStringLiteral("Failed"));
    QCOMPARE(failed->toolTip().section(QLatin1Char('\n'), 0, 0), QStringLiteral("%1 (%2)").arg(longName, longId));
}

void TestRedeem::historyPages()
{
    RedeemHistoryWidget page(nullptr);
    page.resize(700, 480);
    page.show();
    // The simulated history has 20 records: two pages of 8 and a last one of 4, which makes 3
    // pages.
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 8, TestWaits::reply);
    QCOMPARE(m_service->lastForm("activated_record").value("position").toString(), QStringLiteral("0"));
    QCOMPARE(page.pageNavigator()->pageCount(), 3);
    QVERIFY(page.busyOverlay()->isHidden());
    // The signal is emitted as the navigator would on a click. Its page number counts from 0, so 2
    // is the last page and asks for position 16.
    emit page.pageNavigator()->selectPage(2);
    QTRY_COMPARE_WITH_TIMEOUT(page.table()->rowCount(), 4, TestWaits::reply);
    QCOMPARE(m_service->lastForm("activated_record").value("position").toString(), QStringLiteral("16"));
    QCOMPARE(page.stack()->currentWidget(), static_cast<QWidget *>(page.table()));
}

void TestRedeem::historyCellsKeepToTheirColumns()
{
    const QString longId = QStringLiteral("a-phone-id-far-wider-than-its-column-0001");
    QVariantList records;
    for (const char *subject : {"buynew", "renew", "upgrade"})
        records << QVariantMap{{"lisence", "CODE-" + QString::fromLatin1(subject)}, {"guestuuid", longId},
                               {"subject", subject}, {"duration", "30 days"}, {"paid_time", "2026-12-01 10:00:00"}};
    // A fixed reply takes the place of the simulated history, with an id wider than its column.
    // The total is a string, as a number would be read as 0.
    m_service->server.setReply(QStringLiteral("/v3/userlisence.php"),
                               FakeHttpReply::json({{"rc", 0}, {"total", "3"}, {"data", records}}));
    RedeemCodeDialog centre(nullptr);
    centre.show();
    centre.historyButton()->click();
    QTableWidget *table = centre.historyPage()->table();
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, TestWaits::reply);
    // Lays the cells out now; their positions and widths are read right after and could otherwise
    // still be from before the rows came.
    table->doItemsLayout();

    QStringList uses;
    for (int row = 0; row < table->rowCount(); ++row) {
        uses << qobject_cast<QLabel *>(table->cellWidget(row, 3))->text();
        // The phone's id keeps to its column, whole in its tool tip.
        auto *phone = qobject_cast<QLabel *>(table->cellWidget(row, 2));
        QVERIFY(phone->geometry().right() < table->columnViewportPosition(3));
        QVERIFY(phone->fontMetrics().horizontalAdvance(phone->text()) <= table->columnWidth(2));
        QCOMPARE(phone->toolTip(), longId);
    }
    // A subject without a wording of its own, here "upgrade", is shown as it came rather than left
    // blank.
    QCOMPARE(uses, (QStringList{"New phone", "Renewal", "upgrade"}));
}

// Each title begins where the values under it begin, as both are drawn.
void TestRedeem::historyTitlesStandOverTheirValues()
{
    // The application's style sheet affects paddings and thus where texts begin. The guard clears
    // it on leaving, also when a check fails and returns early, so other tests run unstyled.
    QVERIFY(loadStyle());
    auto restoreStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    RedeemHistoryWidget page(nullptr);
    page.resize(800, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableWidget *table = page.table();
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 8, TestWaits::reply);
    QHeaderView *header = table->horizontalHeader();
    for (int column = 2; column <= 5; ++column) {
        const int title = TableTextStarts::title(header, column);
        const int value = TableTextStarts::value(table, 0, column);
        // A negative position would mean no text start was found; without this check two of them
        // could pass as aligned.
        QVERIFY2(title >= 0 && value >= 0, qPrintable(QString::number(column)));
        // Two glyphs' own bearings may differ by a pixel or two.
        QVERIFY2(qAbs(title - value) <= 2,
                 qPrintable(QStringLiteral("column %1: title at %2, value at %3").arg(column).arg(title).arg(value)));
    }
}

void TestRedeem::historyRefreshLooksLikeThePageButtons()
{
    QVERIFY(loadStyle());
    auto restoreStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    RedeemHistoryWidget page(nullptr);
    page.resize(800, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *refresh = page.findChild<QPushButton *>("purchasehistory_refresh");
    auto *previous = page.findChild<QPushButton *>("navigator_prev");
    QVERIFY(refresh && previous);
    // Its frame and its ground, as the page's arrows have them.
    const QImage shot = page.grab().toImage();
    // Reads the button's colour at half its height from a single picture of the page, with the
    // point mapped into the page's coordinates. At x = 0 that is the frame, at x = 3 the ground
    // inside it.
    const auto at = [&page, &shot](QPushButton *button, int x) {
        return shot.pixelColor(button->mapTo(&page, QPoint(x, button->height() / 2)));
    };
    QCOMPARE(at(refresh, 0), at(previous, 0));
    QCOMPARE(at(refresh, 3), at(previous, 3));
}

void TestRedeem::centreOpensOnFirstPage()
{
    RedeemCodeDialog centre(nullptr);
    QVERIFY(centre.setmealButton()->isChecked());
    QCOMPARE(centre.stack()->currentWidget(), static_cast<QWidget *>(centre.setmealPage()));
    centre.historyButton()->click();
    QCOMPARE(centre.stack()->currentWidget(), static_cast<QWidget *>(centre.historyPage()));
    // A successful exchange on a page closes the centre.
    centre.show();
    // The dialog was shown before the signal is emitted, so being hidden afterwards proves that
    // the signal closed it. Its result is then Accepted, which a caller can tell from a plain
    // dismissal.
    emit centre.renewalPage()->sig_closeDialog();
    QVERIFY(centre.isHidden());
    QCOMPARE(centre.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestRedeem)
#include "tst_redeem.moc"
