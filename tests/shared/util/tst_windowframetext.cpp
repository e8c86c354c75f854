/*
 * Covers the text form of a phone window's frame: x, y, width, height and a minimised flag of 0 or
 * 1, parted by commas. Parsing is checked row by row against good and malformed answers, and
 * format() is checked both by its exact text and by parsing it back.
 */
#include "util/WindowFrameText.h"

#include <QtTest>

// A phone window's frame as it tells the console.
class TestWindowFrameText : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void formatReadsBack();
};

void TestWindowFrameText::parse_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("minimised");

    QTest::newRow("shown") << QByteArray("10,20,300,600,0") << true << QRect(10, 20, 300, 600) << false;
    QTest::newRow("minimised, left of the primary screen")
        << QByteArray("-1280,-5,300,600,1") << true << QRect(-1280, -5, 300, 600) << true;
    QTest::newRow("no window") << QByteArray() << false << QRect() << false;
    QTest::newRow("four fields") << QByteArray("10,20,300,600") << false << QRect() << false;
    QTest::newRow("six fields") << QByteArray("10,20,300,600,0,0") << false << QRect() << false;
    QTest::newRow("not a number") << QByteArray("10,x,300,600,0") << false << QRect() << false;
    QTest::newRow("no area") << QByteArray("10,20,0,600,0") << false << QRect() << false;
    // Every number here fits an int, but the right edge, 2147483600 + 300, passes the largest int,
    // 2147483647, and parse refuses the frame.
    QTest::newRow("beyond any desktop") << QByteArray("2147483600,0,300,600,0") << false << QRect() << false;
    QTest::newRow("minimised flag 2") << QByteArray("10,20,300,600,2") << false << QRect() << false;
    QTest::newRow("the -1 of a window that did not answer") << QByteArray("-1") << false << QRect() << false;
}

void TestWindowFrameText::parse()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    QFETCH(QRect, frame);
    QFETCH(bool, minimised);
    // The frame starts as a valid rectangle that no row expects, so a parse that answered true
    // without filling it in would fail below. After a refusal only the return value is checked;
    // the contents of result are no promise.
    WindowFrameText result { QRect(1, 1, 1, 1), false };
    QCOMPARE(WindowFrameText::parse(answer, &result), ok);
    if (ok) {
        QCOMPARE(result.frame, frame);
        QCOMPARE(result.minimised, minimised);
    }
}

void TestWindowFrameText::formatReadsBack()
{
    const WindowFrameText frame { QRect(-7, 3, 480, 854), true };
    QCOMPARE(frame.format(), QByteArray("-7,3,480,854,1"));
    WindowFrameText back;
    QVERIFY(WindowFrameText::parse(frame.format(), &back));
    QCOMPARE(back.frame, frame.frame);
    QVERIFY(back.minimised);
}

QTEST_GUILESS_MAIN(TestWindowFrameText)
#include "tst_windowframetext.moc"
