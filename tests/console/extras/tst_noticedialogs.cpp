/*
 * Shows QRCodeDialog and AntifraudWidget and checks what they present: picture size and pixels,
 * captions, the busy overlay, geometry and the closing signal. The dialog's pictures come from a
 * local HTTP server, so its tests wait for the picture or for the count of requests. The notice
 * gets its pictures directly and can be measured at once.
 */
#include "config/DevodGlobals.h"
#include "extras/AntifraudWidget.h"
#include "extras/QRCodeDialog.h"
#include "shell/ConsoleUtils.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {
// The image starts with undefined pixels, hence the fill. PNG is lossless, so the colour can be
// compared exactly after loading.
QByteArray pngOf(int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class TestNoticeDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void qrImageIsShownAtItsSizeWithTheLogo();
    void qrImageRetriesThenGivesUp();
    void emptyQrAddressShowsTheFailure();
    void qrPanelWrapsItsCaptionAndCentresThePicture_data();
    void qrPanelWrapsItsCaptionAndCentresThePicture();
    void tallNoticeIsShrunkToFit();
    void closingReportsTheCheckBox();
};

void TestNoticeDialogs::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestNoticeDialogs::qrImageIsShownAtItsSizeWithTheLogo()
{
    FakeHttpServer server;
    // Neither square nor 200 pixels large, so the check below shows that the picture is stretched
    // to the fixed size.
    server.setReply(QStringLiteral("/qr.png"), FakeHttpReply::text(pngOf(37, 53, Qt::darkCyan), "image/png"));
    QRCodeDialog dialog(nullptr);
    dialog.setQrCodeUrl(server.url(QStringLiteral("/qr.png")).toString());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.image().isNull(), TestWaits::reply);
    QCOMPARE(dialog.image().size(), QSize(200, 200));
    QCOMPARE(dialog.caption()->text(), QRCodeDialog::tr("Lb_ScanInsToPhone"));
    QVERIFY(dialog.busyOverlay()->isHidden());
    // The logo is painted over the centre; the corners keep the code's colour.
    const QImage shown = dialog.image().toImage();
    // Scaling a picture of one colour leaves that colour unchanged, so exact comparison holds in
    // the corners.
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::darkCyan));
    QCOMPARE(shown.pixelColor(199, 199), QColor(Qt::darkCyan));
    bool logoSeen = false;
    // Searches the 30 by 30 pixels around the centre at 100, 100 and stops at the first pixel of
    // another colour.
    for (int y = 85; y < 115 && !logoSeen; ++y) {
        for (int x = 85; x < 115 && !logoSeen; ++x)
            logoSeen = shown.pixelColor(x, y) != QColor(Qt::darkCyan);
    }
    // Where the logo resource cannot be loaded there is nothing to paint, and the check passes
    // without it.
    QVERIFY2(logoSeen || QPixmap(QStringLiteral(":/Default_1x/win_logo.png")).isNull(), "logo not painted");
}

void TestNoticeDialogs::qrImageRetriesThenGivesUp()
{
    FakeHttpServer server;
    server.setReply(QStringLiteral("/qr.png"), FakeHttpReply::empty(503));
    QRCodeDialog dialog(nullptr);
    dialog.setQrCodeUrl(server.url(QStringLiteral("/qr.png")).toString());
    // One first attempt plus kMaxRetries repeats.
    QVERIFY(server.waitForRequests(1 + QRCodeDialog::kMaxRetries, TestWaits::reply));
    // Time in which one repeat too many would show in the count.
    QTest::qWait(300);
    QCOMPARE(server.requestCount(), 1 + QRCodeDialog::kMaxRetries);
    QVERIFY(!dialog.busyOverlay()->isHidden());
}

void TestNoticeDialogs::emptyQrAddressShowsTheFailure()
{
    QRCodeDialog dialog(nullptr);
    // The failure is shown within this call; no event loop runs before the checks.
    dialog.setQrCodeUrl(QString());
    QCOMPARE(dialog.caption()->text(), QRCodeDialog::tr("Lb_QueryQRCodeFailed"));
    QVERIFY(!dialog.busyOverlay()->isHidden());
}

void TestNoticeDialogs::qrPanelWrapsItsCaptionAndCentresThePicture_data()
{
    QTest::addColumn<bool>("failed");
    QTest::newRow("scan to install") << false;
    QTest::newRow("could not be loaded") << true;
}

