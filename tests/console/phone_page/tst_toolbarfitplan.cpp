/*
 * Checks, row by row, which toolbar items ToolbarFitPlan::shortItems turns to their short form
 * when the fixed width and the full texts do not fit the available width. Items give way from the
 * first on, and no more of them than needed.
 */
#include "phone_page/ToolbarFitPlan.h"

#include <QtTest>

using FitItems = QVector<ToolbarFitPlan::Item>;
using ShortFlags = QVector<bool>;
// Test data columns store their values in QVariant, which needs these types declared.
Q_DECLARE_METATYPE(FitItems)
Q_DECLARE_METATYPE(ShortFlags)

class TestToolbarFitPlan : public QObject
{
    Q_OBJECT
private slots:
    void shortItems_data();
    void shortItems();
};

void TestToolbarFitPlan::shortItems_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("fixedWidth");
    QTest::addColumn<FitItems>("items");
    QTest::addColumn<ShortFlags>("expected");

    // Full 100 + 80 + 60 = 240, short 30 each; fixed 100: the whole row is 340.
    const FitItems three { { 100, 30 }, { 80, 30 }, { 60, 30 } };
    QTest::newRow("room for every text") << 400 << 100 << three << ShortFlags { false, false, false };
    QTest::newRow("exactly the whole row") << 340 << 100 << three << ShortFlags { false, false, false };
    QTest::newRow("one pixel short: the first gives way") << 339 << 100 << three
                                                           << ShortFlags { true, false, false };
    // With the first item short the row is 100 + 30 + 80 + 60 = 270, one pixel too many for 269.
    // The second goes short as well and brings it to 220.
    QTest::newRow("first alone is not enough") << 269 << 100 << three << ShortFlags { true, true, false };
    QTest::newRow("every item short, exactly") << 190 << 100 << three << ShortFlags { true, true, true };
    // The shortest row is 100 + 3 * 30 = 190. Below that nothing more can be gained, and all items
    // stay short.
    QTest::newRow("narrower than the shortest row") << 50 << 100 << three << ShortFlags { true, true, true };
    // An item with nothing to gain keeps its text and the next one goes short.
    QTest::newRow("nothing to gain is skipped") << 299 << 100 << FitItems { { 40, 40 }, { 200, 40 } }
                                                << ShortFlags { false, true };
    // The row needs 340. Shortening the first item would add 20 pixels, so it keeps its text, and
    // the second one's saving of 160 brings the row to 180.
    QTest::newRow("a short form wider than the text") << 299 << 100 << FitItems { { 40, 60 }, { 200, 40 } }
                                                      << ShortFlags { false, true };
    QTest::newRow("no items") << 10 << 100 << FitItems {} << ShortFlags {};
}

void TestToolbarFitPlan::shortItems()
{
    QFETCH(int, available);
    QFETCH(int, fixedWidth);
    QFETCH(FitItems, items);
    QFETCH(ShortFlags, expected);
    QCOMPARE(ToolbarFitPlan::shortItems(available, fixedWidth, items), expected);
}

QTEST_MAIN(TestToolbarFitPlan)
#include "tst_toolbarfitplan.moc"
