/*
 * Checks the layout arithmetic of the preview grid and its tiles: sizes, spacing, columns, pages,
 * child rectangles, status choice and font sizes. Qt Test runs a slot with a matching _data slot
 * once per row, and a slot without one a single time. The cases share no members, so their order
 * does not matter. Within the tile tests, however, one input struct is changed step by step, so
 * each expectation there depends on the assignments above it. Expected values are written as
 * literals or plain sums, which makes a changed rounding or limit show up as a failed row.
 */
#include "preview/PreviewGeometry.h"

#include <QtTest>

using namespace PreviewGeometry;

// The grid's and the tiles' arithmetic, case by case.
class TestPreviewGeometry : public QObject
{
    Q_OBJECT
private slots:
    void sizeTableEntries_data();
    void sizeTableEntries();
    void spacingAndBarPerSizeKind_data();
    void spacingAndBarPerSizeKind();
    void columnsRowsAndTileRects_data();
    void columnsRowsAndTileRects();
    void pagesEndWithTheAddPhoneTile_data();
    void pagesEndWithTheAddPhoneTile();
    void rubberBandThresholds_data();
    void rubberBandThresholds();
    void openButtonsByOrientation();
    void childPlacementOfNarrowAndWideTiles();
    void statusTexts_data();
    void statusTexts();
    void fontSizesFollowThePictureHeight_data();
    void fontSizesFollowThePictureHeight();
    void narrowTileCheckAndOpenButtons();
};

void TestPreviewGeometry::sizeTableEntries_data()
{
    // The streamed values must match these columns in order and in exact type, which is why a
    // whole scale is written 1.0: an int is not converted to the double column.
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("small");
    QTest::addColumn<int>("custom");
    QTest::addColumn<QList<QSize>>("expected");
    // The entries stand in size-kind order: normal, small, large, custom. The custom width is 45
    // design pixels per step, so step 3 gives 135 x 240.
    QTest::newRow("scale 1") << 1.0 << false << 3
                             << QList<QSize>{{144, 256}, {64, 114}, {224, 398}, {135, 240}};
    // Heights are rounded at design size first, then scaled and truncated.
    QTest::newRow("scale 1.5") << 1.5 << false << 3
                               << QList<QSize>{{216, 384}, {96, 171}, {336, 597}, {202, 360}};
    // A small screen takes three quarters of each design size before rounding: 114 * 0.75 = 85.5
    // becomes 86, and 398 * 0.75 = 298.5 becomes 299.
    QTest::newRow("small screen") << 1.0 << true << 3
                                  << QList<QSize>{{108, 192}, {48, 86}, {168, 299}, {101, 180}};
    // Step 0 would give an empty picture, so the custom entry repeats the normal size instead.
    QTest::newRow("custom 0 falls back") << 1.0 << false << 0
                                         << QList<QSize>{{144, 256}, {64, 114}, {224, 398}, {144, 256}};
    // Step 5 is 225 x 400 by design; at 1.25 the width 281.25 is cut to 281. The cut also shows in
    // the other heights, where 142.5 becomes 142 and 497.5 becomes 497.
    QTest::newRow("custom 5") << 1.25 << false << 5
                              << QList<QSize>{{180, 320}, {80, 142}, {280, 497}, {281, 500}};
}

void TestPreviewGeometry::sizeTableEntries()
{
    QFETCH(double, scale);
    QFETCH(bool, small);
    QFETCH(int, custom);
    QFETCH(QList<QSize>, expected);
    QCOMPARE(sizeTable(scale, small, custom), expected);
}

