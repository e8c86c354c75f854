/*
 * Checks where the key-map editor's skill pop-up opens and where a repeat key's count is drawn.
 * Two tests feed fixed rectangles to PopupPlacement and compare the answer to the pixel; the other
 * two build real items and ask them for their rectangles. A slot ending in _data fills the table
 * for the test it is named after, which then runs once per row and fetches the columns by name, so
 * names and types must agree in both.
 */
#include "WidgetTestEnv.h"

#include "keymap_editor/PopupPlacement.h"
#include "keymap_editor/items/KmRepeatMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "keymap_editor/items/SkillFeatureFrame.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <QtTest>

// Where the editor's pop-ups open: inside the picture wherever their item
// stands, so every control of them can be reached.
class TestPopupPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void skillPopupNearEachEdge_data();
    void skillPopupNearEachEdge();
    void keptInside_data();
    void keptInside();
    void skillPopupOnASmallWindowStaysReachable();
    void repeatCountKeepsOffTheCircle_data();
    void repeatCountKeepsOffTheCircle();
};

void TestPopupPlacement::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPopupPlacement::skillPopupNearEachEdge_data()
{
    // A picture of 960 x 400 in a window as wide; the pop-up is 280 x 246 and
    // the setting button 20 x 20 (its top-left given).
    QTest::addColumn<QPoint>("button");
    QTest::addColumn<QPoint>("want");
    // QRect::right() of this button is 419, and 10 more gives x = 429. The expected y is 225 above
    // the button's top: 250 - 225 = 25.
    QTest::newRow("middle: right of the button") << QPoint(400, 250) << QPoint(429, 25);
    // Opening to the right would end at 929 + 280 = 1209, past 960, so x is counted back from the
    // button's right(): 919 - 280 = 639.
    QTest::newRow("near the right edge: above the item") << QPoint(900, 380) << QPoint(639, 78);
    QTest::newRow("near the top, room right: pushed down") << QPoint(300, 10) << QPoint(329, 0);
    // There is no room above either, so y starts 10 past QRect::bottom(): 29 + 10 = 39.
    QTest::newRow("top right corner: below the button") << QPoint(900, 10) << QPoint(639, 39);
    QTest::newRow("near the left edge and top: inside") << QPoint(5, 5) << QPoint(34, 0);
    QTest::newRow("left edge, no room right") << QPoint(0, 100) << QPoint(29, 0);
    // 385 - 225 = 160 would end at 406 in a picture 400 high, so y is pulled up to 400 - 246 =
    // 154.
    QTest::newRow("bottom left") << QPoint(10, 385) << QPoint(39, 154);
}

void TestPopupPlacement::skillPopupNearEachEdge()
{
    QFETCH(QPoint, button);
    QFETCH(QPoint, want);
    const QRect room(0, 0, 960, 400);
    const QSize popup(280, 246);
    const QPoint at = PopupPlacement::skillPopupPos(QRect(button, QSize(20, 20)), popup, 960, room);
    QCOMPARE(at, want);
    QVERIFY(room.contains(QRect(at, popup)));
}

void TestPopupPlacement::keptInside_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("inside stays") << QRect(10, 10, 50, 20) << QRect(10, 10, 50, 20);
    QTest::newRow("past the left") << QRect(-30, 10, 50, 20) << QRect(0, 10, 50, 20);
    QTest::newRow("past the top") << QRect(10, -5, 50, 20) << QRect(10, 0, 50, 20);
    QTest::newRow("past the right") << QRect(180, 10, 50, 20) << QRect(150, 10, 50, 20);
    QTest::newRow("past the bottom") << QRect(10, 95, 50, 20) << QRect(10, 80, 50, 20);
    // Both edges cannot fit, so the left one wins: x becomes 0 and the last 100 pixels stay
    // outside.
    QTest::newRow("wider than the room: its start shows") << QRect(-40, 10, 300, 20) << QRect(0, 10, 300, 20);
}

void TestPopupPlacement::keptInside()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, placed);
    QCOMPARE(PopupPlacement::keptInside(wanted, QRect(0, 0, 200, 100)), placed);
}

void TestPopupPlacement::skillPopupOnASmallWindowStaysReachable()
{
    // The picture of a 534-pixel window: the pop-up opens inside it at the
    // picture's top-left corner and wherever the item is dragged.
    QWidget picture;
    picture.resize(534, 300);
    KmSkillMgr skill(63, QPoint(30, 30), Qt::Key_Q, 0.65f, 0, 0, QString(), &picture);
    SkillFeatureFrame *popup = skill.featureFrame();
    QVERIFY(popup);
    for (const QPoint &to : {QPoint(30, 30), QPoint(500, 20), QPoint(20, 280), QPoint(510, 290), QPoint(260, 150)}) {
        // moveBy takes a distance, so the current centre is subtracted to reach an absolute
        // target.
        skill.moveBy(to - skill.center());
        // A pop-up taller than the picture cannot be contained in it; the check after this one
        // still demands that its top-left corner is not cut off.
        QVERIFY2(picture.rect().contains(popup->geometry()) || popup->height() > picture.height(),
                 qPrintable(QStringLiteral("%1,%2").arg(to.x()).arg(to.y())));
        QVERIFY(popup->x() >= 0 && popup->y() >= 0);
    }
}

void TestPopupPlacement::repeatCountKeepsOffTheCircle_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one digit") << 5;
    QTest::newRow("two digits") << 42;
    QTest::newRow("the most") << 100;
}

void TestPopupPlacement::repeatCountKeepsOffTheCircle()
{
    QFETCH(int, count);
    KmRepeatMgr repeat(1, QPoint(200, 200), Qt::Key_P, count, QString(), nullptr);
    QFont font;
    font.setPixelSize(16);
    font.setWeight(75);
    const QFontMetrics metrics(font);
    const QRect box = repeat.countRect(metrics);
    QVERIFY(box.width() >= metrics.horizontalAdvance(QString::number(count)));
    // QRect::right() is the last column inside the box, so the strict comparison means that box
    // and circle share no column.
    QVERIFY2(box.right() < repeat.circle()->rect().left(), qPrintable(QString::number(box.right())));
}

QTEST_MAIN(TestPopupPlacement)
#include "tst_popupplacement.moc"
