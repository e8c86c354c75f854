/*
 * Runs PurchaseHistoryDialog against a local HTTP server that answers the payment list, and checks
 * the requests, the table, the page navigator and the drawn texts. Before each test init makes a
 * new folder, server and dialog and sets the global host and user. Replies are built by page,
 * whose order numbers carry position and row, so a cell tells which reply filled it. Tests of the
 * drawn look install the English texts and style sheet first and then build a dialog of their own,
 * because the one from init was made without them.
 */
#include "config/DevodGlobals.h"
#include "extras/PurchaseHistoryDialog.h"
#include "phone_model/UserManager.h"
#include "preview/PageNavigator.h"
#include "util/UiHelpers.h"
#include "widgets/AppStyle.h"
#include "FakeHttpServer.h"
#include "TableTextStarts.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// Builds a reply with count records. The order number "P2-0" is the first record at position 2.
// The page count is a QVariant, so tests can send it as text or as a number.
QVariantMap page(int position, int count, const QVariant &totalpage)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        list.append(QVariantMap{{"orderno", QStringLiteral("P%1-%2").arg(position).arg(i)},
                                {"amount", "9.90"},
                                {"subject", "Phone"},
                                {"count", "1"},
                                {"duration", "30"},
                                {"paid", "Paid"},
                                {"paidcolor", "#00ff00"},
                                {"paidtime", "2026-12-01"},
                                {"paytype", "Card"}});
    }
    return {{"rc", 0}, {"data", QVariantMap{{"totalpage", totalpage}, {"list", list}}}};
}

// Cells show their text in QLabel widgets. A cell without one gives an empty string, the same as a
// label without text.
QString cellText(QTableWidget *table, int row, int column)
{
    auto *label = qobject_cast<QLabel *>(table->cellWidget(row, column));
    return label ? label->text() : QString();
}
} // namespace

class TestPurchaseHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each test function and around each row of a
    // data-driven one.
    void init();
    void cleanup();
    void pagesAreRequestedAndShown();
    void emptyListAndNumericPageCount();
    void transferErrorsAreRetriedThreeTimes();
    void onlyTheNewestReplyFillsTheTable();
    void columnTitlesAreWholeAndDistinct();
    void columnTitlesStandOverTheirValues();
    void payTypesShowTheirNames_data();
    void payTypesShowTheirNames();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<PurchaseHistoryDialog> m_dialog;
};

void TestPurchaseHistory::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPurchaseHistory::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    // Host, version and user are global, and are set before the dialog is made and sends its first
    // request.
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    UserManager::getInstance()->username = QStringLiteral("demo");
    UserManager::getInstance()->usertoken = QStringLiteral("token-1");
    m_server->setHandler(QStringLiteral("/v3/getpayment.php"), [](const FakeHttpRequest &request) {
        const int position = request.form.value("position").toInt();
        // Position 2 has one record and the others three, so the row count alone shows that the
        // page has changed.
        return FakeHttpReply::json(page(position, position == 2 ? 1 : 3, "3"));
    });
    m_dialog = std::make_unique<PurchaseHistoryDialog>(nullptr);
}

void TestPurchaseHistory::cleanup()
{
    // The dialog goes first, while the server it talks to still exists; the folder goes last.
    m_dialog.reset();
    m_server.reset();
    m_folder.reset();
}

void TestPurchaseHistory::pagesAreRequestedAndShown()
{
    QTableWidget *table = m_dialog->table();
    m_dialog->showFirstPage();
    QTRY_COMPARE(table->rowCount(), 3);
    FakeHttpRequest request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.form.value("action").toString(), QStringLiteral("paymentlist"));
    QCOMPARE(request.form.value("position").toString(), QStringLiteral("0"));
    QCOMPARE(request.form.value("username").toString(), QStringLiteral("demo"));
    QCOMPARE(request.form.value("accesstoken").toString(), QStringLiteral("token-1"));
    // Only the presence of a signature is checked, not its value.
    QVERIFY(!request.form.value("sign").toString().isEmpty());
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("P0-0"));
    QCOMPARE(cellText(table, 0, 2), QStringLiteral("Phone"));
    QCOMPARE(cellText(table, 0, 5), QStringLiteral("9.90"));
    QCOMPARE(cellText(table, 0, 7), QStringLiteral("Card"));
    QCOMPARE(cellText(table, 0, 8), QStringLiteral("2026-12-01"));
    // The first column holds no cell widget, which is why the tests of titles and values begin at
    // column 1.
    QVERIFY(!table->cellWidget(0, 0));
    QCOMPARE(m_dialog->pageNavigator()->pageCount(), 3);
    QVERIFY(m_dialog->busyOverlay()->isHidden());

    // The navigator's choice, then refresh: both ask for page 2.
    emit m_dialog->pageNavigator()->selectPage(2);
    QTRY_COMPARE(table->rowCount(), 1);
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("P2-0"));
    m_dialog->refreshButton()->click();
    // The table already has one row, so its row count cannot show that the refresh took place; the
    // third request does.
    QVERIFY(m_server->waitForRequests(3, TestWaits::reply));
    QCOMPARE(m_server->lastRequest().form.value("position").toString(), QStringLiteral("2"));
    QTRY_COMPARE(table->rowCount(), 1);

    // Opening again starts at the first page.
    m_dialog->showFirstPage();
    // The fourth request is awaited for the same reason, before its position is read.
    QVERIFY(m_server->waitForRequests(4, TestWaits::reply));
    QCOMPARE(m_server->lastRequest().form.value("position").toString(), QStringLiteral("0"));
    QTRY_COMPARE(table->rowCount(), 3);
}