void TestPreviewGeometry::spacingAndBarPerSizeKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("custom");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<int>("bar");
    // Kinds 0 to 3 are normal, small, large and custom. The custom step is passed in each row but
    // matters for kind 3 alone.
    QTest::newRow("normal") << 0 << 3 << 1.0 << 25 << 36;
    QTest::newRow("small kind") << 1 << 3 << 1.0 << 5 << 24;
    QTest::newRow("large") << 2 << 3 << 2.0 << 50 << 72;
    QTest::newRow("custom 135") << 3 << 3 << 1.0 << 23 << 36;
    // Below 100 design pixels the custom tile gets the small bar.
    QTest::newRow("custom 90") << 3 << 2 << 1.0 << 15 << 24;
    // Unlike the size table, the spacing has no fallback for step 0: it drops to 0, and the bar is
    // the small one.
    QTest::newRow("custom 0") << 3 << 0 << 1.0 << 0 << 24;
    QTest::newRow("custom at 1.5") << 3 << 3 << 1.5 << 35 << 54;
}

void TestPreviewGeometry::spacingAndBarPerSizeKind()
{
    QFETCH(int, kind);
    QFETCH(int, custom);
    QFETCH(double, scale);
    const SizeSettings s = sizeSettings(kind, custom, scale);
    // QTEST compares with the named column of the current row, so the expected values need no
    // QFETCH. The name must be spelled as in addColumn.
    QTEST(s.spacing, "spacing");
    QTEST(s.barHeight, "bar");
}

void TestPreviewGeometry::columnsRowsAndTileRects_data()
{
    QTest::addColumn<QSize>("body");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QRect>("lastTile");
    // 144 x 256 pictures, bar 36, spacing 25, margins 30 and 30.
    QTest::newRow("smaller than one tile") << QSize(50, 50) << 0 << 1 << 1 << QRect(30, 0, 144, 292);
    // Five tiles need 5 * 144 + 4 * 25 = 820 pixels, and 900 less both margins leaves 840. Two
    // rows need 2 * 292 + 25 = 609 of the 656. The gap counts between tiles, not after the last
    // one.
    QTest::newRow("five by two") << QSize(900, 656) << 0 << 5 << 2 << QRect(30 + 4 * 169, 317, 144, 292);
    // One pixel less and the fifth column no longer fits.
    QTest::newRow("column edge") << QSize(879, 656) << 0 << 4 << 2 << QRect(30 + 3 * 169, 317, 144, 292);
    // The picture turns to 256 x 144 while the bar stays below it, so a tile is 256 x 180. Steps
    // are then 281 across and 205 down; three columns take 818 of 840 pixels and three rows 590 of
    // 656.
    QTest::newRow("landscape swaps") << QSize(900, 656) << 1 << 3 << 3 << QRect(30 + 2 * 281, 2 * 205, 256, 180);
}

void TestPreviewGeometry::columnsRowsAndTileRects()
{
    QFETCH(QSize, body);
    QFETCH(int, orientation);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QRect, lastTile);
    // The picture is given upright for both orientations; the grid does the swap itself.
    GridInput in;
    in.body = body;
    in.picture = QSize(144, 256);
    in.orientation = orientation;
    in.sizeKind = 0;
    in.spacing = 25;
    in.barHeight = 36;
    in.leftMargin = 30;
    in.rightMargin = 30;
    const GridLayout g = gridLayout(in);
    QCOMPARE(g.columns, columns);
    QCOMPARE(g.rows, rows);
    QCOMPARE(g.perPage, columns * rows);
    QCOMPARE(g.sizeType, orientation);
    // Tiles are numbered from 0 along the rows, so the last index checks both steps at once: with
    // five by two, index 9 is column 4 of row 1.
    QCOMPARE(tileRect(g, g.perPage - 1, 30, 25), lastTile);
}

void TestPreviewGeometry::pagesEndWithTheAddPhoneTile_data()
{
    QTest::addColumn<int>("phones");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("pages");
    QTest::newRow("no phone") << 0 << 10 << 1;
    QTest::newRow("nine") << 9 << 10 << 1;
    QTest::newRow("ten: add tile alone on page 2") << 10 << 10 << 2;
    QTest::newRow("eleven") << 11 << 10 << 2;
    QTest::newRow("one per page") << 3 << 1 << 4;
}

