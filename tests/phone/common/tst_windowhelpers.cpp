#include "FakeCursorController.h"
#include "common/CursorClip.h"
#include "common/WindowGeometryHelpers.h"

#include <QtTest>

// The border drag that keeps the picture's aspect, the small numeric helpers
// and the pointer clip with its reason bits.
class TestWindowHelpers : public QObject
{
    Q_OBJECT
private slots:
    void aspectResize_data();
    void aspectResize();
    void aspectResizeWithinTheArea_data();
    void aspectResizeWithinTheArea();
    void everyBorderFollowsThePointerWithinTheArea_data();
    void everyBorderFollowsThePointerWithinTheArea();
    void numericHelpers();
    void clipFollowsReasons();
    void clipRectangle_data();
    void clipRectangle();
};

void TestWindowHelpers::aspectResize_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("toolbarHidden");
    QTest::addColumn<int>("hitCode");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QRect>("expected");

    // 720 × 1280, toolbar 42, title 31, from 400 × 700 at (100, 100).
    QTest::newRow("right edge") << 0 << false << 11 << QPoint(100, 0) << QRect(100, 100, 500, 843);
    QTest::newRow("left edge keeps the right edge") << 0 << false << 10 << QPoint(-100, 0) << QRect(0, 100, 500, 843);
    QTest::newRow("narrower than the minimum") << 0 << false << 11 << QPoint(-250, 0)
                                               << QRect(100, 100, 204, int(160 / 0.5625 + 33));
    QTest::newRow("bottom edge, width follows") << 0 << false << 15 << QPoint(0, 100)
                                                << QRect(100, 100, int((800 - 33) * 0.5625 + 44), 800);
    QTest::newRow("top edge keeps the bottom") << 0 << false << 12 << QPoint(0, -100)
                                               << QRect(100, 0, int((800 - 33) * 0.5625 + 44), 800);
    QTest::newRow("top-left keeps bottom-right") << 0 << false << 13 << QPoint(-100, 0)
                                                 << QRect(0, 799 - 843 + 1, 500, 843);
    QTest::newRow("toolbar hidden") << 0 << true << 17 << QPoint(100, 0) << QRect(100, 100, 500, int(498 / 0.5625 + 33));
    QTest::newRow("on its side uses height over width")
        << 90 << false << 11 << QPoint(100, 0) << QRect(100, 100, 500, int(456 / (1280.0 / 720) + 33));
}

void TestWindowHelpers::aspectResize()
{
    QFETCH(int, rotation);
    QFETCH(bool, toolbarHidden);
    QFETCH(int, hitCode);
    QFETCH(QPoint, drag);
    QFETCH(QRect, expected);
    AspectResizeInput in;
    in.rotation = rotation;
    in.toolbarHidden = toolbarHidden;
    QCOMPARE(aspectResizeRect(in, drag.x(), drag.y(), hitCode, QRect(100, 100, 400, 700)), expected);
}

void TestWindowHelpers::aspectResizeWithinTheArea_data()
{
    QTest::addColumn<QRect>("start");
    QTest::addColumn<int>("hitCode");
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<QRect>("expected");

    // 720 × 1280, toolbar 42, title 31, in a work area of 1000 × 850 at (0, 0).
    const QRect start(100, 100, 400, 700);
    QTest::newRow("room enough") << start << 11 << QPoint(40, 0) << aspectResizeRect({}, 40, 0, 11, start);
    // Unbounded the left edge would make it 843 high, past the area's foot:
    // the largest width whose height ends on the last row.
    QTest::newRow("the height meets the foot") << start << 10 << QPoint(-100, 0) << QRect(53, 100, 447, 749);
    QTest::newRow("the left edge meets the side") << QRect(20, 100, 400, 700) << 10 << QPoint(-100, 0)
                                                  << QRect(0, 100, 420, 701);
    QTest::newRow("the top meets the area's top") << start << 12 << QPoint(0, -150)
                                                  << QRect(100, 0, int((800 - 33) * 0.5625 + 44), 800);
    QTest::newRow("shrinking is never held") << start << 17 << QPoint(-100, 0) << aspectResizeRect({}, -100, 0, 17, start);
    // Already past the foot: it may grow as far as it reaches now.
    QTest::newRow("from past the foot") << QRect(100, 300, 400, 700) << 11 << QPoint(10, 0)
                                        << aspectResizeRect({}, 10, 0, 11, QRect(100, 300, 400, 700));
}

