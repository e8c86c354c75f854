/*
 * Pins down the numbers behind the phone window's drawing helpers: opacity, centring, outline
 * width, label placement and language codes. Most tests feed plain values to a free function and
 * compare the result. Those on pixmaps and images read single pixels back, and the outlined-text
 * test scans a whole picture for the columns that were painted. No state is shared between tests.
 */
#include "common/StyleHelpers.h"

#include <QPainter>
#include <QtTest>

// Drawing and language helpers of the phone window.
class TestStyleHelpers : public QObject
{
    Q_OBJECT
private slots:
    void transparencyCurve_data();
    void transparencyCurve();
    void opacityScalesAlpha();
    void emptyPixmapsStayEmpty();
    void composeCentersTheTop();
    void outlineWidthIsBounded_data();
    void outlineWidthIsBounded();
    void labelsCentreAndStayOnThePicture_data();
    void labelsCentreAndStayOnThePicture();
    void outlinedTextKeepsToThePicture();
    void languageCodes();
};

void TestStyleHelpers::transparencyCurve_data()
{
    QTest::addColumn<int>("transparency");
    QTest::addColumn<double>("opacity");
    // The rows fit two straight pieces that meet at 10. Up to there each step adds 0.08, so 5
    // gives 0.4; the remaining 90 steps share the last 0.2, so 55 gives 0.8 + 45 / 90 * 0.2 = 0.9.
    QTest::newRow("0") << 0 << 0.0;
    QTest::newRow("5") << 5 << 0.4;
    QTest::newRow("10") << 10 << 0.8;
    QTest::newRow("55") << 55 << 0.9;
    QTest::newRow("100") << 100 << 1.0;
}

void TestStyleHelpers::transparencyCurve()
{
    QFETCH(int, transparency);
    QFETCH(double, opacity);
    // An absolute tolerance also works for the 0.0 row, where a relative comparison has nothing to
    // scale by.
    QVERIFY(qAbs(transparencyToOpacity(transparency) - opacity) < 1e-9);
}

void TestStyleHelpers::opacityScalesAlpha()
{
    QPixmap red(4, 4);
    red.fill(Qt::red);
    // Here 50 is a plain percentage: 255 * 0.5 = 127.5, cut to 127. The next call goes through the
    // curve instead, where 10 means 0.8, and 255 * 0.8 = 204.
    QCOMPARE(qAlpha(pixmapWithOpacity(red, 50).toImage().pixel(1, 1)), 127);
    QCOMPARE(qAlpha(pixmapWithTransparency(red, 10).toImage().pixel(1, 1)), 204);
}

void TestStyleHelpers::emptyPixmapsStayEmpty()
{
    QVERIFY(pixmapWithOpacity(QPixmap(), 50).isNull());
    QVERIFY(pixmapWithTransparency(QPixmap(), 50).isNull());
}

void TestStyleHelpers::composeCentersTheTop()
{
    QImage base(10, 10, QImage::Format_ARGB32);
    base.fill(Qt::blue);
    QImage top(4, 4, QImage::Format_ARGB32);
    top.fill(Qt::green);
    const QImage result = composeCentered(base, top);
    QCOMPARE(result.size(), QSize(10, 10));
    // The margin is (10 - 4) / 2 = 3, so the top covers pixels 3 to 6 in both directions. Pixels 2
    // and 7 are the nearest ones still showing the base.
    QCOMPARE(QColor(result.pixel(3, 3)), QColor(Qt::green));
    QCOMPARE(QColor(result.pixel(6, 6)), QColor(Qt::green));
    QCOMPARE(QColor(result.pixel(2, 2)), QColor(Qt::blue));
    QCOMPARE(QColor(result.pixel(7, 7)), QColor(Qt::blue));
}

void TestStyleHelpers::outlineWidthIsBounded_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("width");
    // The middle row fits a twentieth of the pixel size. By that measure 40 would give 2 and 200
    // would give 10, which the limits turn into 3 and 6.
    QTest::newRow("small font raised to 3") << 40 << 3;
    QTest::newRow("middle") << 100 << 5;
    QTest::newRow("large font held at 6") << 200 << 6;
}

void TestStyleHelpers::outlineWidthIsBounded()
{
    QFETCH(int, pixelSize);
    QTEST(outlineWidthFor(pixelSize), "width");
}

