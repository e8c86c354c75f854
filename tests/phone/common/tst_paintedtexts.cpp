/*
 * Checks where a movable label goes so that it covers no other text, and what a paint leaves
 * published on its widget. The placement rule is tested alone, with table rows fed to
 * PaintedTexts::freePlace. The other test runs a whole paint: a PaintedTexts object lives while
 * drawOutlinedText draws, placeMovable settles the movable texts, and the result is read back from
 * the widget's paintedTexts property.
 */
#include "common/PaintedTexts.h"
#include "common/StyleHelpers.h"

#include <QPainter>
#include <QWidget>
#include <QtTest>

// Texts a widget draws itself: published for the text check, and the ones
// that only describe something beside them kept off the others.
class TestPaintedTexts : public QObject
{
    Q_OBJECT
private slots:
    void movableTextsGoWhereTheyCoverNone_data();
    void movableTextsGoWhereTheyCoverNone();
    void aPaintPublishesItsTexts();
};

void TestPaintedTexts::movableTextsGoWhereTheyCoverNone_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QRect>("placed");
    const QRect picture(0, 0, 300, 200);
    const QRect box(100, 100, 60, 20);
    QTest::newRow("free where it is") << box << QList<QRect>{QRect(0, 0, 20, 20)} << picture << box;
    // The box spans columns 100 to 159, so it shares exactly one column with the taken rectangle.
    // An overlap of one pixel still counts as free.
    QTest::newRow("touching is free") << box << QList<QRect>{QRect(159, 100, 20, 20)} << picture << box;
    QTest::newRow("a key on it: one line up") << box << QList<QRect>{QRect(120, 105, 15, 20)} << picture
                                              << QRect(100, 80, 60, 20);
    QTest::newRow("a line up taken too: two lines up")
        << box << QList<QRect>{QRect(120, 105, 15, 20), QRect(120, 85, 15, 20)} << picture << QRect(100, 60, 60, 20);
    // One line up would be y = -20, outside the bounds, so the box moves left by its own width: x
    // goes from 100 to 40.
    QTest::newRow("at the top: aside, never off the picture")
        << QRect(100, 0, 60, 20) << QList<QRect>{QRect(120, 5, 15, 20)} << picture << QRect(40, 0, 60, 20);
    QTest::newRow("no free place: stays") << box << QList<QRect>{QRect(0, 0, 300, 200)} << picture << box;
}

void TestPaintedTexts::movableTextsGoWhereTheyCoverNone()
{
    QFETCH(QRect, box);
    QFETCH(QList<QRect>, taken);
    QFETCH(QRect, bounds);
    QTEST(PaintedTexts::freePlace(box, taken, bounds), "placed");
}

void TestPaintedTexts::aPaintPublishesItsTexts()
{
    QWidget widget;
    widget.resize(200, 100);
    QImage image(widget.size(), QImage::Format_ARGB32);
    QFont font;
    font.setPixelSize(16);
    {
        PaintedTexts texts(&widget);
        QPainter painter(&image);
        // The trailing true makes this text movable. Both texts get the same coordinates, so they
        // would overlap if "50%" were not moved. It is drawn first but expected second in the
        // list, since it waits for placeMovable.
        drawOutlinedText(&painter, 40, 30, 69, 59, QStringLiteral("50%"), font, Qt::black, Qt::white, true);
        drawOutlinedText(&painter, 40, 30, 69, 59, QStringLiteral("F"), font, Qt::black, Qt::white);
        texts.placeMovable(&painter);
    }
    const QVariantList painted = widget.property("paintedTexts").toList();
    QCOMPARE(painted.size(), 2);
    QCOMPARE(painted.at(0).toMap().value("text").toString(), QStringLiteral("F"));
    QCOMPARE(painted.at(1).toMap().value("text").toString(), QStringLiteral("50%"));
    const QRect key = painted.at(0).toMap().value("rect").toRect();
    const QRect value = painted.at(1).toMap().value("rect").toRect();
    QVERIFY(widget.rect().contains(key) && widget.rect().contains(value));
    // One shared row or column is allowed, matching the "touching is free" row above.
    QVERIFY2(key.intersected(value).height() <= 1 || key.intersected(value).width() <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(value.x()).arg(value.y())));
    // Outside a paint that gathers, a text is simply drawn.
    QPainter painter(&image);
    drawOutlinedText(&painter, 0, 0, 50, 20, QStringLiteral("x"), font, Qt::black, Qt::white, true);
    QCOMPARE(widget.property("paintedTexts").toList().size(), 2);
}

QTEST_MAIN(TestPaintedTexts)
#include "tst_paintedtexts.moc"