// A drag stops where a border it moves would leave the work area; the
// opposite border stays and the picture keeps its aspect.
void TestWindowHelpers::aspectResizeWithinTheArea()
{
    QFETCH(QRect, start);
    QFETCH(int, hitCode);
    QFETCH(QPoint, drag);
    QFETCH(QRect, expected);
    const QRect area(0, 0, 1000, 850);
    const QRect rect = aspectResizeRectWithin({}, drag.x(), drag.y(), hitCode, start, area);
    QCOMPARE(rect, expected);
    QVERIFY(area.contains(rect) || !area.contains(start));
}

namespace {
bool helpersMovesLeft(int code)
{
    return code == 10 || code == 13 || code == 16;
}
bool helpersMovesTop(int code)
{
    return code == 12 || code == 13 || code == 14;
}
bool helpersHeightLeads(int code)
{
    return code == 12 || code == 15;
}
} // namespace

void TestWindowHelpers::everyBorderFollowsThePointerWithinTheArea_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<int>("hitCode");
    QTest::addColumn<QPoint>("drag");

    // A work area of 1920 × 1040; 534 wide holds a picture of 490 × 871, a
    // window 904 high, and a height that is not (899, 909) is one the picture's
    // rounding left.
    const struct
    {
        const char *name;
        int rotation;
        QRect start;
    } starts[] = {
        {"upright, in the middle", 0, QRect(600, 60, 534, 904)},
        {"upright, at the foot, shorter than its aspect", 0, QRect(600, 141, 534, 899)},
        {"upright, at the foot, taller than its aspect", 0, QRect(600, 131, 534, 909)},
        {"upright, near the foot, shorter than its aspect", 0, QRect(600, 120, 534, 899)},
        {"upright, at the right side", 0, QRect(1920 - 534, 60, 534, 904)},
        {"upright, in the top-left corner", 0, QRect(0, 0, 534, 904)},
        {"upright, past the foot", 0, QRect(600, 300, 534, 904)},
        {"on its side, at the foot", 90, QRect(400, 1040 - 566, 1000, 566)},
    };
    const struct
    {
        const char *name;
        int outward;
        int across;
    } drags[] = {{"out a little", 8, 5}, {"out as the pointer went", 60, 90}, {"out far", 400, 250}, {"in", -40, -30}};
    const struct
    {
        const char *name;
        int code;
    } borders[] = {{"left", 10},     {"right", 11},     {"top", 12},         {"bottom", 15},
                   {"top-left", 13}, {"top-right", 14}, {"bottom-left", 16}, {"bottom-right", 17}};
    for (const auto &start : starts) {
        for (const auto &border : borders) {
            for (const auto &drag : drags) {
                // Outward is away from the window; the other axis moves too,
                // as a hand does.
                const bool heightLeads = helpersHeightLeads(border.code);
                const int horizontal = helpersMovesLeft(border.code) ? -1 : 1;
                const int vertical = helpersMovesTop(border.code) ? -1 : 1;
                const QPoint travel = heightLeads ? QPoint(drag.across / 3, vertical * drag.outward)
                                                  : QPoint(horizontal * drag.outward, vertical * drag.across);
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(start.name, border.name, drag.name)))
                    << start.rotation << start.start << border.code << travel;
            }
        }
    }
}