void TestStyleHelpers::labelsCentreAndStayOnThePicture_data()
{
    QTest::addColumn<QRect>("around");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("placed");
    const QRect picture(0, 0, 200, 100);
    // Centring gives x = 50 + (30 - 10) / 2 = 60 and y = 40 + (30 - 20) / 2 = 45.
    QTest::newRow("narrower than its item") << QRect(50, 40, 30, 30) << QSize(10, 20) << picture << QRect(60, 45, 10, 20);
    // Wider than the item: centred on it, not begun at its middle.
    QTest::newRow("wider than its item") << QRect(50, 40, 30, 30) << QSize(60, 20) << picture << QRect(35, 45, 60, 20);
    // Centred, the label would start at 165 and end past the picture's width of 200, so it is
    // pulled back to 200 - 60 = 140.
    QTest::newRow("at the right edge") << QRect(180, 40, 30, 30) << QSize(60, 20) << picture << QRect(140, 45, 60, 20);
    QTest::newRow("at the left edge") << QRect(-5, 40, 30, 30) << QSize(60, 20) << picture << QRect(0, 45, 60, 20);
    QTest::newRow("at the bottom") << QRect(50, 85, 30, 30) << QSize(10, 20) << picture << QRect(60, 80, 10, 20);
    // A label that cannot fit is centred on the picture, not on its item: (200 - 240) / 2 = -20,
    // which cuts both ends equally.
    QTest::newRow("wider than the picture") << QRect(180, 40, 30, 30) << QSize(240, 20) << picture
                                            << QRect(-20, 45, 240, 20);
    // An empty bounds rectangle switches the limits off, so the centred 165 stands.
    QTest::newRow("no picture given") << QRect(180, 40, 30, 30) << QSize(60, 20) << QRect() << QRect(165, 45, 60, 20);
}

void TestStyleHelpers::labelsCentreAndStayOnThePicture()
{
    QFETCH(QRect, around);
    QFETCH(QSize, size);
    QFETCH(QRect, bounds);
    QTEST(centredWithin(around, size, bounds), "placed");
}

// A key's name near the picture's right edge is drawn whole, moved inward.
void TestStyleHelpers::outlinedTextKeepsToThePicture()
{
    QImage picture(120, 40, QImage::Format_ARGB32);
    // The scan below takes every pixel with some alpha as painted, so the picture must start fully
    // transparent.
    picture.fill(Qt::transparent);
    QFont font;
    font.setPixelSize(16);
    {
        QPainter painter(&picture);
        drawOutlinedText(&painter, 100, 5, 129, 34, QStringLiteral("Space"), font, Qt::black, Qt::white);
    }
    // Start values for an empty picture: if nothing were drawn, right - left + 1 would be negative
    // and the width check would fail.
    int right = -1;
    int left = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 0) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("Space"));
    // A free last column shows that the text ends inside the picture and is not cut off at its
    // edge.
    QVERIFY2(right < picture.width() - 1, qPrintable(QString::number(right)));
    QVERIFY2(right - left + 1 >= width, qPrintable(QStringLiteral("%1..%2 for %3").arg(left).arg(right).arg(width)));
}

void TestStyleHelpers::languageCodes()
{
    QCOMPARE(languageCode(0), QStringLiteral("cn"));
    // Numbers 0 and 11 both give "cn", but the way back gives 11, so a round trip does not
    // preserve 0.
    QCOMPARE(languageCode(11), QStringLiteral("cn"));
    QCOMPARE(languageCode(23), QStringLiteral("tl"));
    QCOMPARE(languageCode(24), QStringLiteral("en"));
    QCOMPARE(languageCode(-1), QStringLiteral("en"));
    QCOMPARE(languageNumber(QStringLiteral("cn")), 11);
    QCOMPARE(languageNumber(QStringLiteral("ja")), 5);
    // Matching is case-sensitive: "JA" is unknown and gets the same fallback number, 2, as "xx".
    QCOMPARE(languageNumber(QStringLiteral("JA")), 2);
    QCOMPARE(languageNumber(QStringLiteral("xx")), 2);
}

QTEST_MAIN(TestStyleHelpers)
#include "tst_stylehelpers.moc"
