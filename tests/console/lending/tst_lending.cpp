/*
 * Tests lending phones out, taking them back and accepting borrowed ones, with the real dialogs
 * talking to a SimulatedLendingService. init() starts the service and loads its phones into the
 * shared PhoneManager; cleanup() drops both service and folder. The first tests cover the plain
 * helpers that build request forms and read replies. The others click through AuthorizationDialog
 * and AuthorizationManagerDialog, then compare the form the service received, its phone data and
 * the tables. Modal dialogs block the code that opens them, so their handlers are registered
 * before the click.
 */
#include "SimulatedLendingService.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "lending/AuthorizationDialog.h"
#include "lending/AuthorizationManagerDialog.h"
#include "lending/AuthorizationRequests.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/PreviewItem.h"
#include "util/DisplayScale.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"

#include "BusSpy.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTranslator>
#include <QScopeGuard>
#include <QtTest>

namespace {
// Needs a first group with at least one phone in it, as the simulator's data has.
QString firstUuid(SimulatorData &data)
{
    return data.groups().first().phones.first().value("guestuuid").toString();
}

// Gives null when the cell holds no RodeLabel, so callers first wait until the table has its rows.
RodeLabel *cell(QTableWidget *table, int row, int column)
{
    return qobject_cast<RodeLabel *>(table->cellWidget(row, column));
}

// The check mark is kept on the item in column 0; each comparison adds 0 or 1 to the count.
int checkedRows(QTableWidget *table)
{
    int n = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        n += table->item(row, 0)->data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return n;
}
} // namespace

class TestLending : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void requestForms_data();
    void requestForms();
    void replyReaders();
    void lendByCodeAndTakeBack();
    void phoneListFollowsEveryLendingChange();
    void alreadyLentPhonesNeedConfirmation();
    void longNamesAreShortenedAtTheScaledWidth();
    void acceptBorrowedPhoneFromItsStatus();
    void activateCodesShowsOrderedResults();
    void threeDayWarningAndExport();
    void tileOpensLendingDialog();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<SimulatedLendingService> m_service;
};

void TestLending::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // Tests find buttons and messages by their English wording, such as "Manage lendings", so the
    // translation has to be installed before a dialog is built.
    auto *english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
}

void TestLending::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_service = std::make_unique<SimulatedLendingService>();
    QVERIFY(m_service->isReady());
    m_service->loadModel();
    // Waits until the model knows the first phone, as the tests look phones up there and use the
    // result directly.
    QTRY_VERIFY(PhoneManager::getInstance()->findItem(firstUuid(m_service->data())));
}

void TestLending::cleanup()
{
    // Taken down in the reverse order of init(), so the folder is still there while the service
    // ends.
    m_service.reset();
    m_folder.reset();
}

void TestLending::requestForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    // White space around the text is dropped, and \r\n counts as one line end and gives one dash.
    QTest::newRow("two lines, spaces around") << "  AB12\r\nCD34\n" << "AB12-CD34";
    // Line ends are not merged: the blank line between the codes leaves two dashes.
    QTest::newRow("a blank line between") << "AB12\n\nCD34" << "AB12--CD34";
    QTest::newRow("old Mac line ends") << "AB12\rCD34" << "AB12-CD34";
    QTest::newRow("white space only") << " \n\t " << "";
}

void TestLending::requestForms()
{
    QFETCH(QString, typed);
    // QTEST compares the result with the "sent" column of the current row.
    QTEST(AuthorizationRequests::authCodeValue(typed), "sent");

    // Days as an integer; the account only in account mode.
    QCOMPARE(AuthorizationRequests::expireDays("0365"), QStringLiteral("365"));
    // Text that is not a number becomes 0, while a negative number is passed on as it is.
    QCOMPARE(AuthorizationRequests::expireDays("ten"), QStringLiteral("0"));
    QCOMPARE(AuthorizationRequests::expireDays("-3"), QStringLiteral("-3"));
    // Two ids are joined by a dash, and the account given is dropped in code mode, though its
    // empty field is still sent.
    const QStringList code = AuthorizationRequests::authorizeParams({"a", "b"}, false, "friend", "7");
    QVERIFY(code.contains("guestuuid=a-b"));
    QVERIFY(code.contains("authorize_type=authcode"));
    QVERIFY(code.contains("authorized_user="));
    QVERIFY(code.contains("authority=1"));
    QVERIFY(AuthorizationRequests::authorizeParams({}, true, "friend", "7").contains("authorized_user=friend"));
    QVERIFY(AuthorizationRequests::refuseParams({"x"}).contains("guestuuid=x"));
}

