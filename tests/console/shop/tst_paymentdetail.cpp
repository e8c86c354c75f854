/*
 * Checks the order details dialog with orders made up in memory, and the icon label against a
 * local HTTP server. The dialog tests compare table height, elided texts and column widths, partly
 * with the English translation or the program's style sheet installed, and guards take these off
 * again when the function ends. The icon tests each work in a temporary application folder, so a
 * cached file from one cannot answer for another. They follow an icon from its request through the
 * retries to the picture and the cached file.
 */
#include "FakeHttpServer.h"
#include "ScopedEnvironment.h"
#include "TableTextStarts.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "shop/DownloadImageLabel.h"
#include "shop/PaymentDetailDialog.h"
#include "widgets/AppStyle.h"

#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

// The order details sheet and the game icons with their cache.
class TestPaymentDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void detailsTable_data();
    void detailsTable();
    void longAmountsAreElided();
    void headersFitInEnglish();
    void longNameGivesWayToThePrice();
    void iconIsDownloadedOnceAndCached();
    void iconCacheIsEachUsersOwnInSharedInstallation();
    void iconRetriesThreeTimes();
    void iconThatIsNoPicture();
    void emptyAddressAsksNothing();
    void cacheNamesNeverCollide();
};

namespace {
// Encodes the picture in memory, so the server needs no file. Its 16 pixels differ from the 40 the
// label asks for, which makes scaling visible.
QByteArray redSquare()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds an order with the given number of equal lines. The total is deliberately not their sum:
// three lines of 9.90 make 29.70, yet the total reads 30.00, so a dialog that added up the lines
// itself would be noticed.
PaymentDetailInfo orderOf(int rows)
{
    PaymentDetailInfo info;
    for (int i = 0; i < rows; ++i)
        info.payment.append({QStringLiteral("Phone %1").arg(i), "9.90", "1", "30", "9.90"});
    info.total_amount = QStringLiteral("%1.00").arg(rows * 10);
    return info;
}
} // namespace

void TestPaymentDetail::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPaymentDetail::detailsTable_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("none") << 0 << 45 << false;
    QTest::newRow("three") << 3 << 45 + 60 << false;
    QTest::newRow("twenty") << 20 << 45 + 400 << false;
    QTest::newRow("twenty-five") << 25 << 45 + 400 << true;
}

void TestPaymentDetail::detailsTable()
{
    QFETCH(int, rows);
    QFETCH(int, height);
    QFETCH(bool, scrolls);
    PaymentDetailDialog dialog(orderOf(rows), nullptr);
    dialog.show();
    QTableWidget *table = dialog.table();
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(table->height(), height);
    QCOMPARE(dialog.width(), 450);
    // Polled, because the scroll bar's range may settle only after the event loop has laid out the
    // table.
    QTRY_COMPARE(table->verticalScrollBar()->maximum() > 0, scrolls);
    // An empty order has no cell widget or item to look at, and the pointers below would be null.
    if (rows) {
        QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(0, 0))->text(), QString("Phone 0"));
        QCOMPARE(table->item(rows - 1, 2)->text(), QString("1"));
    }
    QCOMPARE(dialog.totalLabel()->text(), orderOf(rows).total_amount);
    // The round close button sits in the top right corner and rejects.
    QPushButton *close = dialog.closeButton();
    // QRect::right() is the last pixel inside the rectangle, x + width - 1, hence the - 1 on the
    // parent's width too.
    QCOMPARE(close->geometry().right(), close->parentWidget()->width() - 1);
    close->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestPaymentDetail::longAmountsAreElided()
{
    PaymentDetailInfo info = orderOf(1);
    // One long figure serves as the line's amount and as the total, so the loop below can hold
    // both labels to the same rules: an ellipsis at the end, at most 70 pixels of text, and the
    // full figure in the tool tip.
    info.payment[0].amount = QStringLiteral("123456789012345678901234567890.00");
    info.total_amount = info.payment[0].amount;
    PaymentDetailDialog dialog(info, nullptr);
    const auto *amount = qobject_cast<QLabel *>(dialog.table()->cellWidget(0, 4));
    for (const QLabel *label : {amount, static_cast<const QLabel *>(dialog.totalLabel())}) {
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 70);
        QCOMPARE(label->toolTip(), info.total_amount);
    }
}

