/*
 * Drives the two dialogs in which phones are chosen from lists, one for cloning and one for
 * destroying expired phones. init() signs in against a local fake server and loads a small fixed
 * set of packages and phones into the shared PhoneManager, from which the dialogs take their rows.
 * Tests then click rows as a user would and compare compact state strings. Tests that send a clone
 * also start ModifyGuestService, prepare the server's reply and message box answers first, and
 * watch the bus for the refresh that follows. cleanup() stops the service before the server it
 * talks to goes away.
 */
#include "batch_dialogs/BatchCloneDialog.h"
#include "batch_dialogs/BatchDestoryDialog.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "shell/ServiceResultCodes.h"
#include "shop/FeatureDetailDialog.h"
#include "web_api/ModifyGuestService.h"

#include "BusSpy.h"
#include "ConsoleSignIn.h"
#include "DrawnButtonText.h"
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QKeySequence>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
const QString kPath = QStringLiteral("/v3/userguest.php");

// A name with a shortcut mark and quotes, which the rows show as written.
const QString kMarkedName = QStringLiteral("Bro #1 & \"x\"");

// Builds one phone as the server would send it. The status travels as text, and without a name the
// phone is called "name " plus its uuid, which the tests later expect.
QJsonObject phone(const QString &uuid, const QString &module, int status, const QString &name = QString())
{
    return QJsonObject { { "guestuuid", uuid }, { "nametag", name.isEmpty() ? "name " + uuid : name },
                         { "module", module },  { "ip", "127.0.0.1" },
                         { "port", "1" },       { "status", QString::number(status) } };
}

QJsonObject group(const QString &id, bool isdefault, const QJsonArray &phones)
{
    return QJsonObject {
        { "groupid", id }, { "groupname", "g" + id }, { "isdefault", isdefault ? "1" : "0" }, { "list", phones }
    };
}

// Reads the uuid kept in each row's user data, which gives the list's own order without relying on
// the shown names.
QStringList rowUuids(const QListWidget *list)
{
    QStringList uuids;
    for (int row = 0; row < list->count(); ++row)
        uuids << list->item(row)->data(Qt::UserRole).toString();
    return uuids;
}

// The button is the widget laid over the row. The cast also accepts radio buttons and check boxes,
// so one helper serves both kinds of list.
QAbstractButton *rowButton(const QListWidget *list, int row)
{
    return qobject_cast<QAbstractButton *>(list->itemWidget(list->item(row)));
}

// "+" checked, "-" unchecked and enabled, "x" disabled (and unchecked), one per row.
QString rowStates(const QListWidget *list)
{
    QString states;
    for (int row = 0; row < list->count(); ++row) {
        const QAbstractButton *button = rowButton(list, row);
        // A disabled row that is still checked shows as "!". No expected string contains it, so
        // such a row fails the comparison.
        if (!button->isEnabled())
            states += button->isChecked() ? QLatin1Char('!') : QLatin1Char('x');
        else
            states += button->isChecked() ? QLatin1Char('+') : QLatin1Char('-');
    }
    return states;
}

// A click where the user clicks: on the row, which lets it through to the list.
void clickRow(QListWidget *list, int row)
{
    const QPoint at = list->visualItemRect(list->item(row)).center();
    // The widget under the point must let the mouse through, or a real click would not reach the
    // list. The event is sent straight to the viewport, so without this check that difference
    // would go unnoticed.
    QWidget *hit = list->viewport()->childAt(at);
    QVERIFY(hit == nullptr || hit->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The select-all box is covered by its button: a click anywhere on it reaches the button.
void clickSelectAll(QCheckBox *box, QPushButton *cover)
{
    // Checks the centre and two opposite corners, so a cover smaller than the box, for instance
    // one lying over its text alone, is noticed.
    for (const QPoint &at : { box->rect().center(), QPoint(2, 2), QPoint(box->width() - 3, box->height() - 3) })
        QCOMPARE(box->childAt(at), static_cast<QWidget *>(cover));
    QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, cover->rect().center());
}
} // namespace

class TestPhoneChoiceDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cloneOffersPhonesInNormalOperation();
    void sourceDecidesWhichDestinationsFit();
    void cloneSelectAllThroughItsCover();
    void cloneAsksBeforeSending();
    void cloneReply_data();
    void cloneReply();
    void replyAfterCloseReachesOnlyTheBus();
    void tipsWindowIsMadeOnce();

    void destroyOffersExpiredPhones();
    void destroySelectionEnablesOk();
    void destroyWithoutExpiredPhones();