void TestLending::replyReaders()
{
    // The first phone carries its numbers as text, the second as JSON numbers. Text is read as
    // expected, while the plain numbers 100 and 1 come out as 0.
    const auto lists = AuthorizationRequests::readAuthList(QJsonDocument::fromJson(R"({"authed":[
        {"guestuuid":"p1","nametag":"One","authuser":"u","authcode":"","authority":"1","expiretime":"100","status":"1"},
        {"guestuuid":"p2","authuser":"u","authcode":"C","expiretime":100,"status":1}]})").object());
    QVERIFY(lists.lentOut.isEmpty());
    QCOMPARE(lists.borrowed.size(), 2);
    QCOMPARE(lists.borrowed.at(0).byAccount, 1);
    QCOMPARE(lists.borrowed.at(0).expiretime, qint64(100));
    QCOMPARE(lists.borrowed.at(0).status, 1);
    QCOMPARE(lists.borrowed.at(1).byAccount, 0);
    QCOMPARE(lists.borrowed.at(1).expiretime, qint64(0));
    QCOMPARE(lists.borrowed.at(1).status, 0);

    // Equal keys keep success before failure.
    const auto results = AuthorizationRequests::readActivationResults(QJsonDocument::fromJson(
        R"({"success":["zz9","Ab1"],"fail":[{"code":"aB1","status":-4},{"code":"b2"}]})").object());
    // Code and status are put together in one string, so a single comparison covers both the order
    // and the values.
    QStringList order;
    for (const AuthCodeResult &result : results)
        order << result.code + ":" + QString::number(result.status);
    // Sorting ignores case, so Ab1 and aB1 are equal and the success stays ahead of the failure.
    // Successes get status 0, and so does b2, which has no status in the reply.
    QCOMPARE(order, (QStringList{"Ab1:0", "aB1:-4", "b2:0", "zz9:0"}));
    QVERIFY(AuthorizationRequests::readActivationResults(QJsonObject()).isEmpty());

    // A field with a comma, a quote or a line break is put in quotes, and quotes inside it are
    // doubled; the plain one stays bare.
    QCOMPARE(AuthorizationRequests::csvLine({"plain", "a,b", "say \"hi\"", "two\nlines"}),
             QStringLiteral("plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\"\r\n"));
}