void TestPurchaseHistory::emptyListAndNumericPageCount()
{
    // Sends the page count as a number, along with an empty list. The navigator must then show 0
    // pages, not the 4 announced.
    m_server->setHandler(QStringLiteral("/v3/getpayment.php"),
                         [](const FakeHttpRequest &) { return FakeHttpReply::json(page(0, 0, 4)); });
    m_dialog->showFirstPage();
    QTRY_VERIFY(m_dialog->busyOverlay()->isHidden());
    QCOMPARE(m_dialog->table()->rowCount(), 0);
    QCOMPARE(m_dialog->pageNavigator()->pageCount(), 0);
}

void TestPurchaseHistory::transferErrorsAreRetriedThreeTimes()
{
    m_server->setHandler(QStringLiteral("/v3/getpayment.php"),
                         [](const FakeHttpRequest &) { return FakeHttpReply::empty(); });
    m_dialog->showFirstPage();
    // The first request and three repeats make 4.
    QVERIFY(m_server->waitForRequests(4, TestWaits::reply));
    // Leaves time for a fifth request, which must not come.
    QTest::qWait(300);
    QCOMPARE(m_server->requestCount(), 4);
    // After the last failure the overlay stays visible.
    QVERIFY(!m_dialog->busyOverlay()->isHidden());
}

void TestPurchaseHistory::onlyTheNewestReplyFillsTheTable()
{
    // Counts replies at the network manager, and so also those the dialog does not show.
    QSignalSpy finished(m_dialog->network(), &QNetworkAccessManager::finished);
    // Refresh twice: both replies come, the table holds one page.
    m_dialog->showFirstPage();
    m_dialog->onbtnClickRefreshList();
    QTRY_COMPARE(finished.count(), 2);
    // Had both replies been added to the table, it would hold six rows.
    QCOMPARE(m_dialog->table()->rowCount(), 3);
    QCOMPARE(m_dialog->records().size(), 3);

    // A page change while page 0 is out; page 0 answers last.
    auto held = std::make_shared<QSemaphore>();
    m_server->setHandler(QStringLiteral("/v3/getpayment.php"), [held](const FakeHttpRequest &request) {
        const int position = request.form.value("position").toInt();
        if (position == 0)
            held->tryAcquire(1, TestWaits::reply);
        QVariantMap reply = page(position, position == 2 ? 1 : 3, "3");
        // Values taken out of a QVariantMap are copies, so the changed record has to be put back
        // into the reply. Only the first is kept: both pages now have one row, and the order
        // number alone tells them apart.
        QVariantMap record = reply["data"].toMap()["list"].toList().first().toMap();
        // Service text is shown as it came, never as markup.
        record["subject"] = "<b>Renewal</b>";
        reply["data"] = QVariantMap{{"totalpage", "3"}, {"list", QVariantList{record}}};
        return FakeHttpReply::json(reply);
    });
    finished.clear();
    m_dialog->showFirstPage();
    emit m_dialog->pageNavigator()->selectPage(2);
    QTRY_COMPARE(finished.count(), 1);
    // Page 0 is let go only after one reply has finished, so that its answer comes after the newer
    // page.
    held->release();
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(m_dialog->table()->rowCount(), 1);
    QCOMPARE(cellText(m_dialog->table(), 0, 1), QStringLiteral("P2-0"));
    auto *subject = qobject_cast<QLabel *>(m_dialog->table()->cellWidget(0, 2));
    QVERIFY(subject);
    QCOMPARE(subject->textFormat(), Qt::PlainText);
    QCOMPARE(subject->text(), QStringLiteral("<b>Renewal</b>"));
    QVERIFY(m_dialog->busyOverlay()->isHidden());
}

namespace {
// The program's English texts and style sheet, for what a user sees drawn.
struct PurchaseHistoryLooks
{
    // The object has to be created before the dialog whose look is tested, and so is destroyed
    // after it.
    PurchaseHistoryLooks()
    {
        ready = english.load(QStringLiteral(":/lang/devod_en.qm"));
        QCoreApplication::installTranslator(&english);
        // loadStyle stands first so that it runs even when the translation did not load; ready
        // needs both.
        ready = loadStyle() && ready;
    }
    // Style sheet and translator hold for the whole application and would otherwise change the
    // tests that follow. The translator is removed before its object is destroyed.
    ~PurchaseHistoryLooks()
    {
        qApp->setStyleSheet(QString());
        QCoreApplication::removeTranslator(&english);
    }
    QTranslator english;
    bool ready = false;
};
} // namespace