void TestPreviewGeometry::pagesEndWithTheAddPhoneTile()
{
    QFETCH(int, phones);
    QFETCH(int, perPage);
    // The add tile takes a place like a phone, hence the + 1. Ten phones make 11 tiles and need a
    // second page of ten; no phone still makes one page.
    QTEST(pageCount(phones + 1, perPage), "pages");
}

void TestPreviewGeometry::rubberBandThresholds_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<bool>("selects");
    QTest::addColumn<bool>("drawn");
    // Selecting needs more than 8 pixels and drawing at least 10, and one axis is enough for
    // either. A drag of 9 therefore selects without a visible band.
    QTest::newRow("8 by 8") << QPoint(10, 10) << QPoint(18, 18) << false << false;
    QTest::newRow("9 wide") << QPoint(10, 10) << QPoint(19, 10) << true << false;
    QTest::newRow("10 high, upwards") << QPoint(10, 30) << QPoint(12, 20) << true << true;
    QTest::newRow("end unset") << QPoint(10, 10) << QPoint(kUnset, kUnset) << false << false;
    // One unset coordinate is enough to void the band, even when the other three are valid.
    QTest::newRow("start unset") << QPoint(kUnset, 10) << QPoint(100, 100) << false << false;
}

void TestPreviewGeometry::rubberBandThresholds()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QTEST(bandSelects(start, end), "selects");
    QTEST(bandDrawn(start, end), "drawn");
    // The corners are compared only for a complete band, since a rectangle built from kUnset would
    // mean nothing. The upward drag from (10, 30) to (12, 20) must come out with (10, 20) as its
    // top left and (12, 30) as its bottom right, both corners inclusive.
    if (bandComplete(start, end)) {
        const QRect r = bandRect(start, end);
        QCOMPARE(r.topLeft(), QPoint(qMin(start.x(), end.x()), qMin(start.y(), end.y())));
        QCOMPARE(r.bottomRight(), QPoint(qMax(start.x(), end.x()), qMax(start.y(), end.y())));
    }
}

void TestPreviewGeometry::openButtonsByOrientation()
{
    TileInput in;
    // The tile height includes the bar: 292 - 36 leaves a picture of 256, whose middle is 128.
    in.width = 144;
    in.height = 292;
    in.barHeight = 36;
    TileLayout t = tileLayout(in);
    // Portrait: one above the other, sync-open on top, meeting at P / 2.
    QCOMPARE(t.syncOpen, QRect(31, 128 - 71, 81, 71));
    QCOMPARE(t.directOpen, QRect(31, 128, 81, 71));

    in.width = 256;
    in.height = 180;
    in.landscape = true;
    t = tileLayout(in);
    // Landscape: side by side around the middle.
    QCOMPARE(t.directOpen, QRect(128 - 71, (144 - 81) / 2, 71, 81));
    QCOMPARE(t.syncOpen, QRect(128, (144 - 81) / 2, 71, 81));
    QCOMPARE(t.progressBox.topLeft(), QPoint(69, 57));

    // A wider text widens both buttons around the same middle, at most to
    // half the picture each, 4 pixels kept at the sides.
    in.openTextWidth = 80;
    t = tileLayout(in);
    QCOMPARE(t.directOpen, QRect(128 - 80, (144 - 81) / 2, 80, 81));
    QCOMPARE(t.syncOpen, QRect(128, (144 - 81) / 2, 80, 81));
    // Half of 256 less the 4 pixels at the side gives 124.
    in.openTextWidth = 300;
    QCOMPARE(tileLayout(in).syncOpen.width(), 124);
    in.landscape = false;
    in.width = 144;
    in.height = 292;
    in.openTextWidth = 95;
    t = tileLayout(in);
    QCOMPARE(t.syncOpen, QRect(24, 128 - 71, 95, 71));
    QCOMPARE(t.directOpen, QRect(24, 128, 95, 71));
    // Stacked buttons do not share the width, so the limit here is the whole picture less both
    // sides: 144 - 8 = 136.
    in.openTextWidth = 300;
    QCOMPARE(tileLayout(in).syncOpen, QRect(4, 128 - 71, 136, 71));
    // A narrower text keeps the designed width.
    in.openTextWidth = 40;
    QCOMPARE(tileLayout(in).syncOpen, QRect(31, 128 - 71, 81, 71));
}