void TestLending::lendByCodeAndTakeBack()
{
    const QString uuid = firstUuid(m_service->data());
    AuthorizationDialog dialog({uuid}, nullptr);
    // The agreement has to be ticked before a lending can be sent.
    QVERIFY(!dialog.okButton()->isEnabled());
    dialog.agreementBox()->click();
    QVERIFY(dialog.okButton()->isEnabled());
    dialog.daysEdit()->setText("030");

    // The result box offers the manager, which opens with the new phone checked.
    QString managerCode;
    // What the handler sees is stored and compared later, since QVERIFY returns without a value
    // and cannot be used in a function that returns bool.
    int checked = -1;
    bool actionEnabled = false;
    // Two dialogs come in turn, the result box and then the manager. Returning false keeps the
    // handler waiting for the next one, and true ends it and sets *handled.
    auto handled = onModalDialog([&](QDialog *modal) -> bool {
        if (auto *box = qobject_cast<RodeMsgBox *>(modal)) {
            for (QPushButton *button : box->findChildren<QPushButton *>()) {
                if (button->text() == "Manage lendings")
                    button->click();
            }
            return false;
        }
        auto *manager = qobject_cast<AuthorizationManagerDialog *>(modal);
        if (!manager)
            return false;
        // Processes events inside the handler, so the manager's list can arrive while its dialog
        // is open.
        QTest::qWaitFor([manager] { return manager->lentTable()->rowCount() == 1; }, TestWaits::reply);
        checked = checkedRows(manager->lentTable());
        managerCode = cell(manager->lentTable(), 0, 2)->text();
        actionEnabled = manager->actionButton()->isEnabled();
        // The new lending is checked already, so this click takes it back without choosing a row
        // first.
        manager->actionButton()->click();
        // The row disappears once the take-back has gone through; closing the manager earlier
        // would cut that short.
        QTest::qWaitFor([manager] { return manager->lentTable()->rowCount() == 0; }, TestWaits::reply);
        manager->reject();
        return true;
    });
    dialog.okButton()->click();
    // Disabled as soon as the request is out, so a second click cannot lend the phone twice.
    QVERIFY(!dialog.okButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(*handled, TestWaits::reply);
    const QVariantMap form = m_service->lastForm("authorize");
    QCOMPARE(form.value("guestuuid").toString(), uuid);
    // The "030" typed above is sent as a plain number, 30.
    QCOMPARE(form.value("expire_time").toString(), QStringLiteral("30"));
    QCOMPARE(form.value("authorize_type").toString(), QStringLiteral("authcode"));
    QCOMPARE(checked, 1);
    QVERIFY(actionEnabled);
    // The cell shows more than the bare code, so the test looks for the code within its text.
    QVERIFY(managerCode.contains("DEMOAUTH0001"));
    // Revert was sent from the manager; the phone is free again.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("revert"), 1, TestWaits::reply);
    QTRY_COMPARE(m_service->phone(uuid).value("auth").toString(), QStringLiteral("0"));
}

void TestLending::phoneListFollowsEveryLendingChange()
{
    // The phone page fetches the list again on each refresh request; here the
    // test does, with the service's phones as they are now.
    BusSpy refresh({"REFRESH_REMOTE_LIST"});
    // The count covers the whole test: 1 after the first lending, 2 after the take-back. A timeout
    // returns false, so the failure is reported in the test itself.
    auto refreshed = [&refresh, this](int count) {
        if (!QTest::qWaitFor([&] { return refresh.count("REFRESH_REMOTE_LIST") == count; }, TestWaits::reply))
            return false;
        m_service->loadModel();
        return true;
    };
    const QString uuid = firstUuid(m_service->data());
    // The dialog lives just as long as this call, so the result box has to be answered before the
    // call returns.
    auto lend = [&uuid](MessageBoxAnswerer *answers) {
        AuthorizationDialog dialog({uuid}, nullptr);
        dialog.agreementBox()->click();
        dialog.okButton()->click();
        QTest::qWaitFor([answers] { return answers->answered() == 1; }, TestWaits::reply);
    };

    // Rejecting the result box closes it without opening the manager from it.
    MessageBoxAnswerer first({[](RodeMsgBox *box) { box->reject(); }});
    lend(&first);
    QCOMPARE(first.answered(), 1);
    QVERIFY(first.texts(0).contains(QStringLiteral("1 phone lent through a code, 0 failed.")));
    QVERIFY(refreshed(1));
    // The model, loaded again, now has the phone as lent; the next lending depends on this value
    // being reset.
    QCOMPARE(PhoneManager::getInstance()->findItem(uuid)->auth, 1);

    // Taken back in the manager...
    {
        AuthorizationManagerDialog manager(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(manager.lentTable()->rowCount(), 1, TestWaits::reply);
        // Nothing is chosen yet, which takes the plural; the single row chosen below gives 1 and
        // the singular.
        QVERIFY(manager.countLabel()->text().endsWith(QStringLiteral("phones chosen")));
        manager.selectAllOverlay()->click();
        QVERIFY(manager.countLabel()->text().endsWith(QStringLiteral(">1</span> phone chosen")));
        manager.actionButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(manager.lentTable()->rowCount(), 0, TestWaits::reply);
    }
    QVERIFY(refreshed(2));
    QCOMPARE(PhoneManager::getInstance()->findItem(uuid)->auth, 0);

    // ...it is lent again at once, without a word of it being lent already.
    MessageBoxAnswerer again({[](RodeMsgBox *box) { box->reject(); }});
    // If the model still had the phone as lent, a question would come first and its text would be
    // found below in place of the result.
    lend(&again);
    QCOMPARE(again.answered(), 1);
    QVERIFY(again.texts(0).contains(QStringLiteral("1 phone lent through a code, 0 failed.")));
    QCOMPARE(m_service->lastForm("authorize").value("guestuuid").toString(), uuid);
    QCOMPARE(m_service->phone(uuid).value("auth").toString(), QStringLiteral("1"));
}

void TestLending::alreadyLentPhonesNeedConfirmation()
{
    const QString free = firstUuid(m_service->data());
    // The second phone of the first group, so it differs from the free one.
    const QString lent = m_service->data().groups().first().phones.at(1).value("guestuuid").toString();
    // Marked in the model alone; the service does not know of it, so the question below has to
    // come from the model.
    PhoneManager::getInstance()->findItem(lent)->auth = 1;
    AuthorizationDialog dialog({free, lent, "unknown-id"}, nullptr);
    // Three ids go in, but the unknown one has no name to show: two names need one separator.
    QCOMPARE(dialog.nameLabel()->toolTip().count(';'), 1);
    dialog.agreementBox()->click();
    dialog.accountChoice()->click();
    QVERIFY(dialog.accountEdit()->isEnabled());
    dialog.accountEdit()->setText("friend");
    // Back to code mode with an account already typed; the form checked at the end must not
    // contain it.
    dialog.codeChoice()->click();

    MessageBoxAnswerer cancel({MessageBoxAnswerer::press("Cancel")});
    dialog.okButton()->click();
    QTRY_COMPARE(cancel.answered(), 1);
    QVERIFY(cancel.texts(0).join(' ').contains(">2<"));
    // Cancelling the question must keep the request from being sent at all.
    QCOMPARE(m_service->count("authorize"), 0);

    // Two boxes follow one another this time: the question gets Continue, and the result box is
    // then closed.
    MessageBoxAnswerer proceed({MessageBoxAnswerer::press("Continue"), [](RodeMsgBox *box) { box->reject(); }});
    dialog.okButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(proceed.answered() == 2, TestWaits::reply);
    const QVariantMap form = m_service->lastForm("authorize");
    // The phone already lent and the unknown one are left out of the request, and just the free
    // one is sent.
    QCOMPARE(form.value("guestuuid").toString(), free);
    QCOMPARE(form.value("authorized_user").toString(), QString());
    // PhoneManager is shared by the whole program, so the mark set above is taken off again.
    PhoneManager::getInstance()->findItem(lent)->auth = 0;
}

// The names and ids of many phones fill the dialog's width at any display
// scale, and are shortened only where it ends.
void TestLending::longNamesAreShortenedAtTheScaledWidth()
{
    // The ids of all phones in all groups together are long enough to overflow both labels.
    QStringList uuids;
    for (const auto &group : m_service->data().groups()) {
        for (const QJsonObject &phone : group.phones)
            uuids << phone.value("guestuuid").toString();
    }
    const double scale = gScale;
    // A failing check returns from the test early, and the guard restores the global scale even
    // then.
    auto restore = qScopeGuard([scale] { gScale = scale; });
    for (double s : {1.0, 1.5}) {
        gScale = s;
        AuthorizationDialog dialog(uuids, nullptr);
        dialog.show();
        // The labels get their final width once the dialog is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QLabel *label : {static_cast<QLabel *>(dialog.nameLabel()), static_cast<QLabel *>(dialog.idLabel())}) {
            const int shown = label->fontMetrics().horizontalAdvance(label->text());
            const int room = label->contentsRect().width();
            // U+2026 is the ellipsis put at the end of a shortened text.
            QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
            // The room has to grow with the scale: at least 320 pixels at 1.0 and 480 at 1.5.
            QVERIFY(room >= int(320 * s));
            // The text must fit, yet leave less space than the widest character of the font, so it
            // was not cut too early.
            QVERIFY2(shown > room - label->fontMetrics().maxWidth() && shown <= room,
                     qPrintable(QStringLiteral("%1 px in %2 at scale %3").arg(shown).arg(room).arg(s)));
            // Without its ellipsis the text has to be the beginning of the full list in the tool
            // tip.
            QVERIFY(label->toolTip().startsWith(label->text().chopped(1)));
        }
    }
}

void TestLending::acceptBorrowedPhoneFromItsStatus()
{
    BusSpy refresh({"REFRESH_REMOTE_LIST"});
    AuthorizationManagerDialog manager(nullptr);
    manager.borrowedTabButton()->click();
    QVERIFY(manager.inputCodeButton()->isVisibleTo(&manager));
    QVERIFY(!manager.exportButton()->isVisibleTo(&manager));
    QTRY_COMPARE_WITH_TIMEOUT(manager.borrowedTable()->rowCount(), 1, TestWaits::reply);
    QCOMPARE(manager.lentTable()->rowCount(), 0);
    const QString uuid = manager.borrowed().first().guestuuid;
    // An offered phone is not among the user's phones until it is accepted.
    QVERIFY(m_service->phone(uuid).isEmpty());

    // Select all on an empty table changes nothing; on the borrowed one it checks.
    manager.selectAllOverlay()->click();
    QCOMPARE(checkedRows(manager.borrowedTable()), 1);
    QVERIFY(manager.actionButton()->isEnabled());
    manager.selectAllOverlay()->click();
    QCOMPARE(checkedRows(manager.borrowedTable()), 0);

    // Emits the label's own signal in place of a mouse click on the status cell in column 4.
    emit cell(manager.borrowedTable(), 0, 4)->sigClick();
    // While the offer is open the click accepts it and must not check the row as well.
    QCOMPARE(checkedRows(manager.borrowedTable()), 0);
    // Accepting adds the phone to the user's list, with auth 3 where a phone lent through a code
    // has 1.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->phone(uuid).value("auth").toString(), QStringLiteral("3"), TestWaits::reply);
    QTRY_VERIFY(refresh.count("REFRESH_REMOTE_LIST") >= 1);
    // The manager has to fetch its list again after accepting; until then the row keeps the old
    // status.
    QTRY_COMPARE_WITH_TIMEOUT(manager.borrowed().first().status, 1, TestWaits::reply);
    // Accepted: the status cell now toggles the row.
    emit cell(manager.borrowedTable(), 0, 4)->sigClick();
    QCOMPARE(checkedRows(manager.borrowedTable()), 1);
}

void TestLending::activateCodesShowsOrderedResults()
{
    AuthorizationManagerDialog manager(nullptr);
    manager.borrowedTabButton()->click();
    QStringList rows;
    QList<int> rowSteps;
    bool okStartedDisabled = false;
    bool okDisabledWhileOut = false;
    bool loadingShown = false;
    auto handled = onModalDialog([&](QDialog *modal) -> bool {
        if (modal == manager.codeDialog()) {
            // The handler can be called again for the same code dialog while the reply is due; the
            // codes must be sent just once.
            if (loadingShown)
                return false;
            // There is no code in the field yet, so there is nothing to activate.
            okStartedDisabled = !manager.codeOkButton()->isEnabled();
            manager.codeEdit()->setPlainText(" lendcode02\nLENDCODE01\nNOPE\n");
            manager.codeOkButton()->click();
            // Checked right after the click, before the reply can be processed and the overlay
            // taken away.
            loadingShown = manager.loadingOverlay()->isVisible();
            // One activation at a time, whatever is typed meanwhile.
            okDisabledWhileOut = !manager.codeOkButton()->isEnabled();
            // A change of the text must not switch the button on again while the request is out.
            manager.codeEdit()->insertPlainText("X");
            okDisabledWhileOut = okDisabledWhileOut && !manager.codeOkButton()->isEnabled();
            return false;
        }
        if (modal != manager.resultDialog())
            return false;
        QListWidget *list = manager.resultList();
        // Forces the layout now, as the row positions read below are not reliable before it.
        list->doItemsLayout();
        for (int i = 0; i < list->count(); ++i) {
            // A row's widget is the label with the code, and the outcome is a second label inside
            // it.
            auto *code = qobject_cast<QLabel *>(list->itemWidget(list->item(i)));
            rows << code->text() + "=" + code->findChild<QLabel *>()->text();
            if (i > 0)
                rowSteps << list->visualItemRect(list->item(i)).top() - list->visualItemRect(list->item(i - 1)).top();
        }
        modal->accept();
        return true;
    });
    manager.inputCodeButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(*handled, TestWaits::reply);
    QVERIFY(okStartedDisabled);
    QVERIFY(loadingShown);
    QVERIFY(okDisabledWhileOut);
    // Three rows give two distances, and both follow the display scale.
    QCOMPARE(rowSteps, (QList<int>{scaledPixels(26), scaledPixels(26)}));
    // The codes go out in the order and case they were typed, without the X added after the click.
    QCOMPARE(m_service->lastForm("activationCode").value("auth_code").toString(),
             QStringLiteral("lendcode02-LENDCODE01-NOPE"));
    // The results are sorted without regard to case, so LENDCODE01 comes before lendcode02
    // although it was typed second.
    QCOMPARE(rows, (QStringList{"LENDCODE01=Activated", "lendcode02=Invalid code", "NOPE=Invalid code"}));
    QVERIFY(manager.loadingOverlay()->isHidden());
    // One borrowed phone was listed from the start, and the activated code adds the second.
    QTRY_COMPARE_WITH_TIMEOUT(manager.borrowedTable()->rowCount(), 2, TestWaits::reply);
}

void TestLending::threeDayWarningAndExport()
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Two lendings: one just at the three days, one a second short of them.
    auto first = m_service->data().groups().first().phones.at(0);
    auto second = m_service->data().groups().first().phones.at(1);
    // The comma makes the export quote this field; the name has to be set before the lending and
    // the manager's list.
    m_service->data().groups().first().phones.first().insert("nametag", "Name, with comma");
    AuthorizationDialog lend({first.value("guestuuid").toString(), second.value("guestuuid").toString()}, nullptr);
    lend.agreementBox()->click();
    lend.daysEdit()->setText("3");
    // Closes the result box, so that the test can open a manager of its own below.
    auto answered = onModalDialog([](QDialog *modal) {
        if (!qobject_cast<RodeMsgBox *>(modal))
            return false;
        modal->reject();
        return true;
    });
    lend.okButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(*answered, TestWaits::reply);

    AuthorizationManagerDialog manager(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(manager.lentTable()->rowCount(), 2, TestWaits::reply);
    const qint64 ends = manager.lentOut().first().expiretime;
    // 259200 seconds are three days of 86400. With exactly that much left there is no warning; one
    // second less, 259199, brings the highlighted text.
    manager.setClock([ends] { return ends - 259200; });
    // The time left is worked out while the cells are filled, so a new clock shows after another
    // fill.
    manager.fillTables();
    QVERIFY(!cell(manager.lentTable(), 0, 3)->text().contains("span"));
    manager.setClock([ends] { return ends - 259199; });
    manager.fillTables();
    QVERIFY(cell(manager.lentTable(), 0, 3)->text().contains("span"));
    Q_UNUSED(now)

    manager.selectAllOverlay()->click();
    QVERIFY(manager.exportButton()->isEnabled());
    const QString path = m_folder->path() + "/lent.txt";
    QVERIFY(manager.exportCheckedRows(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Two rows ending in \r\n split at \n into three pieces: both rows, still with their \r, and
    // an empty rest.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith("\"Name, with comma\",Code-DEMOAUTH"));
    QVERIFY(lines.at(0).endsWith(",Not accepted\r"));
    QVERIFY(lines.at(2).isEmpty());
    // The target folder does not exist, so the file cannot be opened and the export has to report
    // failure.
    QVERIFY(!manager.exportCheckedRows(m_folder->path() + "/missing/dir/x.csv"));
}

void TestLending::tileOpensLendingDialog()
{
    const QString uuid = firstUuid(m_service->data());
    PreviewItem tile(nullptr);
    tile.setUuid(uuid, false);
    QString ids;
    // Registered before the click, because the tile opens its dialog modally and the call does not
    // return while it is up.
    auto seen = whenModal([&](QWidget *widget) {
        auto *dialog = qobject_cast<AuthorizationDialog *>(widget);
        QVERIFY(dialog);
        ids = dialog->idLabel()->toolTip();
    });
    tile.onactClickAuthorization();
    // Read without waiting: the dialog must have come up within the call.
    QVERIFY(*seen);
    QVERIFY(ids.endsWith(uuid));
}

QTEST_MAIN(TestLending)
#include "tst_lending.moc"