void TestNoticeDialogs::qrPanelWrapsItsCaptionAndCentresThePicture()
{
    QFETCH(bool, failed);
    // The real English texts are loaded because the checks below depend on how long the caption
    // and its words are.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(&english);
    // QVERIFY returns from the function on failure, so the removal is tied to the scope. The guard
    // is declared after the translator and so runs before it is destroyed.
    const auto restore = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    QWidget anchor;
    anchor.setGeometry(600, 100, 40, 30);
    QRCodeDialog dialog(&anchor);
    if (failed)
        dialog.setQrCodeUrl(QString());
    // The anchor's lower right corner: 600 + 40 across and 100 + 30 down.
    const QPoint corner(640, 130);
    dialog.popupAt(corner.x(), corner.y());
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // As wide as popupAt reckons it, so that it ends under the link button.
    QCOMPARE(dialog.frameGeometry().right() + 1, corner.x());

    QLabel *caption = dialog.caption();
    QLabel *image = dialog.imageLabel();
    const QRect inside = caption->parentWidget()->rect();
    const QString where = caption->text();
    // The caption keeps clear of the panel's edges and shows whole.
    QVERIFY2(caption->geometry().left() >= 8 && inside.right() - caption->geometry().right() >= 8, qPrintable(where));
    // Applies the style's font first; measured earlier, the text could have another size.
    caption->ensurePolished();
    QVERIFY2(caption->heightForWidth(caption->width()) <= caption->height(), qPrintable(where));
    // Word wrap breaks only between words, so each single word has to fit the width as well.
    const QFontMetrics metrics(caption->font());
    for (const QString &word : caption->text().split(QLatin1Char(' ')))
        QVERIFY2(metrics.horizontalAdvance(word) <= caption->width(), qPrintable(word));
    // The picture stands in the middle, under the caption.
    const int leftGap = image->geometry().left() - inside.left();
    const int rightGap = inside.right() - image->geometry().right();
    // An odd number of spare pixels cannot be halved evenly, so a difference of 1 is allowed.
    QVERIFY2(qAbs(leftGap - rightGap) <= 1, qPrintable(QStringLiteral("%1 | %2").arg(leftGap).arg(rightGap)));
    QVERIFY(image->geometry().top() > caption->geometry().bottom());
}

void TestNoticeDialogs::tallNoticeIsShrunkToFit()
{
    QWidget content;
    content.resize(800, 400);
    auto *notice = new AntifraudWidget(&content);
    notice->setGeometry(content.rect());
    content.show();
    // A third of this height would be 800, twice the height of the area, so the usual size does
    // not fit and a larger divisor is needed.
    QImage tall(1200, 2400, QImage::Format_RGB32);
    tall.fill(Qt::red);
    notice->setImage(QPixmap::fromImage(tall));

    // What remains of the 400 pixels after the check box, the button and the fixed gaps of 10 and
    // 16.
    const int room = 400 - 10 - notice->checkBox()->height() - 16 - notice->closeButton()->height();
    const QRect picture = notice->pictureRect();
    QVERIFY(qAbs(picture.height() - room) <= 1);
    // One divisor for both sides keeps the shape.
    QVERIFY(qAbs(picture.width() * 2 - picture.height()) <= 2);
    QCOMPARE(picture.x(), (800 - picture.width()) / 2);
    QVERIFY(picture.top() >= 0);
    QVERIFY(notice->closeButton()->geometry().bottom() < 400);

    // A small picture is shown at a third and stays centred when the area grows.
    QImage small(300, 150, QImage::Format_RGB32);
    // The pixels are left unset, since only the size is looked at.
    notice->setImage(QPixmap::fromImage(small));
    // 300 by 150 divided by 3 gives 100 by 50. On a small screen the divisor is 4: 75, and 37.5
    // cut to 37.
    const QSize expected = isSmallScreen() ? QSize(75, 37) : QSize(100, 50);
    QCOMPARE(notice->pictureRect().size(), expected);
    content.resize(1000, 600);
    // The notice does not follow its parent here; the test hands it the new area itself.
    notice->setGeometry(content.rect());
    QCOMPARE(notice->pictureRect().size(), expected);
    QCOMPARE(notice->pictureRect().x(), (1000 - expected.width()) / 2);
}

void TestNoticeDialogs::closingReportsTheCheckBox()
{
    QWidget content;
    auto *notice = new AntifraudWidget(&content);
    content.show();
    // Shown first, so that being hidden at the end is the result of the click.
    notice->show();
    QSignalSpy closed(notice, &AntifraudWidget::sig_closeWidget);
    notice->checkBox()->setChecked(true);
    notice->closeButton()->click();
    QCOMPARE(closed.count(), 1);
    // The signal's first argument carries the state of the check box.
    QCOMPARE(closed.first().first().toBool(), true);
    QVERIFY(notice->isHidden());
}

// Widgets need the full application object, unlike tests that run without a GUI.
QTEST_MAIN(TestNoticeDialogs)
#include "tst_noticedialogs.moc"
