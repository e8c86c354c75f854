/*
 * Checks three geometry rules through plain function calls: the start size of the window, the step
 * down to a scale that fits the screen, and the border zone under a point. Qt Test fills a table
 * from the slot ending in _data, then runs the slot of the same name once per row, which fetches
 * its columns by name. The start size is also swept over a grid of screens, panels and scales,
 * where limits are checked instead of exact sizes. The tests share no state, so they don't depend
 * on their order.
 */
#include "mainwindow/MainWindowGeometry.h"
#include "widgets/RodeBaseDialog.h"

#include <QtTest>

// The console window's size, scale and border rules as plain functions: no
// window is built for them (a window costs seconds under the sanitizers).
class TestMainWindowGeometry : public QObject
{
    Q_OBJECT
private slots:
    // The pairing is by name alone: renaming a test without its _data slot leaves its QFETCH calls
    // without a table.
    void startSize_data();
    void startSize();
    void startSizeFitsEveryScreen();
    void scaleForScreen_data();
    void scaleForScreen();
    void hitTest_data();
    void hitTest();
};

// At scale 1 the expected size is 1140 x 664 when the screen's smaller side is at most 800,
// otherwise 1356 x 792. That size is multiplied by the scale, then each side is cut to the
// available side less 40. Values must be streamed in column order and with the exact column types.
void TestMainWindowGeometry::startSize_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("availableHeight");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("minimumHeight");

    QTest::newRow("small, room to spare") << QRect(0, 0, 1280, 800) << 760 << 1.0 << QSize(1140, 664) << 404;
    QTest::newRow("small, cut") << QRect(0, 0, 1024, 700) << 690 << 1.0 << QSize(984, 650) << 404;
    // 703 - 40 = 663 cuts one row off the 664; one pixel more of available height, in the next
    // row, leaves it whole.
    QTest::newRow("small, available = height + 39") << QRect(0, 0, 1024, 768) << 703 << 1.0 << QSize(984, 663)
                                                    << 404;
    QTest::newRow("small, available = height + 40") << QRect(0, 0, 1024, 768) << 704 << 1.0 << QSize(984, 664)
                                                    << 404;
    QTest::newRow("width 1179 = width + 39") << QRect(0, 0, 1179, 800) << 800 << 1.0 << QSize(1139, 664) << 404;
    QTest::newRow("width 1180 = width + 40") << QRect(0, 0, 1180, 800) << 800 << 1.0 << QSize(1140, 664) << 404;
    // The available height is larger than the screen here so that 792 isn't cut and the row tests
    // only the choice of the large size.
    QTest::newRow("smaller side 801 is large") << QRect(0, 0, 1440, 801) << 1040 << 1.0 << QSize(1356, 792) << 470;
    QTest::newRow("large") << QRect(0, 0, 1920, 1080) << 1040 << 1.0 << QSize(1356, 792) << 470;
    // 470 x 1.25 = 587.5, and the fraction is dropped.
    QTest::newRow("large at 1.25") << QRect(0, 0, 2560, 1440) << 1400 << 1.25 << QSize(1695, 990) << 587;
    // 100 dpi on 1600 x 1000: 1695 x 990 would hide the title-bar buttons.
    QTest::newRow("1600 x 1000 at 1.25") << QRect(0, 0, 1600, 1000) << 1000 << 1.25 << QSize(1560, 960) << 587;
    // Uncut this would be 2034 x 1188; the limits are 1920 - 40 and 1040 - 40.
    QTest::newRow("large at 1.5, cut") << QRect(0, 0, 1920, 1080) << 1040 << 1.5 << QSize(1880, 1000) << 705;
    QTest::newRow("portrait small") << QRect(0, 0, 768, 1366) << 1326 << 1.0 << QSize(728, 664) << 404;
    // The least height never exceeds the height the window starts at.
    QTest::newRow("1280 x 720 at 1.5") << QRect(0, 0, 1280, 720) << 680 << 1.5 << QSize(1240, 640) << 606;
    // 404 x 3 = 1212 is lowered to the start height, 728 - 40 = 688.
    QTest::newRow("1366 x 768 at 3") << QRect(0, 0, 1366, 768) << 728 << 3.0 << QSize(1326, 688) << 688;
}

void TestMainWindowGeometry::startSize()
{
    QFETCH(QRect, screen);
    QFETCH(int, availableHeight);
    QFETCH(double, scale);
    QFETCH(QSize, size);
    QFETCH(int, minimumHeight);
    // Only the height differs from the screen, so the width limit in each row comes from the
    // screen's own width.
    const QRect available(screen.x(), screen.y(), screen.width(), availableHeight);
    const MainWindowSize start = mainWindowStartSize(screen, available, scale);
    QCOMPARE(start.size, size);
    QCOMPARE(start.minimumHeight, minimumHeight);
}

void TestMainWindowGeometry::startSizeFitsEveryScreen()
{
    const QList<QSize> screens{{1280, 720}, {1366, 768}, {1600, 1000}, {1920, 1080},
                               {2560, 1440}, {3840, 2160}, {1080, 1920}};
    // Runs 7 x 2 x 5 = 70 combinations in one test. A failed QVERIFY2 returns from the function,
    // so the combinations after it aren't tried.
    for (const QSize &screen : screens) {
        for (int panel : {0, 40}) {
            for (double scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
                const QRect geometry(QPoint(0, 0), screen);
                // Moves only the bottom edge up, like a panel along the bottom: 1280 x 720 with 40
                // leaves 1280 x 680, so the start size may be at most 1240 x 640.
                const QRect available = geometry.adjusted(0, 0, 0, -panel);
                const MainWindowSize start = mainWindowStartSize(geometry, available, scale);
                // There are no named data rows here, so this text tells which combination failed.
                const QString row = QStringLiteral("%1x%2-%3 at %4").arg(screen.width()).arg(screen.height()).arg(panel).arg(scale);
                QVERIFY2(start.size.width() <= available.width() - 40, qPrintable(row));
                QVERIFY2(start.size.height() <= available.height() - 40, qPrintable(row));
                QVERIFY2(start.minimumHeight <= start.size.height(), qPrintable(row));
            }
        }
    }
}