private:
    void startService();
    void loadPhones(const QStringList &absent = QStringList());
    // init() makes a fresh folder and server for each test or data row, and cleanup() drops them,
    // so requests counted in one cannot show up in another.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    // Turns null once the service has been destroyed, which is what cleanup() waits for. It stays
    // null in tests that do not call startService().
    QPointer<ModifyGuestService> m_service;
};

void TestPhoneChoiceDialogs::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPhoneChoiceDialogs::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    signInAlice(*m_server);
    // The packages come before the phones. std may be upgraded to pro, while pro and lite have no
    // upgrade entries, and the three types differ, so std onto pro is the one fit across modules.
    PhoneManager::getInstance()->onReloadPackage(
        R"([{"module":"std","package_type":"standard","allow_upgrade":["pro-1"]},)"
        R"({"module":"pro","package_type":"pro"},{"module":"lite","package_type":"lite"}])");
    loadPhones();
    // Makes sure the storage phone really exists; otherwise its absence from the dialogs would
    // prove nothing.
    QVERIFY(PhoneManager::getInstance()->storagePhone);
}

// Normal: a1 std, a2 pro, a4 lite, b1 std. Expired: a3, b3. Maintenance b2,
// cloning b4. The storage phone s1 is in no group.
void TestPhoneChoiceDialogs::loadPhones(const QStringList &absent)
{
    // Leaves out the phones named in "absent", so a test can load the model again as if they were
    // gone. The storage phone is added without this filter.
    auto phones = [&absent](const QList<QJsonObject> &all) {
        QJsonArray kept;
        for (const QJsonObject &one : all) {
            if (!absent.contains(one.value("guestuuid").toString()))
                kept.append(one);
        }
        return kept;
    };
    const QJsonArray groups {
        group("1", true,
              phones({ phone("a1", "std", 0), phone("a2", "pro", 0), phone("a3", "std", 3),
                      phone("a4", "lite", 0, kMarkedName) })),
        group("2", false,
              phones({ phone("b1", "std", 0), phone("b2", "pro", 1), phone("b3", "lite", 3, kMarkedName),
                       phone("b4", "std", 4) })),
        group("-1", false, { phone("s1", "std", 0) }),
    };
    // Passes the groups as JSON text, so the phones enter the model by parsing, like a reply from
    // the server.
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), false);
}

void TestPhoneChoiceDialogs::cleanup()
{
    if (m_service) {
        // The order matters: the service is stopped and its destruction awaited while the server
        // still exists, then the model is cleared and deferred deletes are sent, and the server
        // and folder go last.
        m_service->stopService();
        QTRY_VERIFY_WITH_TIMEOUT(!m_service, TestWaits::reply);
    }
    PhoneManager::getInstance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    m_folder.reset();
}

// Called just by the tests that send a request; the others need the model alone.
void TestPhoneChoiceDialogs::startService()
{
    m_service = ModifyGuestService::getInstance();
    m_service->startService();
}

void TestPhoneChoiceDialogs::cloneOffersPhonesInNormalOperation()
{
    BatchCloneDialog dialog(nullptr);
    // Phones with status 0, in group order. s1 has status 0 too but is not offered.
    const QStringList offered { "a1", "a2", "a4", "b1" };
    QCOMPARE(rowUuids(dialog.sourceList()), offered);
    QCOMPARE(rowUuids(dialog.destinationList()), offered);
    for (int row = 0; row < offered.size(); ++row) {
        // Radio buttons for the source, since there is one, and check boxes for the destinations,
        // since there may be several.
        QVERIFY(qobject_cast<QRadioButton *>(rowButton(dialog.sourceList(), row)));
        QVERIFY(qobject_cast<QCheckBox *>(rowButton(dialog.destinationList(), row)));
        const QString name = offered.at(row) == "a4" ? kMarkedName : "name " + offered.at(row);
        for (const QListWidget *list : { dialog.sourceList(), dialog.destinationList() }) {
            const QString text = rowButton(list, row)->text();
            // A button treats a single "&" as the mark of a shortcut and does not draw it. So the
            // text as drawn must equal the name, and the raw text must not define a shortcut.
            QCOMPARE(drawnButtonText(text), name);
            QVERIFY2(QKeySequence::mnemonic(text).isEmpty(), qPrintable(text));
        }
        QVERIFY(!rowButton(dialog.sourceList(), row)->isChecked());
    }
    QCOMPARE(rowStates(dialog.destinationList()), QStringLiteral("----"));
    QCOMPARE(dialog.selectAllBox()->checkState(), Qt::Unchecked);
}