void TestPreviewGeometry::childPlacementOfNarrowAndWideTiles()
{
    TileInput in;
    in.width = 144;
    in.height = 292;
    in.barHeight = 36;
    in.progressBoxHeight = 30;
    TileLayout t = tileLayout(in);
    // The control stack fills the bar at the tile's foot, from 292 - 36 = 256. The script bar lies
    // directly above it, from 220.
    QCOMPARE(t.controlStack, QRect(0, 256, 144, 36));
    QCOMPARE(t.moreButton, QRect(112, 0, 32, 35));
    // The box ends where the more button starts, 4 + 108 = 112, while the label runs on beneath
    // the button to 4 pixels from the right edge.
    QCOMPARE(t.checkBox, QRect(4, 0, 108, 35));
    QCOMPARE(t.checkLabel, QRect(4, 0, 136, 35));
    QCOMPARE(t.progressBox, QRect(14, 112, 115, 30));
    QCOMPARE(t.scriptBar, QRect(1, 220, 142, 36));
    QCOMPARE(t.moduleTag, QPoint(1, 1));
    QCOMPARE(t.renewalButton, QRect(113, 1, 30, 20));

    // A visible state stack pushes the tag and the badge down by 20 pixels, from 1 to 21. The flag
    // stays set for the rest of this test.
    in.stateStackVisible = true;
    t = tileLayout(in);
    QCOMPARE(t.moduleTag, QPoint(1, 21));
    QCOMPARE(t.renewalButton.top(), 21);
    // A word wider than the badge widens it to the left, its right edge kept.
    in.renewalTextWidth = 41;
    QCOMPARE(tileLayout(in).renewalButton, QRect(102, 21, 41, 20));
    // The badge never gets narrower than 30 pixels; its right edge stays at 143 in both cases.
    in.renewalTextWidth = 12;
    QCOMPARE(tileLayout(in).renewalButton, QRect(113, 21, 30, 20));
    in.renewalTextWidth = 0;

    in.width = 64;
    in.height = 138;
    in.barHeight = 24;
    in.narrow = true;
    t = tileLayout(in);
    // A narrow box takes the whole strip; the more button shrinks.
    QCOMPARE(t.moreButton, QRect(44, 0, 20, 23));
    QCOMPARE(t.checkBox, QRect(4, 0, 60, 23));
}

void TestPreviewGeometry::statusTexts_data()
{
    QTest::addColumn<bool>("maintaining");
    QTest::addColumn<bool>("optimizing");
    QTest::addColumn<bool>("cloning");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("countdown");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<bool>("endsWait");
    // The three flags are tested in this order before the wait value: maintenance beats
    // optimising, which beats cloning. They show the frame whatever the countdown says, even at
    // -60, and they alone end the wait.
    QTest::newRow("maintenance wins") << true << true << false << 0 << 10 << int(Status::Maintaining) << true << true;
    QTest::newRow("optimising") << false << true << true << -1 << -60 << int(Status::Optimizing) << true << true;
    QTest::newRow("cloning") << false << false << true << 4 << 30 << int(Status::Cloning) << true << true;
    QTest::newRow("restarting") << false << false << false << 0 << 10 << int(Status::Restarting) << true << false;
    QTest::newRow("restoring") << false << false << false << 1 << 30 << int(Status::Restoring) << true << false;
    QTest::newRow("deploying") << false << false << false << 2 << 25 << int(Status::Deploying) << true << false;
    QTest::newRow("resetting") << false << false << false << 3 << 1 << int(Status::Resetting) << true << false;
    QTest::newRow("waiting") << false << false << false << 4 << 60 << int(Status::Waiting) << true << false;
    // Text and frame are decided separately: the status still reads Waiting, but with the
    // countdown at 0 the frame is gone.
    QTest::newRow("-2 waits, countdown over") << false << false << false << -2 << 0 << int(Status::Waiting) << false
                                              << false;
    QTest::newRow("no wait") << false << false << false << -1 << -5 << int(Status::None) << false << false;
}

