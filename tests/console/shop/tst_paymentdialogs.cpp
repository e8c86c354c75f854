/*
 * Drives the payment dialogs through their accessors and buttons, with a local HTTP server giving
 * the code pictures, refreshed orders and payment records. In the QR dialog a loaded picture
 * starts the countdown, its end uncovers the refresh button, and a click there fetches a new order
 * number and picture, up to a limit. Tests of that cycle give the ticks or the expiry themselves
 * instead of waiting minutes. init() and cleanup() give each run a new settings folder, but the
 * host address, the user and the configuration object are shared by the whole process, so tests
 * that need a particular value set it first.
 */
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "MessageBoxAnswerer.h"
#include "TableTextStarts.h"
#include "WidgetTestEnv.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "shop/CloneTipDialog.h"
#include "shop/CountDownWidget.h"
#include "shop/CustomizeToolTipEx.h"
#include "shop/NewPaymentDialog.h"
#include "shop/PaymentNoNeedDialog.h"
#include "shop/ShopPayDialogs.h"
#include "extras/PurchaseHistoryDialog.h"
#include "widgets/RodeMsgBox.h"
#include "util/DisplayScale.h"
#include "widgets/AppStyle.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The QR payment dialog, its countdown, and the processing and clone tips.
class TestPaymentDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countDownGoesByTicks();
    void payTypeLooks_data();
    void payTypeLooks();
    void logoSitsInTheMiddle();
    void productNameGivesWayToThePrice_data();
    void productNameGivesWayToThePrice();
    void freeModeNeedsNoPicture();
    void failedPictureIsTriedFourTimes();
    void tenRefreshesThenTheDialogCloses();
    void h5TipFollowsThePriceRecord_data();
    void h5TipFollowsThePriceRecord();
    void hintAndRefreshButtonFitTheirPlaces_data();
    void hintAndRefreshButtonFitTheirPlaces();
    void cloneTipRemembersNotToRemind();
    void processingDialogClosesWithItsButton();
    void ordersOfUnknownFateOfferThePaymentRecords();

private:
    // The settings the tests write stay in a folder of their own.
    std::unique_ptr<TempAppFolder> m_folder;
};

namespace {
// The default side of 60 differs from the 147 pixels the composed code is given, so the picture
// has to be scaled.
QByteArray pngOf(const QColor &colour, int side = 60)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An order of one line, 2 at 12.50 making 25.00, with no duration. ctrl and msg are what the tests
// of the h5 tip vary, and the others leave them empty.
PaymentDetailInfo priceRecord(int ctrl = 0, const QString &msg = QString())
{
    PaymentDetailInfo price;
    price.total_amount = QStringLiteral("25.00");
    price.subject = QStringLiteral("Upgrade");
    price.ctrl = ctrl;
    price.msg = msg;
    price.payment.append({QStringLiteral("Upgrade to pro"), QStringLiteral("12.50"), QStringLiteral("2"), QString(),
                          QStringLiteral("25.00")});
    return price;
}

// Finds a label by its object name. The result is null if the name does not exist, and callers use
// it unchecked, so renaming these objects in the dialog means changing the tests as well.
QLabel *iconLabel(const QDialog &dialog, const char *name)
{
    return dialog.findChild<QLabel *>(QLatin1String(name));
}
} // namespace

// QtTest calls this before each test function and each of its data rows, so every row starts with
// a new folder and a known user.
void TestPaymentDialogs::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    UserManager::getInstance()->username = QStringLiteral("demo");
    UserManager::getInstance()->usertoken = QStringLiteral("token");
}

void TestPaymentDialogs::cleanup()
{
    // The folder goes before the next init() makes its successor, so two of them never exist side
    // by side.
    m_folder.reset();
}