void TestPhoneChoiceDialogs::sourceDecidesWhichDestinationsFit()
{
    BatchCloneDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *sources = dialog.sourceList();
    QListWidget *destinations = dialog.destinationList();

    // a1 (std, may be upgraded to pro): not onto itself, onto pro and std, not onto lite.
    clickRow(sources, 0);
    // Rows are a1, a2, a4, b1, so "x-x-" reads: a1 is the source itself, a2 fits through "pro-1",
    // a4 is lite, and b1 has the same type.
    QVERIFY(rowButton(sources, 0)->isChecked());
    QCOMPARE(rowStates(destinations), QStringLiteral("x-x-"));
    clickRow(destinations, 1);
    clickRow(destinations, 3);
    clickRow(destinations, 2); // disabled: nothing happens
    QCOMPARE(rowStates(destinations), QStringLiteral("x+x+"));
    // Disabled rows do not count: both enabled destinations are checked, so the box is fully
    // checked.
    QCOMPARE(dialog.selectAllBox()->checkState(), Qt::Checked);

    // b1 (std too): b1 leaves the destinations, a2 still fits and stays checked.
    clickRow(sources, 3);
    QVERIFY(!rowButton(sources, 0)->isChecked());
    QCOMPARE(rowStates(destinations), QStringLiteral("-+xx"));
    // a1 has become a destination again but is unchecked, while a2 stayed checked, hence the
    // partial state.
    QCOMPARE(dialog.selectAllBox()->checkState(), Qt::PartiallyChecked);

    // a4 (lite) fits nothing here.
    clickRow(sources, 2);
    // Rows that stop fitting lose their check as well: a2 shows as "x", not "!".
    QCOMPARE(rowStates(destinations), QStringLiteral("xxxx"));
    QCOMPARE(dialog.selectAllBox()->checkState(), Qt::Unchecked);

    // The live model decides: a destination that left it no longer fits.
    loadPhones({ "b1" });
    clickRow(sources, 0);
    // The lists keep their rows from opening time, so b1 still has one but is disabled. a2 fits
    // again but comes back unchecked, as its check was lost under a4.
    QCOMPARE(rowStates(destinations), QStringLiteral("x-xx"));
    // A source that left the model fits nothing.
    clickRow(sources, 3);
    QCOMPARE(rowStates(destinations), QStringLiteral("xxxx"));
}

void TestPhoneChoiceDialogs::cloneSelectAllThroughItsCover()
{
    BatchCloneDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCheckBox *box = dialog.selectAllBox();
    // The cover takes the clicks in place of the box, so the state after a click is decided by the
    // dialog and a user cannot cycle into the partial state.
    QPushButton *cover = dialog.selectAllButton();
    QListWidget *destinations = dialog.destinationList();

    // No source yet: every destination counts.
    clickSelectAll(box, cover);
    QCOMPARE(rowStates(destinations), QStringLiteral("++++"));
    QCOMPARE(box->checkState(), Qt::Checked);
    clickSelectAll(box, cover);
    QCOMPARE(rowStates(destinations), QStringLiteral("----"));
    QCOMPARE(box->checkState(), Qt::Unchecked);

    // Some enabled ones unchecked: a click checks every enabled one; the next unchecks them.
    clickRow(dialog.sourceList(), 0);
    // With a1 as source, a2 and b1 are enabled and just b1 is checked, which is the partial state
    // this part starts from.
    clickRow(destinations, 3);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    clickSelectAll(box, cover);
    QCOMPARE(rowStates(destinations), QStringLiteral("x+x+"));
    QCOMPARE(box->checkState(), Qt::Checked);
    clickSelectAll(box, cover);
    QCOMPARE(rowStates(destinations), QStringLiteral("x-x-"));
    QCOMPARE(box->checkState(), Qt::Unchecked);

    // Nothing enabled: nothing to check.
    clickRow(dialog.sourceList(), 2);
    clickSelectAll(box, cover);
    QCOMPARE(rowStates(destinations), QStringLiteral("xxxx"));
    // With no enabled destination the box must not read as "all checked".
    QCOMPARE(box->checkState(), Qt::Unchecked);
}