void TestPreviewGeometry::statusTexts()
{
    QFETCH(bool, maintaining);
    QFETCH(bool, optimizing);
    QFETCH(bool, cloning);
    QFETCH(int, wait);
    QFETCH(int, countdown);
    const StatusText st = statusText(maintaining, optimizing, cloning, wait, countdown);
    QTEST(int(st.status), "status");
    QTEST(st.frameShown, "frame");
    QTEST(st.endsWait, "endsWait");
}

void TestPreviewGeometry::fontSizesFollowThePictureHeight_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("picture");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("text");
    // The progress font steps up just above a height of 100, so the pair 100 and 101 pins that
    // edge.
    QTest::newRow("100 high") << 144 << 100 << 1.0 << 8 << 12;
    QTest::newRow("101 high") << 144 << 101 << 1.0 << 10 << 12;
    QTest::newRow("256 high") << 144 << 256 << 1.0 << 16 << 14;
    QTest::newRow("narrow") << 64 << 114 << 1.0 << 10 << 10;
    // At scale 2 the font factor adds 12 pixels.
    QTest::newRow("scale 2") << 288 << 512 << 2.0 << 28 << 26;
}

void TestPreviewGeometry::fontSizesFollowThePictureHeight()
{
    QFETCH(int, width);
    QFETCH(int, picture);
    QFETCH(double, scale);
    // The factor is added to the size, not multiplied: at scale 2 it is 12, turning the 16 and 14
    // of the 256-high row into 28 and 26. At scale 1 it is 0.
    const int fontFactor = qRound((scale - 1) * 12);
    QTEST(progressFontPixels(picture, scale, fontFactor), "progress");
    QTEST(textPixelSize(width, picture, scale, fontFactor), "text");
}

void TestPreviewGeometry::narrowTileCheckAndOpenButtons()
{
    // The limit of 100 design pixels is inclusive and grows with the scale, to 150 at 1.5.
    QVERIFY(isNarrow(100, 1.0));
    QVERIFY(!isNarrow(101, 1.0));
    QVERIFY(isNarrow(150, 1.5));

    // A running window always shows the box; otherwise the box only when ticked.
    QCOMPARE(narrowCheck(true, false).checkBox, true);
    QCOMPARE(narrowCheck(true, false).checkLabel, false);
    QCOMPARE(narrowCheck(false, true).checkBox, true);
    QCOMPARE(narrowCheck(false, false).checkBox, false);
    QCOMPARE(narrowCheck(false, false).checkLabel, true);

    // Just one combination here shows the buttons; each line below flips a single argument of it
    // and must hide them.
    QVERIFY(openButtonsShown(true, true, false, true));
    QVERIFY(!openButtonsShown(true, true, true, true));
    QVERIFY(!openButtonsShown(true, false, false, true));
    QVERIFY(!openButtonsShown(true, true, false, false));
    QVERIFY(!openButtonsShown(false, true, false, true));

    // The text spans the full picture width. Upright, it leaves 45 pixels free beneath it (179 +
    // 32 = 211 of 256); in landscape it ends at the lower edge, 112 + 32 = 144.
    QCOMPARE(renewalTextRect(144, 256, 1.0, false), QRect(0, 179, 144, 32));
    QCOMPARE(renewalTextRect(256, 144, 1.0, true), QRect(0, 112, 256, 32));
}

// No GUI application is created, which suffices while the geometry deals in plain value types such
// as QRect and QSize.
QTEST_GUILESS_MAIN(TestPreviewGeometry)
#include "tst_previewgeometry.moc"