void TestPaymentDialogs::countDownGoesByTicks()
{
    CountDownWidget countDown(1, nullptr);
    // The test gives every tick itself.
    countDown.setTickInterval(24 * 3600 * 1000);
    QSignalSpy finished(&countDown, &CountDownWidget::sig_countDownFinished);
    countDown.startCountDown(NewPaymentDialog::kCodeValidMs);
    countDown.tick();
    // The text is minutes, seconds and hundredths. A tick takes off 10 ms: three minutes are
    // 180000 ms, and one tick later 179990 ms read 02:59:99.
    QCOMPARE(countDown.shownText(), QString("02:59:99"));
    countDown.tick();
    QCOMPARE(countDown.shownText(), QString("02:59:98"));
    // Two ticks are done, and this runs the 3rd to the 17999th. Of the 18000 ticks in three
    // minutes one is then left, which shows as 00:00:01.
    for (int tick = 3; tick < 18000; ++tick)
        countDown.tick();
    QCOMPARE(countDown.shownText(), QString("00:00:01"));
    QVERIFY(finished.isEmpty());
    countDown.tick();
    QCOMPARE(countDown.shownText(), QString("00:00:00"));
    // The signal comes with the tick that reaches zero, once, and the count stops by itself.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!countDown.isRunning());

    // A new start replaces the running count.
    countDown.startCountDown(1000);
    countDown.tick();
    QCOMPARE(countDown.shownText(), QString("00:00:99"));
}

void TestPaymentDialogs::payTypeLooks_data()
{
    QTest::addColumn<QString>("payType");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("wechat");
    QTest::addColumn<bool>("alipay");
    // The hints are compared as translation keys, since no translator is installed in this test.
    QTest::newRow("alipay") << "ali_pay" << "Lb_PlsOpenAliPayForPayment" << false << true;
    QTest::newRow("wechat") << "wx_pay" << "Lb_PlsOpenWeChatPayForPayment" << true << false;
    QTest::newRow("h5") << "h5_pay" << "Lb_PlsOpenWeChatOrAlipayPayForPayment" << true << true;
    // An unknown pay type gets the same general hint as h5 but neither of the two icons.
    QTest::newRow("unknown") << "card" << "Lb_PlsOpenWeChatOrAlipayPayForPayment" << false << false;
}

void TestPaymentDialogs::payTypeLooks()
{
    QFETCH(QString, payType);
    QFETCH(QString, hint);
    QFETCH(bool, wechat);
    QFETCH(bool, alipay);
    NewPaymentDialog dialog(QStringLiteral("N1"), payType, QString(), priceRecord(), nullptr);
    QCOMPARE(dialog.hintLabel()->text(), hint);
    // The dialog is never shown here, so isVisible() would be false for both icons. isVisibleTo()
    // tells whether the label would appear together with the dialog.
    QCOMPARE(iconLabel(dialog, "payment_wechat_label")->isVisibleTo(&dialog), wechat);
    QCOMPARE(iconLabel(dialog, "payment_alipay_label")->isVisibleTo(&dialog), alipay);
    QCOMPARE(dialog.qrLabel()->size(), QSize(scaledPixels(147), scaledPixels(147)));
    QCOMPARE(dialog.detailTable()->rowCount(), 1);
}

void TestPaymentDialogs::logoSitsInTheMiddle()
{
    // The logo is smaller than its place, so the checks below also prove that it is scaled up to
    // kLogoSide.
    QPixmap logo(10, 10);
    logo.fill(Qt::red);
    const int side = 147;
    const QImage qr = NewPaymentDialog::composeQrPixmap(pngOf(Qt::white), logo, side).toImage();
    QCOMPARE(qr.size(), QSize(side, side));
    const int logoSide = scaledPixels(NewPaymentDialog::kLogoSide);
    // The first column and row of the logo. The checks take the pixel at this corner, its left
    // neighbour, and the first pixel past the right edge, so a shift by one is noticed.
    const int from = (side - logoSide) / 2;
    QCOMPARE(QColor(qr.pixel(side / 2, side / 2)), QColor(Qt::red));
    QCOMPARE(QColor(qr.pixel(from, from)), QColor(Qt::red));
    QCOMPARE(QColor(qr.pixel(from - 1, from)), QColor(Qt::white));
    QCOMPARE(QColor(qr.pixel(from + logoSide, from)), QColor(Qt::white));
    // Other pay types: the picture as it came, and a picture that does not
    // decode gives nothing to show.
    QCOMPARE(QColor(NewPaymentDialog::composeQrPixmap(pngOf(Qt::white), QPixmap(), side).toImage().pixel(73, 73)),
             QColor(Qt::white));
    // Bytes that are no picture give a null pixmap even though a logo is at hand, not a logo on an
    // empty ground.
    QVERIFY(NewPaymentDialog::composeQrPixmap("not a picture", logo, side).isNull());
}