void TestPhoneChoiceDialogs::cloneAsksBeforeSending()
{
    startService();
    m_server->setReply(kPath, FakeHttpReply::json({ { "rc", 0 } }));
    BatchCloneDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    {
        // Two answers for two notices: first no source is chosen, then a source but no
        // destination. The texts are compared as keys, since this test installs no translator.
        MessageBoxAnswerer notices({ MessageBoxAnswerer::press("Btn_OK"), MessageBoxAnswerer::press("Btn_OK") });
        dialog.cloneButton()->click();
        clickRow(dialog.sourceList(), 0);
        dialog.cloneButton()->click();
        QCOMPARE(notices.answered(), 2);
        QVERIFY(notices.texts(0).contains("Tips_PleaseSelectSrcDevice"));
        QVERIFY(notices.texts(1).contains("Tips_PleaseSelectDestDevice"));
    }
    // Checked in another order than the list's: the request follows the list.
    clickRow(dialog.destinationList(), 3);
    clickRow(dialog.destinationList(), 1);
    {
        MessageBoxAnswerer cancel({ MessageBoxAnswerer::press("Btn_Cancel") });
        dialog.cloneButton()->click();
        QVERIFY(cancel.texts(0).contains("Tips_AreYouSureToCloneTheDevice"));
    }
    // Gives a request sent by mistake time to reach the server; counting at once could miss it.
    QTest::qWait(100);
    QCOMPARE(m_server->requestCount(kPath), 0);
    // Cancelling the question leaves the dialog open with its choice, so the next click can ask
    // again.
    QVERIFY(dialog.isVisible());

    MessageBoxAnswerer ok({ MessageBoxAnswerer::press("Btn_OK") });
    dialog.cloneButton()->click();
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kPath));
    const FakeHttpRequest request = m_server->lastRequest(kPath);
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("clone"));
    // The destinations are joined by "-" in list order: b1 was checked first, yet a2 comes first.
    QCOMPARE(request.form.value("guestuuid").toString(), QStringLiteral("a2-b1"));
    QCOMPARE(request.form.value("guestfrom").toString(), QStringLiteral("a1"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), TestWaits::reply);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Each row gives the server's reply, the message the user must see and the warning expected in the
// log. An empty message means that no box follows the confirmation.
void TestPhoneChoiceDialogs::cloneReply_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    // A phone of the clone another account lends to this one.
    QTest::addColumn<QString>("lent");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("success") << FakeHttpReply::json({ { "rc", 0 } }) << QString() << QString() << QString();
    // A refusal with no lent phone involved falls back to the text that belongs to the code.
    QTest::newRow("service error") << FakeHttpReply::json({ { "rc", -21 } }) << QString() << errorCodeText(-21)
                                   << "clone refused (rc -21)";
    // Whatever code the service gives, the phone is named and why (in English).
    const QString lentText = QStringLiteral("The phones were not cloned: name %1 is lent to this account by another "
                                            "account, and only its owner can clone it or clone onto it.");
    // The two lent rows use different codes, -40 and -1, and put the lent phone at either end of
    // the clone, yet expect the same sentence with the phone's own name.
    QTest::newRow("onto a lent phone") << FakeHttpReply::json({ { "rc", -40 } }) << "b1" << lentText.arg("b1")
                                       << "clone refused (rc -40): lent to this account by another: name b1";
    QTest::newRow("from a lent phone") << FakeHttpReply::json({ { "rc", -1 } }) << "a1" << lentText.arg("a1")
                                       << "clone refused (rc -1): lent to this account by another: name a1";
    QTest::newRow("empty body") << FakeHttpReply::empty() << QString() << "Parse error" << "clone answer unreadable";
    // A failed request is treated like an unreadable answer, as are broken JSON, a missing rc and
    // a body that is not an object.
    QTest::newRow("failed request") << FakeHttpReply::empty(500) << QString() << "Parse error"
                                    << "clone answer unreadable";
    QTest::newRow("broken JSON") << FakeHttpReply::rawJson("{\"rc\":") << QString() << "Parse error"
                                 << "clone answer unreadable";
    QTest::newRow("no rc") << FakeHttpReply::json({ { "data", 1 } }) << QString() << "Parse error"
                           << "clone answer unreadable";
    // The rc must be a JSON number: "0" as text is not taken for success.
    QTest::newRow("rc as text") << FakeHttpReply::rawJson(R"({"rc":"0"})") << QString() << "Parse error"
                                << "clone answer unreadable";
    QTest::newRow("not an object") << FakeHttpReply::rawJson("[0]") << QString() << "Parse error"
                                   << "clone answer unreadable";
}

