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
    void languageCodes();
};

void TestStyleHelpers::transparencyCurve_data()
{
    QTest::addColumn<int>("transparency");
    QTest::addColumn<double>("opacity");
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
    QVERIFY(qAbs(transparencyToOpacity(transparency) - opacity) < 1e-9);
}

void TestStyleHelpers::opacityScalesAlpha()
{
    QPixmap red(4, 4);
    red.fill(Qt::red);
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
    QCOMPARE(QColor(result.pixel(3, 3)), QColor(Qt::green));
    QCOMPARE(QColor(result.pixel(6, 6)), QColor(Qt::green));
    QCOMPARE(QColor(result.pixel(2, 2)), QColor(Qt::blue));
    QCOMPARE(QColor(result.pixel(7, 7)), QColor(Qt::blue));
}

void TestStyleHelpers::outlineWidthIsBounded_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("width");
    QTest::newRow("small font raised to 3") << 40 << 3;
    QTest::newRow("middle") << 100 << 5;
    QTest::newRow("large font held at 6") << 200 << 6;
}

void TestStyleHelpers::outlineWidthIsBounded()
{
    QFETCH(int, pixelSize);
    QTEST(outlineWidthFor(pixelSize), "width");
}

void TestStyleHelpers::languageCodes()
{
    QCOMPARE(languageCode(0), QStringLiteral("cn"));
    QCOMPARE(languageCode(11), QStringLiteral("cn"));
    QCOMPARE(languageCode(23), QStringLiteral("tl"));
    QCOMPARE(languageCode(24), QStringLiteral("en"));
    QCOMPARE(languageCode(-1), QStringLiteral("en"));
    QCOMPARE(languageNumber(QStringLiteral("cn")), 11);
    QCOMPARE(languageNumber(QStringLiteral("ja")), 5);
    QCOMPARE(languageNumber(QStringLiteral("JA")), 2);
    QCOMPARE(languageNumber(QStringLiteral("xx")), 2);
}

QTEST_MAIN(TestStyleHelpers)
#include "tst_stylehelpers.moc"