void TestPaymentDialogs::productNameGivesWayToThePrice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("tip");
    const QString ellipsis(QChar(0x2026));
    // The name shortened, its duration whole.
    QTest::newRow("long name and duration") << "Renewal, Standard phone" << "30 days" << ellipsis + " - 30 days"
                                            << "Renewal, Standard phone - 30 days";
    QTest::newRow("long name") << "Renewal of the Standard plan for mobile games" << "" << ellipsis
                               << "Renewal of the Standard plan for mobile games";
    // A line that fits is shown as it is and has no tool tip.
    QTest::newRow("short name and duration") << "Renewal" << "30 day" << "Renewal - 30 day" << "";
    // Where the duration alone fills the column, both are shortened.
    QTest::newRow("very long duration") << "Renewal" << "30 days, then every month until it is cancelled" << ellipsis
                                        << "Renewal - 30 days, then every month until it is cancelled";
}

// The order's lines as the user sees them with the program's look: a name
// ends before the unit price beside it; the whole line is its tool tip.
void TestPaymentDialogs::productNameGivesWayToThePrice()
{
    QFETCH(QString, name);
    QFETCH(QString, duration);
    QFETCH(QString, shown);
    QFETCH(QString, tip);
    QVERIFY(loadStyle());
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    PaymentDetailInfo price = priceRecord();
    // The fields in order: name, unit price, count, duration, amount. Name and duration share the
    // first column, joined by " - ".
    price.payment[0] = {name, QStringLiteral("22.00"), QStringLiteral("1"), duration, QStringLiteral("22.00")};
    NewPaymentDialog dialog(QStringLiteral("N1"), QStringLiteral("ali_pay"), QString(), price, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.detailTable();
    auto *label = qobject_cast<QLabel *>(table->cellWidget(0, 0));
    QVERIFY(label);
    // How many letters remain before the ellipsis depends on the font, so for shortened names just
    // the ellipsis and what follows it is looked for. Other texts must match exactly.
    if (shown.startsWith(QChar(0x2026)))
        QVERIFY2(label->text().contains(shown), qPrintable(label->text()));
    else
        QCOMPARE(label->text(), shown);
    QCOMPARE(label->toolTip(), tip);
    // The name's text, laid out whole, ends clearly before the price's
    // begins: a gap of a space or so read as one phrase with it.
    const int nameEnds = TableTextStarts::valueEnd(table, 0, 0);
    // Adding the column's left edge brings the start of the price into the same viewport
    // coordinates as the end of the name.
    const int priceStarts = TableTextStarts::value(table, 0, 1) + table->columnViewportPosition(1);
    // A price starting left of its own column would make the gap below meaningless.
    QVERIFY(priceStarts >= table->columnViewportPosition(1));
    const int clearGap = label->fontMetrics().horizontalAdvance(QStringLiteral("   "));
    QVERIFY2(priceStarts - nameEnds >= clearGap,
             qPrintable(QStringLiteral("\"%1\" ends at %2, the price begins at %3, less than %4 px apart")
                            .arg(label->text()).arg(nameEnds).arg(priceStarts).arg(clearGap)));
    // The label itself must also stay inside its column, not just the text in it.
    QVERIFY(label->geometry().right() < table->columnViewportPosition(1));
}

void TestPaymentDialogs::freeModeNeedsNoPicture()
{
    // With order number, pay type and address all empty, the dialog has nothing to be scanned. It
    // offers an OK button instead and creates no countdown.
    NewPaymentDialog dialog(QString(), QString(), QString(), priceRecord(), nullptr);
    QVERIFY(dialog.isFreeMode());
    QVERIFY(dialog.freeOkButton());
    QVERIFY(!dialog.countDown());
    QSignalSpy confirmed(&dialog, &NewPaymentDialog::sig_freeComfirm);
    dialog.freeOkButton()->click();
    QCOMPARE(confirmed.size(), 1);
}

void TestPaymentDialogs::failedPictureIsTriedFourTimes()
{
    FakeHttpServer server;
    // Three failures, then the picture: the fourth try shows it.
    server.queueReply(QStringLiteral("/qr.png"), FakeHttpReply::empty(503));
    // A successful status with an empty body counts as a failure too, since there is no picture in
    // it.
    server.queueReply(QStringLiteral("/qr.png"), FakeHttpReply::empty(200));
    server.queueReply(QStringLiteral("/qr.png"), FakeHttpReply::empty(503));
    server.setReply(QStringLiteral("/qr.png"), FakeHttpReply::text(pngOf(Qt::black), "image/png"));
    NewPaymentDialog shown(QStringLiteral("N1"), QStringLiteral("wx_pay"), server.url("/qr.png").toString(),
                           priceRecord(), nullptr);
    // The countdown starts when the picture is there, so its running is the sign that loading
    // succeeded.
    QTRY_VERIFY(shown.countDown()->isRunning());
    QCOMPARE(server.requestCount(QStringLiteral("/qr.png")), 4);
    QVERIFY(!shown.busyIndicator()->isVisibleTo(&shown));

    // Four failures: the dialog waits with its busy indicator turning.
    server.clearRequests();
    server.setReply(QStringLiteral("/qr.png"), FakeHttpReply::empty(503));
    NewPaymentDialog failed(QStringLiteral("N1"), QStringLiteral("wx_pay"), server.url("/qr.png").toString(),
                            priceRecord(), nullptr);
    QVERIFY(server.waitForRequests(4, TestWaits::reply, QStringLiteral("/qr.png")));
    QVERIFY(failed.busyIndicator()->isVisibleTo(&failed));
    // A code that was never shown cannot expire, so the countdown stays still.
    QVERIFY(!failed.countDown()->isRunning());
}

void TestPaymentDialogs::tenRefreshesThenTheDialogCloses()
{
    FakeHttpServer server;
    // The refresh request goes to the host and version in these globals, so they must point to the
    // fake server before the first click.
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    server.setReply(QStringLiteral("/qr.png"), FakeHttpReply::text(pngOf(Qt::black), "image/png"));
    // Answers each refresh with the order number it was sent plus one "+", so the number itself
    // records how many refreshes led to it. The new code address carries it as a query, and
    // requests are still counted under the plain path.
    server.setHandler(QStringLiteral("/v3/paycharge.php"), [&server](const FakeHttpRequest &request) {
        const QString next = request.form.value("orderno").toString() + "+";
        return FakeHttpReply::json(
            {{"rc", 0}, {"data", QVariantMap{{"code", server.url("/qr.png?o=" + next).toString()}, {"orderno", next}}}});
    });
    NewPaymentDialog dialog(QStringLiteral("N1"), QStringLiteral("wx_pay"), server.url("/qr.png").toString(),
                            priceRecord(), nullptr);
    // The real countdown must not run out in the middle of the loop. Expiry is brought about by
    // calling onCountdownFinished().
    dialog.countDown()->setTickInterval(24 * 3600 * 1000);
    QSignalSpy stopPolls(&dialog, &NewPaymentDialog::sig_stopQueryPayStatus);
    QTRY_VERIFY(dialog.countDown()->isRunning());
    for (int refresh = 1; refresh <= NewPaymentDialog::kRefreshes; ++refresh) {
        dialog.onCountdownFinished();
        QVERIFY(dialog.refreshButton()->isVisibleTo(&dialog));
        // Page 1 of the stack belongs to the expired code, page 0 to a valid one.
        QCOMPARE(dialog.hintStack()->currentIndex(), 1);
        // While refreshes remain, the payment status goes on being queried, as the order may still
        // be paid.
        QVERIFY(stopPolls.isEmpty());
        dialog.refreshButton()->click();
        // The button goes with the click itself, before any answer has come, so one expiry cannot
        // send two refreshes.
        QVERIFY(!dialog.refreshButton()->isVisibleTo(&dialog));
        // One picture from opening the dialog and one for each refresh so far.
        QTRY_COMPARE(server.requestCount(QStringLiteral("/qr.png")), 1 + refresh);
        QTRY_COMPARE(dialog.hintStack()->currentIndex(), 0);
        QVERIFY(dialog.countDown()->isRunning());
    }
    const FakeHttpRequest last = server.lastRequest(QStringLiteral("/v3/paycharge.php"));
    QCOMPARE(last.form.value("action").toString(), QString("refreshpayment"));
    // Each refresh goes on from the order number the previous one gave.
    QCOMPARE(last.form.value("orderno").toString(), QString("N1+++++++++"));
    QCOMPARE(dialog.orderNo(), QString("N1++++++++++"));

    // The eleventh expiry finds no refresh left, so the queries are told to stop. The button still
    // appears, but its click brings the message and closes the dialog.
    dialog.onCountdownFinished();
    QCOMPARE(stopPolls.size(), 1);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // The answerer has to be in place before the click, because the box is opened and answered
    // within it.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    dialog.refreshButton()->click();
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_ReachRefreshLimit")));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The last click sent nothing: the server has seen the ten allowed refreshes and no more.
    QCOMPARE(server.requestCount(QStringLiteral("/v3/paycharge.php")), NewPaymentDialog::kRefreshes);
}

void TestPaymentDialogs::h5TipFollowsThePriceRecord_data()
{
    QTest::addColumn<QString>("payType");
    QTest::addColumn<int>("ctrl");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("shown");
    QTest::newRow("h5 with a message") << "h5_pay" << 1 << "Pay within the app" << true;
    // The message is the same as in the row above, so ctrl alone decides: 1 shows the tip, while
    // 3, with the second bit set as well, keeps it away.
    QTest::newRow("h5, both bits set") << "h5_pay" << 3 << "Pay within the app" << false;
    QTest::newRow("h5 without a message") << "h5_pay" << 0 << "" << false;
    QTest::newRow("other pay type") << "ali_pay" << 0 << "Pay within the app" << false;
}

void TestPaymentDialogs::h5TipFollowsThePriceRecord()
{
    QFETCH(QString, payType);
    QFETCH(int, ctrl);
    QFETCH(QString, msg);
    QFETCH(bool, shown);
    NewPaymentDialog dialog(QStringLiteral("N1"), payType, QString(), priceRecord(ctrl, msg), nullptr);
    dialog.show();
    if (shown) {
        // The tip comes shortly after construction, so it is waited for.
        QTRY_VERIFY(dialog.tip()->isVisible());
        QCOMPARE(dialog.tip()->textLabel()->text(), msg);
        const QRect qr = dialog.qrLabel()->geometry();
        // The tip must not cover the code that is to be scanned.
        QVERIFY(dialog.tip()->geometry().top() > qr.bottom());
    } else {
        // The tip would come 10 ms after construction, before this.
        bool later = false;
        // This timer starts after the tip's and runs twice as long, so once it has fired the tip's
        // moment has passed.
        QTimer::singleShot(20, [&later] { later = true; });
        QTRY_VERIFY(later);
        QVERIFY(!dialog.tip()->isVisible());
    }
}

void TestPaymentDialogs::hintAndRefreshButtonFitTheirPlaces_data()
{
    QTest::addColumn<QString>("payType");
    QTest::newRow("h5") << "h5_pay";
    QTest::newRow("wechat") << "wx_pay";
}

void TestPaymentDialogs::hintAndRefreshButtonFitTheirPlaces()
{
    QFETCH(QString, payType);
    QVERIFY(WidgetTestEnv::setUp());
    QTranslator english;
    // Keys and real sentences differ in length, so whether the texts fit can only be judged with a
    // translation loaded.
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    FakeHttpServer server;
    server.setReply(QStringLiteral("/qr.png"), FakeHttpReply::text(pngOf(Qt::black), "image/png"));
    NewPaymentDialog dialog(QStringLiteral("N1"), payType, server.url("/qr.png").toString(), priceRecord(), nullptr);
    dialog.show();
    // The layout is measured once the code is shown, as the user would see it.
    QTRY_VERIFY(dialog.countDown()->isRunning());

    // The whole hint is inside its label, and the label inside the right half.
    QLabel *hint = dialog.hintLabel();
    QVERIFY(!hint->text().startsWith("Lb_"));
    // The height of 10000 stands for no limit: the text wraps at the label's width and the result
    // tells how high it becomes. A single word wider than the label shows up as too great a width.
    const QRect needed = hint->fontMetrics().boundingRect(QRect(0, 0, hint->width(), 10000),
                                                          int(hint->alignment()) | Qt::TextWordWrap, hint->text());
    QVERIFY2(needed.width() <= hint->width() && needed.height() <= hint->height(),
             qPrintable(QString("%1 needs %2x%3 in %4x%5")
                            .arg(hint->text())
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(hint->width())
                            .arg(hint->height())));
    QWidget *half = dialog.qrLabel()->parentWidget();
    // The label may sit inside other widgets, so its corner is mapped into the right half before
    // the two are compared.
    const QRect inHalf(hint->mapTo(half, QPoint(0, 0)), hint->size());
    QVERIFY(half->rect().contains(inHalf));
    QVERIFY(dialog.hintStack()->geometry().bottom() < half->height());

    // The expired code's refresh button covers the code.
    dialog.onCountdownFinished();
    QVERIFY(dialog.refreshButton()->isVisible());
    // geometry() counts from the button's parent and rect() starts at 0,0, so the button is
    // expected to lie inside the code label and fill it.
    QCOMPARE(dialog.refreshButton()->geometry(), dialog.qrLabel()->rect());
}

void TestPaymentDialogs::cloneTipRemembersNotToRemind()
{
    RodeConfig *config = RodeConfig::getInstance();
    config->setRodeConfig(ConfigKeys::Preference::showclone, true);
    config->setRodeConfig(ConfigKeys::Preference::clone_help_url, QStringLiteral("http://127.0.0.1:1/clone.html"));
    // An address in the configuration comes first. Once it is empty, the page is built from the
    // host address and /help/clone.html.
    QCOMPARE(CloneTipDialog::helpPageUrl(), QUrl("http://127.0.0.1:1/clone.html"));
    config->setRodeConfig(ConfigKeys::Preference::clone_help_url, QString());
    gHostAddress = QStringLiteral("http://127.0.0.1:2");
    QCOMPARE(CloneTipDialog::helpPageUrl(), QUrl("http://127.0.0.1:2/help/clone.html"));

    CloneTipDialog dialog(nullptr);
    QVERIFY(!dialog.notAgainBox()->isChecked());
    dialog.notAgainBox()->click();
    // The box says the opposite of the setting: ticking it stores false. The value is stored with
    // the click, without waiting for the dialog to close, and a second click takes it back.
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::showclone).toBool(), false);
    dialog.notAgainBox()->click();
    QCOMPARE(config->getRodeConfig(ConfigKeys::Preference::showclone).toBool(), true);
}