void TestPhoneChoiceDialogs::cloneReply()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(QString, lent);
    QFETCH(QString, message);
    QFETCH(QString, logLine);
    startService();
    m_server->setReply(kPath, reply);
    QTranslator english;
    if (!lent.isEmpty()) {
        // Marks the phone as lent directly in the model, before the dialog is opened.
        PhoneManager::getInstance()->findItem(lent)->auth = 3;
        QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
        QCoreApplication::installTranslator(&english);
    }
    // The translator is local to this function, so it has to be removed on each way out, including
    // a failed check. The guard is declared after it and therefore runs before it is destroyed.
    auto untranslate = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    // Must be announced before the reply arrives. It silences the expected warning and also fails
    // the test if that warning does not come.
    if (!logLine.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(logLine));
    BusSpy bus({ "REFRESH_REMOTE_LIST" });
    BatchCloneDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // a1 is cloned onto b1, the two phones the lent rows name.
    clickRow(dialog.sourceList(), 0);
    clickRow(dialog.destinationList(), 3);

    // The button as it reads, in English too.
    const QString ok = QCoreApplication::translate("BatchCloneDialog", "Btn_OK");
    // The first answer confirms the clone; the second is there for the error message and stays
    // unused on success.
    MessageBoxAnswerer answers({ MessageBoxAnswerer::press(ok), MessageBoxAnswerer::press(ok) });
    dialog.cloneButton()->click();
    // One refresh is posted whatever the reply was, so the phone list is loaded again after a
    // refusal too. It must be posted from the dialog's own thread.
    QTRY_COMPARE_WITH_TIMEOUT(bus.count("REFRESH_REMOTE_LIST"), 1, TestWaits::reply);
    QCOMPARE(bus.posts().at(0).thread, dialog.thread());
    QTRY_VERIFY(!dialog.isVisible());
    // A refused clone closes the dialog as accepted too; the message box alone tells the user of
    // the failure.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    if (message.isEmpty()) {
        // Leaves time for a second box that should not come, then checks that the confirmation was
        // the only one answered.
        QTest::qWait(100);
        QCOMPARE(answers.answered(), 1);
    } else {
        QTRY_COMPARE(answers.answered(), 2);
        QVERIFY2(answers.texts(1).contains(message), qPrintable(answers.texts(1).join('|')));
    }
}

void TestPhoneChoiceDialogs::replyAfterCloseReachesOnlyTheBus()
{
    startService();
    // The server holds its reply back until releaseStalled(), which leaves time to destroy the
    // dialog while the request is still open.
    m_server->setReply(kPath, FakeHttpReply::stalled());
    BusSpy bus({ "REFRESH_REMOTE_LIST" });
    // On the heap, so the test can destroy it at a chosen moment instead of at the end of the
    // scope.
    auto dialog = std::make_unique<BatchCloneDialog>(nullptr);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    clickRow(dialog->sourceList(), 0);
    clickRow(dialog->destinationList(), 1);
    {
        MessageBoxAnswerer ok({ MessageBoxAnswerer::press("Btn_OK") });
        dialog->cloneButton()->click();
    }
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kPath));
    // Closed and then destroyed: whatever handles the late reply can no longer rely on the dialog.
    dialog->reject();
    dialog.reset();

    m_server->releaseStalled();
    QTRY_COMPARE_WITH_TIMEOUT(bus.count("REFRESH_REMOTE_LIST"), 1, TestWaits::reply);
    QTest::qWait(100);
    // No message box may open for a dialog that is gone, while the refresh on the bus still comes
    // exactly once.
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(nullptr));
}