// From any start, the dragged border or corner follows the pointer within the
// aspect's rule as far as the work area lets it, and the opposite one stays.
void TestWindowHelpers::everyBorderFollowsThePointerWithinTheArea()
{
    QFETCH(int, rotation);
    QFETCH(QRect, start);
    QFETCH(int, hitCode);
    QFETCH(QPoint, drag);
    const QRect area(0, 0, 1920, 1040);
    AspectResizeInput in;
    in.rotation = rotation;
    const QRect rect = aspectResizeRectWithin(in, drag.x(), drag.y(), hitCode, start, area);
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QString where = text(start) + QStringLiteral(" -> ") + text(rect);

    // Never past the area, unless the start was there already.
    QVERIFY2(area.united(start).contains(rect), qPrintable(where));
    // The opposite border or corner stays.
    QVERIFY2(helpersMovesLeft(hitCode) ? rect.right() == start.right() : rect.left() == start.left(), qPrintable(where));
    QVERIFY2(helpersMovesTop(hitCode) ? rect.bottom() == start.bottom() : rect.top() == start.top(), qPrintable(where));

    // The leading side follows the pointer, part of the way at most; the
    // other side is the aspect's.
    const bool heightLeads = helpersHeightLeads(hitCode);
    const int sign = heightLeads ? (helpersMovesTop(hitCode) ? -1 : 1) : (helpersMovesLeft(hitCode) ? -1 : 1);
    const int pointer = heightLeads ? drag.y() : drag.x();
    const auto draggedBy = [&](int part) {
        return aspectResizeRect(in, heightLeads ? 0 : part, heightLeads ? part : 0, hitCode, start);
    };
    const QRect followed = draggedBy(pointer);
    if (area.united(start).contains(followed)) {
        QVERIFY2(rect == followed, qPrintable(where + QStringLiteral(", the pointer's ") + text(followed)));
        return;
    }
    // Held by the area: as far as it lets the window go, not a pixel short.
    const int part = sign * ((heightLeads ? rect.height() - start.height() : rect.width() - start.width()));
    QVERIFY2(rect == start || rect == draggedBy(part), qPrintable(where));
    QVERIFY2(qAbs(part) <= qAbs(pointer), qPrintable(where));
    const int further = pointer > 0 ? part + 1 : part - 1;
    if (pointer > 0 ? further <= pointer : further >= pointer)
        QVERIFY2(!area.united(start).contains(draggedBy(further)),
                 qPrintable(where + QStringLiteral(", one more ") + text(draggedBy(further))));
}

void TestWindowHelpers::numericHelpers()
{
    QCOMPARE(midpoint(-3, 0), -1);
    QCOMPARE(midpoint(3, 4), 3);
    QCOMPARE(midpoint(-3, -4), -3);
    QCOMPARE(maxAxisDistance(QPointF(1, 1), QPointF(-2, 3)), 3.0);
    QCOMPARE(maxAxisDistance(QPointF(0, 0), QPointF(0.5, -7.25)), 7.25);
}

void TestWindowHelpers::clipFollowsReasons()
{
    FakeCursorController cursor;
    setCursorClipAreaProvider([] { return QRect(10, 20, 300, 400); });

    refreshCursorClip(true, false);
    QVERIFY(!cursor.confined);

    setCursorClipReason(ClipReasonSkill, true);
    setCursorClipReason(ClipReasonObserve, true);
    setCursorClipReason(ClipReasonSkill, false);
    QVERIFY(cursor.confined);
    QCOMPARE(cursor.area, QRect(10, 20, 300, 400));
    refreshCursorClip(false, false);
    QVERIFY2(!cursor.confined, "an inactive window does not hold the pointer");
    refreshCursorClip(true, false);
    QVERIFY(cursor.confined);
    setCursorClipReason(ClipReasonObserve, false);
    QVERIFY(!cursor.confined);

    setCursorClipReason(ClipReasonShot, true);
    refreshCursorClip(false, true);
    QCOMPARE(cursorClipReasons(), 0u);
    refreshCursorClip(true, false);
    QVERIFY2(!cursor.confined, "a reset forgets every reason");
    setCursorClipAreaProvider(nullptr);
}

void TestWindowHelpers::clipRectangle_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("toolbarHidden");
    QTest::addColumn<QRect>("expected");
    // Content from (100, 50) to (624, 904): right and bottom exclusive.
    QTest::newRow("window, toolbar shown") << false << false << QRect(QPoint(100, 50), QPoint(624 - 42 - 1, 903));
    QTest::newRow("window, toolbar hidden") << false << true << QRect(QPoint(100, 50), QPoint(623, 903));
    QTest::newRow("full screen leaves a strip") << true << false << QRect(QPoint(100, 50), QPoint(624 - 15 - 1, 903));
}

void TestWindowHelpers::clipRectangle()
{
    QFETCH(bool, fullScreen);
    QFETCH(bool, toolbarHidden);
    QFETCH(QRect, expected);
    QCOMPARE(cursorClipRect(QPoint(100, 50), QPoint(624, 904), fullScreen, toolbarHidden, 42), expected);
}

QTEST_GUILESS_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