void TestPurchaseHistory::columnTitlesAreWholeAndDistinct()
{
    const PurchaseHistoryLooks looks;
    QVERIFY(looks.ready);
    PurchaseHistoryDialog dialog(nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QHeaderView *header = dialog.table()->horizontalHeader();
    QStringList titles;
    for (int column = 1; column < header->count(); ++column) {
        const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
        // The titles seen so far are kept in a list, and one found there already fails the test.
        QVERIFY2(!titles.contains(title), qPrintable(title));
        titles << title;
        // The header would shorten a title given less.
        QVERIFY2(header->sectionSize(column) >= headerTitleWidth(header, column), qPrintable(title));
    }
    // The time of a payment is shown whole.
    m_server->setHandler(QStringLiteral("/v3/getpayment.php"), [](const FakeHttpRequest &) {
        QVariantMap reply = page(0, 1, "1");
        QVariantMap record = reply["data"].toMap()["list"].toList().first().toMap();
        record["paidtime"] = "2026-12-01 10:00";
        reply["data"] = QVariantMap{{"totalpage", "1"}, {"list", QVariantList{record}}};
        return FakeHttpReply::json(reply);
    });
    dialog.showFirstPage();
    QTRY_COMPARE(dialog.table()->rowCount(), 1);
    auto *time = qobject_cast<QLabel *>(dialog.table()->cellWidget(0, 8));
    QVERIFY(time);
    // The label's indent is taken off its width, because the text starts only after it.
    QVERIFY2(time->width() - time->indent() >= time->fontMetrics().horizontalAdvance(time->text()),
             qPrintable(time->text()));
}

// Each title begins where the values under it begin, as both are drawn.
void TestPurchaseHistory::columnTitlesStandOverTheirValues()
{
    const PurchaseHistoryLooks looks;
    QVERIFY(looks.ready);
    PurchaseHistoryDialog dialog(nullptr);
    // No separate show() is needed: showFirstPage opens the dialog as well as asking for the page.
    dialog.showFirstPage();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.table();
    QTRY_COMPARE(table->rowCount(), 3);
    QHeaderView *header = table->horizontalHeader();
    for (int column = 1; column < header->count(); ++column) {
        const int title = TableTextStarts::title(header, column);
        const int value = TableTextStarts::value(table, 0, column);
        const QString titleText = header->model()->headerData(column, Qt::Horizontal).toString();
        // Negative positions are ruled out first, since two equal ones would pass the comparison
        // below.
        QVERIFY2(title >= 0 && value >= 0, qPrintable(titleText));
        // Two glyphs' own bearings may differ by a pixel or two.
        QVERIFY2(qAbs(title - value) <= 2,
                 qPrintable(QStringLiteral("%1 begins at %2, the value under it at %3").arg(titleText).arg(title).arg(value)));
    }
}

void TestPurchaseHistory::payTypesShowTheirNames_data()
{
    QTest::addColumn<QString>("payType");
    QTest::addColumn<QString>("shown");
    // Three codes are replaced by names; the rows after them must come out just as they were sent.
    QTest::newRow("WeChat") << "wx_pay" << "WeChat Pay";
    QTest::newRow("Alipay") << "ali_pay" << "Alipay";
    QTest::newRow("phone web page") << "h5_pay" << "WeChat or Alipay";
    // The service's own names, and codes it may add later, as it sent them.
    QTest::newRow("a name") << "Card" << "Card";
    QTest::newRow("another code") << "union_pay" << "union_pay";
    // Codes are compared with regard to case, so this one is not translated to "Alipay".
    QTest::newRow("codes are exact") << "ALI_PAY" << "ALI_PAY";
    QTest::newRow("none") << "" << "";
}

// A pay code of an order reads as the pay type's name, whole.
void TestPurchaseHistory::payTypesShowTheirNames()
{
    QFETCH(QString, payType);
    QFETCH(QString, shown);
    const PurchaseHistoryLooks looks;
    QVERIFY(looks.ready);
    // The value is captured as a copy, because the server keeps the handler after this function
    // has returned.
    m_server->setHandler(QStringLiteral("/v3/getpayment.php"), [payType](const FakeHttpRequest &) {
        QVariantMap reply = page(0, 1, "1");
        QVariantMap record = reply["data"].toMap()["list"].toList().first().toMap();
        record["paytype"] = payType;
        reply["data"] = QVariantMap{{"totalpage", "1"}, {"list", QVariantList{record}}};
        return FakeHttpReply::json(reply);
    });
    PurchaseHistoryDialog dialog(nullptr);
    dialog.showFirstPage();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE(dialog.table()->rowCount(), 1);
    auto *cell = qobject_cast<QLabel *>(dialog.table()->cellWidget(0, 7));
    QVERIFY(cell);
    QCOMPARE(cell->text(), shown);
    // A label too narrow would cut the name off although its text is right, so the drawn width is
    // checked too.
    QVERIFY2(cell->width() - cell->indent() >= cell->fontMetrics().horizontalAdvance(shown), qPrintable(shown));
    // The record keeps what the service said.
    QCOMPARE(dialog.records().first().paytype, payType);
}

QTEST_MAIN(TestPurchaseHistory)
#include "tst_purchasehistory.moc"