void TestPhoneChoiceDialogs::tipsWindowIsMadeOnce()
{
    BatchCloneDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The tips window is made on first use, so there is none until the link has been activated.
    QVERIFY(!dialog.tipsWindow());
    QVERIFY(dialog.tipLabel()->text().contains(QLatin1String("Lb_SelectCloneTip")));
    // Emits the label's signal directly, which avoids having to find the link's place inside the
    // drawn text.
    emit dialog.tipLabel()->linkActivated(QStringLiteral("tips"));
    FeatureDetailDialog *tips = dialog.tipsWindow();
    QVERIFY(tips);
    QVERIFY(tips->isVisible());
    QCOMPARE(tips->parentWidget(), static_cast<QWidget *>(&dialog));
    QCOMPARE(tips->titleText()->text(), QStringLiteral("Lb_SelectCloneTipTitle"));
    QCOMPARE(tips->contentText()->text(), QStringLiteral("Lb_SelectCloneTips"));
    // The button just hides the tips window and leaves the clone dialog open, so the same window
    // can be shown again.
    tips->actionButton()->click();
    QVERIFY(!tips->isVisible());
    QVERIFY(dialog.isVisible());

    emit dialog.tipLabel()->linkActivated(QStringLiteral("tips"));
    QCOMPARE(dialog.tipsWindow(), tips);
    QVERIFY(tips->isVisible());
    // Counts the children as well, since a forgotten second window would not show in tipsWindow().
    QCOMPARE(dialog.findChildren<FeatureDetailDialog *>().size(), 1);
}

void TestPhoneChoiceDialogs::destroyOffersExpiredPhones()
{
    BatchDestoryDialog dialog(nullptr);
    // Status 3 decides: one phone from each group is offered, and those in normal operation,
    // maintenance or cloning are not.
    QCOMPARE(rowUuids(dialog.phoneList()), (QStringList { "a3", "b3" }));
    QCOMPARE(drawnButtonText(rowButton(dialog.phoneList(), 1)->text()), kMarkedName);
    QCOMPARE(rowStates(dialog.phoneList()), QStringLiteral("--"));
    QCOMPARE(dialog.selectAllBox()->checkState(), Qt::Unchecked);
    // Nothing is checked at the start, so the dialog cannot be confirmed by accident.
    QVERIFY(!dialog.okButton()->isEnabled());
    QVERIFY(dialog.selectedUuids().isEmpty());
}

void TestPhoneChoiceDialogs::destroySelectionEnablesOk()
{
    BatchDestoryDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *list = dialog.phoneList();
    QCheckBox *box = dialog.selectAllBox();

    // Checked last row first: the choice comes in row order.
    clickRow(list, 1);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QVERIFY(dialog.okButton()->isEnabled());
    clickRow(list, 0);
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(dialog.selectedUuids(), (QStringList { "a3", "b3" }));
    // Unchecking the last row must switch OK off again, not just leave an empty choice.
    clickRow(list, 1);
    clickRow(list, 0);
    QVERIFY(!dialog.okButton()->isEnabled());

    // Starts select-all from a partial choice: the first click fills it up to "++", and the second
    // clears it.
    clickRow(list, 0);
    clickSelectAll(box, dialog.selectAllButton());
    QCOMPARE(rowStates(list), QStringLiteral("++"));
    QCOMPARE(box->checkState(), Qt::Checked);
    clickSelectAll(box, dialog.selectAllButton());
    QCOMPARE(rowStates(list), QStringLiteral("--"));
    QCOMPARE(box->checkState(), Qt::Unchecked);
    QVERIFY(!dialog.okButton()->isEnabled());

    clickRow(list, 1);
    dialog.okButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The choice can still be read after the dialog has closed, which a caller needs in order to
    // act on it.
    QCOMPARE(dialog.selectedUuids(), QStringList { "b3" });
}

void TestPhoneChoiceDialogs::destroyWithoutExpiredPhones()
{
    // Loads the model again without its two expired phones, while the phones in other states are
    // still there.
    loadPhones({ "a3", "b3" });
    BatchDestoryDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.phoneList()->count(), 0);
    clickSelectAll(dialog.selectAllBox(), dialog.selectAllButton());
    // "All of none" must not read as checked, and OK must stay off, since there is nothing to
    // destroy.
    QCOMPARE(dialog.selectAllBox()->checkState(), Qt::Unchecked);
    QVERIFY(!dialog.okButton()->isEnabled());
}

QTEST_MAIN(TestPhoneChoiceDialogs)
#include "tst_phonechoicedialogs.moc"
