/*
 * Checks that stretchPixmap() keeps the corners at their size and stretches only the edges and the
 * centre. Each kind of region gets its own colour, and pixels on both sides of the new borders are
 * sampled. An empty target size must give a null pixmap.
 */
#include "util/PixmapStretch.h"

#include <QPainter>
#include <QtTest>

class TestPixmapStretch : public QObject
{
    Q_OBJECT
private slots:
    void cornersKeepSizeEdgesStretch();
    void nullTarget();
};

void TestPixmapStretch::cornersKeepSizeEdgesStretch()
{
    // 9x9 source: 3-pixel red corners, green edges, blue centre.
    QImage source(9, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool edgeX = x < 3 || x >= 6;
            const bool edgeY = y < 3 || y >= 6;
            // Outer in both directions is a corner, in one an edge, in none the centre: (1,1) is
            // red, (4,1) green, (4,4) blue.
            source.setPixel(x, y, (edgeX && edgeY) ? qRgb(255, 0, 0) : (edgeX || edgeY) ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        }
    }
    // With 3-pixel borders in 30x20, the right part starts at x = 27 and the bottom part at y =
    // 17. So (26,16) is the last centre pixel and (27,17) the first of the corner.
    const QImage out = stretchPixmap(3, 3, 3, 3, QPixmap::fromImage(source), QSize(30, 20)).toImage();
    QCOMPARE(out.size(), QSize(30, 20));
    QCOMPARE(QColor(out.pixel(0, 0)), QColor(Qt::red));
    QCOMPARE(QColor(out.pixel(2, 2)), QColor(Qt::red));
    QCOMPARE(QColor(out.pixel(27, 17)), QColor(Qt::red));
    QCOMPARE(QColor(out.pixel(29, 0)), QColor(Qt::red));
    QCOMPARE(QColor(out.pixel(3, 0)), QColor(Qt::green));
    QCOMPARE(QColor(out.pixel(26, 1)), QColor(Qt::green));
    QCOMPARE(QColor(out.pixel(0, 10)), QColor(Qt::green));
    QCOMPARE(QColor(out.pixel(15, 10)), QColor(Qt::blue));
    QCOMPARE(QColor(out.pixel(26, 16)), QColor(Qt::blue));
}

void TestPixmapStretch::nullTarget()
{
    QPixmap source(4, 4);
    source.fill(Qt::red);
    QVERIFY(stretchPixmap(1, 1, 1, 1, source, QSize(0, 0)).isNull());
}

QTEST_MAIN(TestPixmapStretch)
#include "tst_pixmapstretch.moc"