void TestPaymentDialogs::processingDialogClosesWithItsButton()
{
    PaymentNoNeedDialog dialog(nullptr);
    // open() returns at once, where exec() would hold the test until somebody closed the dialog.
    dialog.open();
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.closeButton()->click();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// The notice of a late answer leaves the console usable and goes when the
// answer comes; it and the box about an order of unknown fate lead to the
// account's payment records.
void TestPaymentDialogs::ordersOfUnknownFateOfferThePaymentRecords()
{
    FakeHttpServer server;
    // One page with one record, which is the count the records dialog must reach below.
    server.setReply(QStringLiteral("/v3/getpayment.php"),
                    FakeHttpReply::rawJson(R"({"rc":0,"data":{"totalpage":"1","list":[{"orderno":"SIM000001"}]}})"));
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    QWidget page;
    page.resize(800, 500);
    page.show();
    auto *dialogs = new ShopPayDialogs(&page, &page);
    const QString recordsText = ShopPayDialogs::paymentRecordsText();
    QVERIFY(!recordsText.isEmpty());

    dialogs->showLateAnswer(QStringLiteral("late"));
    // The pointer turns null when the box is deleted, which is how its end is noticed further
    // down.
    QPointer<RodeMsgBox> notice = dialogs->lateNotice();
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->isModal());
    // Shown once however often the road says so.
    dialogs->showLateAnswer(QStringLiteral("late"));
    // The second call must keep the same box, neither stacking another on it nor replacing it.
    QCOMPARE(dialogs->lateNotice(), notice.data());
    QPushButton *records = nullptr;
    // The button is found by its text, so the text has to come from the same function the dialogs
    // use.
    for (QPushButton *button : notice->findChildren<QPushButton *>()) {
        if (button->text() == recordsText)
            records = button;
    }
    QVERIFY(records);
    records->click();
    QVERIFY(dialogs->paymentRecords());
    QVERIFY(dialogs->paymentRecords()->isVisible());
    // The list is filled when the server's answer arrives, some time after the dialog has
    // appeared.
    QTRY_COMPARE(dialogs->paymentRecords()->records().size(), 1);
    // Looking at the records does not dismiss the notice, since the late answer is still awaited.
    QVERIFY(notice->isVisible());
    dialogs->closeLateAnswer();
    // Closing may delete the box only when the event loop next runs, so this is polled.
    QTRY_VERIFY(notice.isNull());

    // Hidden first, so that its being visible again below can only come from the second box.
    dialogs->paymentRecords()->hide();
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(recordsText)});
    // Unlike the notice, this box is answered before the call returns, so the answerer must exist
    // beforehand.
    dialogs->showOrderFateUnknown(QStringLiteral("unknown"));
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("unknown")));
    QVERIFY(dialogs->paymentRecords()->isVisible());
    // Opening the records again asks the server anew, so an order settled in the meantime can
    // appear in the list.
    QTRY_COMPARE(server.requestCount(QStringLiteral("/v3/getpayment.php")), 2);
}

QTEST_MAIN(TestPaymentDialogs)
#include "tst_paymentdialogs.moc"