void TestPaymentDetail::headersFitInEnglish()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    // A failed QVERIFY returns from the function at once. The guard takes the translator off on
    // that way out too, so later tests see the untranslated keys again.
    const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    PaymentDetailDialog dialog(orderOf(2), nullptr);
    dialog.show();
    QHeaderView *header = dialog.table()->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString text = dialog.table()->horizontalHeaderItem(c)->text();
        // A text still beginning with "Lb_" is a key for which the translation has no entry.
        QVERIFY(!text.startsWith("Lb_"));
        // The size hint is the width the header text needs, the section size is the width the
        // column really has.
        QVERIFY2(header->sectionSizeHint(c) <= header->sectionSize(c),
                 qPrintable(QString("%1 needs %2 in %3").arg(text).arg(header->sectionSizeHint(c)).arg(header->sectionSize(c))));
    }
}

// A product name longer than its column ends before the unit price, as the
// user sees it with the program's look, and the tool tip holds it whole.
void TestPaymentDetail::longNameGivesWayToThePrice()
{
    QVERIFY(loadStyle());
    // The style sheet belongs to the whole application. Left in place it would change fonts and
    // sizes in the tests that follow.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    PaymentDetailInfo info = orderOf(2);
    const QString name = QStringLiteral("Renewal, Standard plan for mobile games - 30 day");
    info.payment[0].name = name;
    info.payment[0].price = QStringLiteral("22.00");
    PaymentDetailDialog dialog(info, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.table();
    // The name's text, laid out whole, ends clearly before the price's cell
    // begins: a gap of a space or so reads as one phrase with the price.
    const int priceStarts = table->columnViewportPosition(1);
    const int nameEnds = TableTextStarts::valueEnd(table, 0, 0);
    auto *shown = qobject_cast<QLabel *>(table->cellWidget(0, 0));
    // The gap is measured in the label's own font, three spaces wide, so it follows the font size
    // in use.
    const int clearGap = shown->fontMetrics().horizontalAdvance(QStringLiteral("   "));
    QVERIFY2(priceStarts - nameEnds >= clearGap,
             qPrintable(QStringLiteral("the name ends at %1, the price begins at %2, less than %3 px apart")
                            .arg(nameEnds).arg(priceStarts).arg(clearGap)));
    // Cell widgets are children of the table's viewport, so the label's geometry and the column
    // position share one coordinate system.
    QVERIFY(table->cellWidget(0, 0)->geometry().right() < priceStarts);
    QVERIFY(shown->text().endsWith(QChar(0x2026)));
    QCOMPARE(shown->toolTip(), name);
    // A short name is shown whole.
    QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(1, 0))->text(), QStringLiteral("Phone 1"));
}

void TestPaymentDetail::iconIsDownloadedOnceAndCached()
{
    TempAppFolder folder;
    FakeHttpServer server;
    server.setReply("/icon.png", FakeHttpReply::text(redSquare(), "image/png"));
    const QString url = server.url("/icon.png").toString();
    // The arguments after the address are the delay in milliseconds before the request and the
    // side of the icon in pixels.
    DownloadImageLabel first(url, 0, 40, nullptr);
    first.setFixedSize(40, 40);
    QTRY_VERIFY(first.pixmap() && !first.pixmap()->isNull());
    QCOMPARE(first.pixmap()->size(), QSize(40, 40));
    QVERIFY(first.cachePath().startsWith(folder.filePath("gameicons/40/")));
    // The file may appear a little after the picture does, so it is waited for. The second label
    // below depends on it.
    QTRY_VERIFY(QFile::exists(first.cachePath()));

    // A later label of the same address shows the cached file without asking.
    DownloadImageLabel second(url, 0, 40, nullptr);
    // No waiting here: the cached picture must be there as soon as the constructor returns.
    QVERIFY(second.pixmap() && !second.pixmap()->isNull());
    QCOMPARE(server.requestCount("/icon.png"), 1);

    // With a delay the request waits for it.
    DownloadImageLabel later(server.url("/icon.png?size=23").toString(), 30, 23, nullptr);
    QCOMPARE(server.requestCount(), 1);
    QVERIFY(server.waitForRequests(2));
}