// The expected scale is the wanted one if it fits, otherwise a lower step. On 1920 x 1040, scale 2
// needs a height of 651 x 2 = 1302 and falls to 1.5, which needs 976.
void TestMainWindowGeometry::scaleForScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("fitted");

    QTest::newRow("1600 x 1000 keeps 1.25") << QSize(1600, 1000) << 1.25 << 1.25;
    QTest::newRow("1366 x 768 at 1.25") << QSize(1366, 728) << 1.25 << 1.0;
    QTest::newRow("1366 x 768 at 1.5") << QSize(1366, 768) << 1.5 << 1.0;
    QTest::newRow("1280 x 720 at 3") << QSize(1280, 680) << 3.0 << 1.0;
    QTest::newRow("1920 x 1080 keeps 1.5") << QSize(1920, 1040) << 1.5 << 1.5;
    QTest::newRow("1920 x 1080 at 2") << QSize(1920, 1040) << 2.0 << 1.5;
    QTest::newRow("1920 x 1080 at 3") << QSize(1920, 1040) << 3.0 << 1.5;
    QTest::newRow("2560 x 1440 keeps 2") << QSize(2560, 1400) << 2.0 << 2.0;
    QTest::newRow("2560 x 1440 at 3") << QSize(2560, 1400) << 3.0 << 2.0;
    QTest::newRow("3840 x 2160 keeps 3") << QSize(3840, 2120) << 3.0 << 3.0;
    // Height 651 x 1.25 = 813: one row short steps down.
    QTest::newRow("exactly tall enough") << QSize(1200, 813) << 1.25 << 1.25;
    QTest::newRow("one row short") << QSize(1200, 812) << 1.25 << 1.0;
    // Too narrow even at 1: nothing smaller to go to.
    QTest::newRow("portrait 768 wide") << QSize(768, 1326) << 1.25 << 1.0;
}

void TestMainWindowGeometry::scaleForScreen()
{
    QFETCH(QSize, available);
    QFETCH(double, scale);
    QFETCH(double, fitted);
    QCOMPARE(consoleScaleForArea(scale, available), fitted);
}

// Codes are cast to int because the column is declared as int and Qt Test checks the type of each
// streamed value.
void TestMainWindowGeometry::hitTest_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("bottomRightEnabled");
    QTest::addColumn<int>("code");
    // A 1000 x 700 window at scale 1: band 4, grip from (982, 682).
    QTest::newRow("left") << QPoint(0, 300) << true << int(HIT_LEFT);
    QTest::newRow("right") << QPoint(999, 300) << true << int(HIT_RIGHT);
    QTest::newRow("top") << QPoint(300, 3) << true << int(HIT_TOP);
    QTest::newRow("below the top band") << QPoint(300, 4) << true << int(HIT_NONE);
    QTest::newRow("bottom") << QPoint(300, 699) << true << int(HIT_BOTTOM);
    QTest::newRow("top-left") << QPoint(1, 1) << true << int(HIT_TOPLEFT);
    QTest::newRow("top-right") << QPoint(998, 2) << true << int(HIT_TOPRIGHT);
    QTest::newRow("bottom-left") << QPoint(2, 698) << true << int(HIT_BOTTOMLEFT);
    QTest::newRow("corner") << QPoint(999, 699) << true << int(HIT_BOTTOMRIGHT);
    QTest::newRow("grip, 18 inside") << QPoint(982, 682) << true << int(HIT_BOTTOMRIGHT);
    // This point lies in both the grip and the bottom band, which covers y 696 to 699.
    QTest::newRow("grip beats bottom band") << QPoint(985, 698) << true << int(HIT_BOTTOMRIGHT);
    QTest::newRow("just left of grip") << QPoint(981, 690) << true << int(HIT_NONE);
    QTest::newRow("inside") << QPoint(500, 350) << true << int(HIT_NONE);
    QTest::newRow("grip, bottom-right off") << QPoint(982, 682) << false << int(HIT_NONE);
    // With the corner code disabled, the point still lies in the right and bottom bands, and
    // bottom is the expected answer.
    QTest::newRow("corner, bottom-right off") << QPoint(999, 699) << false << int(HIT_BOTTOM);
}

void TestMainWindowGeometry::hitTest()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, bottomRightEnabled);
    QFETCH(int, code);
    QList<int> enabled{HIT_LEFT, HIT_RIGHT, HIT_TOP, HIT_BOTTOM, HIT_TOPLEFT, HIT_TOPRIGHT, HIT_BOTTOMLEFT};
    if (bottomRightEnabled)
        enabled << HIT_BOTTOMRIGHT;
    // The last point is the grip's top-left corner, 18 pixels in from the right and bottom edges
    // of the 1000 x 700 window.
    QCOMPARE(mainWindowHitTest(pos, QSize(1000, 700), 1.0, enabled, QPoint(982, 682)), code);
}

// Starts a QCoreApplication without a GUI, enough for QRect, QSize and QPoint values; a test that
// builds a widget couldn't run under it.
QTEST_GUILESS_MAIN(TestMainWindowGeometry)
#include "tst_mainwindowgeometry.moc"