void TestPaymentDetail::iconCacheIsEachUsersOwnInSharedInstallation()
{
    TempAppFolder folder;
    // This entry marks the installation as shared between users, which moves the cache from the
    // application folder to the user's data folder, set through XDG_DATA_HOME below.
    folder.writeFile("uninstall.ini", "[install]\npackaged=true\n");
    QTemporaryDir home;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", QFile::encodeName(home.path()));
    // Long enough never to ask: only the cache's place matters here.
    DownloadImageLabel label(QStringLiteral("http://127.0.0.1:9/icon.png"), 600000, 40, nullptr);
    QVERIFY2(label.cachePath().startsWith(home.filePath("RaVadur/gameicons/40/")), qPrintable(label.cachePath()));
    // Nothing may be created in the shared folder, not even an empty cache directory.
    QVERIFY(!QFileInfo::exists(folder.filePath("gameicons")));
}

void TestPaymentDetail::iconRetriesThreeTimes()
{
    TempAppFolder folder;
    FakeHttpServer server;
    server.setReply("/gone.png", FakeHttpReply::empty(404));
    DownloadImageLabel label(server.url("/gone.png").toString(), 0, 24, nullptr);
    QTRY_COMPARE(label.retryCount(), DownloadImageLabel::kMaxRetries);
    // The first try and three retries make four requests.
    QVERIFY(server.waitForRequests(4));
    // No fifth request follows the last retry.
    QTest::qWait(200);
    QCOMPARE(server.requestCount("/gone.png"), 4);
    // pixmap() returns a pointer here, null when no picture was ever set, so a null pointer and an
    // empty pixmap both count as showing nothing.
    QVERIFY(!label.pixmap() || label.pixmap()->isNull());
    QVERIFY(!QFile::exists(label.cachePath()));
}

void TestPaymentDetail::iconThatIsNoPicture()
{
    TempAppFolder folder;
    FakeHttpServer server;
    server.setReply("/fake.png", FakeHttpReply::text("<html>not a picture</html>", "image/png"));
    DownloadImageLabel label(server.url("/fake.png").toString(), 0, 24, nullptr);
    QVERIFY(server.waitForRequests(1));
    QTest::qWait(200);
    // An answer that arrives but does not decode is final. Unlike the 404 above it is not asked
    // for again, and its bytes must not reach the cache, where later labels would find them.
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(label.retryCount(), 0);
    QVERIFY(!label.pixmap() || label.pixmap()->isNull());
    QVERIFY(!QFile::exists(label.cachePath()));
}

void TestPaymentDetail::emptyAddressAsksNothing()
{
    TempAppFolder folder;
    DownloadImageLabel label(QString(), 0, 24, nullptr);
    QVERIFY(!label.pixmap() || label.pixmap()->isNull());
    QCOMPARE(label.retryCount(), 0);
}

void TestPaymentDetail::cacheNamesNeverCollide()
{
    // The addresses are chosen to trip up names taken from the address itself: the same last part
    // on two hosts, no file name at all, "..", and two that differ in the query alone.
    const QStringList urls{"http://a/x/icon.png", "http://b/y/icon.png", "http://a/x/", "http://a/x/..",
                           "http://a/icon.png?v=2", "http://a/icon.png?v=3"};
    QSet<QString> names;
    for (const QString &url : urls) {
        const QString name = DownloadImageLabel::cacheFileName(url);
        // Forty hex digits and ".png" leave no room for slashes, dots or question marks from the
        // address.
        static const QRegularExpression cached(QRegularExpression::anchoredPattern("[0-9a-f]{40}\\.png"));
        QVERIFY2(cached.match(name).hasMatch(), qPrintable(name));
        names.insert(name);
    }
    // A set drops duplicates, so equal sizes mean that no two addresses share a name.
    QCOMPARE(names.size(), urls.size());
}

QTEST_MAIN(TestPaymentDetail)
#include "tst_paymentdetail.moc"
