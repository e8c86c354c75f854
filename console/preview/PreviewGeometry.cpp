/*
 * Works out the sizes and places of the preview grid and of the parts inside a tile, without
 * touching a widget. A size table entry goes into gridLayout, whose result tileRect turns into the
 * place of each tile; tileLayout then divides one tile into picture and bottom strip. The
 * functions share no state, so equal input gives equal output. Design sizes are cut to whole
 * pixels by scaled, while the small screen factor rounds to the nearest.
 */
#include "preview/PreviewGeometry.h"

#include <QtGlobal>

#include <cmath>

namespace PreviewGeometry {

namespace {
double screenFactor(bool smallScreen)
{
    return smallScreen ? 0.75 : 1.0;
}

// Nearest whole number, halves away from zero.
int roundHalfAway(double value)
{
    return int(std::lround(value));
}

QSize shrink(int width, int height, double factor)
{
    return QSize(roundHalfAway(width * factor), roundHalfAway(height * factor));
}
} // namespace

int scaled(double design, double scale)
{
    // The conversion cuts towards zero: 25 at scale 1.5 is 37.5 and becomes 37.
    return int(design * scale);
}

QSize customTileSize(int customWidth, double scale, bool smallScreen)
{
    // Three steps give 135 x 240 at scale 1, four give 180 x 320; zero steps use the fallback of
    // 144 x 256.
    const int baseWidth = 45 * customWidth;
    const int baseHeight = baseWidth * 16 / 9;
    const double factor = screenFactor(smallScreen);
    if (baseWidth != 0 && baseHeight != 0)
        return shrink(scaled(baseWidth, scale), scaled(baseHeight, scale), factor);
    return shrink(scaled(144, scale), scaled(256, scale), factor);
}

QList<QSize> sizeTable(double scale, bool smallScreen, int customWidth)
{
    const double factor = screenFactor(smallScreen);
    QList<QSize> table;
    for (int base : {144, 64, 224}) {
        const int width = scaled(base, scale);
        // The 0.5 rounds the height before scaling: 64 x 16 / 9 is 113.8 and becomes 114. A small
        // screen then turns 64 x 114 into 48 x 86.
        const int height = scaled(int(base * 16.0 / 9.0 + 0.5), scale);
        table.append(shrink(width, height, factor));
    }
    table.append(customTileSize(customWidth, scale, smallScreen));
    return table;
}

SizeSettings sizeSettings(int sizeKind, int customWidth, double scale)
{
    if (sizeKind == 1)
        return {scaled(5, scale), scaled(24, scale)};
    if (sizeKind != 3)
        return {scaled(25, scale), scaled(36, scale)};
    const int baseWidth = 45 * customWidth;
    SizeSettings s;
    // Spacing grows with the tile, in the ratio 25 to 144: at scale 1, three steps (135) give 23
    // and two steps (90) give 15. Below a base width of 100 the bar is the low one, so 90 gets 24
    // and 135 gets 36.
    s.spacing = int(baseWidth * (scale * 25) / 144);
    s.barHeight = baseWidth >= 100 ? scaled(36, scale) : scaled(24, scale);
    return s;
}

GridLayout gridLayout(const GridInput &in)
{
    GridLayout g;
    int w = in.picture.width();
    int h = in.picture.height();
    // Table entries are portrait; landscape swaps the picture only, and the bottom bar is added to
    // the height afterwards.
    if (in.orientation == 1)
        qSwap(w, h);
    g.sizeType = in.orientation + 2 * in.sizeKind;
    g.tileWidth = w;
    g.tileHeight = h + in.barHeight;
    const int columnStep = w + in.spacing;
    const int rowStep = g.tileHeight + in.spacing;
    // The last column needs no gap behind it, so one spacing is added to the room. Body 1000,
    // margins 30 and 30, spacing 25 and tile 144 give 965 / 169, so 5 columns. The lower limit of
    // 1 keeps a tiny body from yielding none, which tileRect would divide by.
    g.columns = columnStep > 0
                    ? qMax(1, (in.body.width() + in.spacing - in.leftMargin - in.rightMargin) / columnStep)
                    : 1;
    g.rows = rowStep > 0 ? qMax(1, (in.body.height() + in.spacing) / rowStep) : 1;
    g.perPage = g.rows * g.columns;
    return g;
}

QRect tileRect(const GridLayout &grid, int index, int leftMargin, int spacing)
{
    // Tiles fill row by row: with 5 columns, index 7 lies in row 1, column 2.
    const int row = index / grid.columns;
    const int column = index % grid.columns;
    return QRect(leftMargin + column * (grid.tileWidth + spacing), row * (grid.tileHeight + spacing),
                 grid.tileWidth, grid.tileHeight);
}

int pageCount(int entries, int perPage)
{
    if (perPage <= 0)
        return 1;
    // Rounds up: with 5 per page, 10 entries need 2 pages and 11 need 3. An empty list still has
    // one page.
    return qMax(1, (entries - 1) / perPage + 1);
}

int clampPage(int page, int pageCount)
{
    // Pages count from 0, so page 4 of 3 becomes 2; a page count of 0 gives page 0 through the
    // lower limit.
    if (page >= pageCount)
        page = pageCount - 1;
    return qMax(0, page);
}

bool bandComplete(const QPoint &start, const QPoint &end)
{
    // One unset coordinate is enough to make the band incomplete.
    return start.x() != kUnset && start.y() != kUnset && end.x() != kUnset && end.y() != kUnset;
}

QRect bandRect(const QPoint &start, const QPoint &end)
{
    // Sorting the corners lets the band be dragged in any direction. Both corners belong to the
    // rectangle, so x from 10 to 20 is 11 wide.
    return QRect(QPoint(qMin(start.x(), end.x()), qMin(start.y(), end.y())),
                 QPoint(qMax(start.x(), end.x()), qMax(start.y(), end.y())));
}

bool bandSelects(const QPoint &start, const QPoint &end)
{
    if (!bandComplete(start, end))
        return false;
    // One pixel less than bandDrawn asks for: a band 9 pixels wide already selects but is not
    // drawn yet.
    return qAbs(end.x() - start.x()) > 8 || qAbs(end.y() - start.y()) > 8;
}

bool bandDrawn(const QPoint &start, const QPoint &end)
{
    if (!bandComplete(start, end))
        return false;
    return qAbs(end.x() - start.x()) > 9 || qAbs(end.y() - start.y()) > 9;
}

TileLayout tileLayout(const TileInput &in)
{
    const int W = in.width;
    const int H = in.height;
    const int U = in.barHeight;
    // P is the height of the picture, the tile without its bottom strip.
    const int P = H - U;
    const double s = in.scale;
    TileLayout t;

    t.controlStack = QRect(0, H - U, W, U);
    const int m = in.narrow ? scaled(20, s) : scaled(32, s);
    t.moreButton = QRect(W - m, 0, m, U - 1);
    // On a narrow tile the check box may run under the more button; elsewhere it ends where the
    // button begins.
    const double L = in.narrow ? W : W - m;
    t.checkBox = QRect(scaled(4, s), 0, int(L - 4 * s), U - 1);
    t.checkLabel = QRect(scaled(4, s), 0, int(W - 8 * s), U - 1);

    t.firstPayment = QRect(0, 0, W, H);
    t.secondPayment = QRect(0, 0, W, P);
    t.progressFrame = QRect(0, 0, W, P);
    if (in.landscape)
        t.progressBox = QRect(int(0.27 * W), int(0.4 * P), progressBoxWidth(W, true), in.progressBoxHeight);
    else
        t.progressBox = QRect(int(0.1 * W), int(0.4375 * P), progressBoxWidth(W, false), in.progressBoxHeight);

    // A text wider than its button widens both: side by side each may take
    // its half of the picture, one above the other the picture's width, a
    // margin kept at the sides. The text is drawn in the button's width.
    const int side = scaled(4, s);
    if (in.landscape) {
        // For W 256 at scale 1 the designed width is 71. A text of 90 widens the button to 90, a
        // text of 200 stops at 124. Both buttons meet at the middle of the picture.
        const int bw = qMax(int(0.28 * W), qMin(in.openTextWidth, W / 2 - side));
        const int bh = int(0.5625 * P);
        const int y = (P - bh) / 2;
        t.directOpen = QRect(W / 2 - bw, y, bw, bh);
        t.syncOpen = QRect(W / 2, y, bw, bh);
    } else {
        const int bw = qMax(int(0.5625 * W), qMin(in.openTextWidth, W - 2 * side));
        const int bh = int(0.28 * P);
        const int x = (W - bw) / 2;
        t.syncOpen = QRect(x, P / 2 - bh, bw, bh);
        t.directOpen = QRect(x, P / 2, bw, bh);
    }

    t.selectionBorder = QRect(0, 0, W, H);
    t.scriptBar = QRect(1, H - 2 * U, W - 2, U);
    t.stateStack = QRect(1, 1, W - 2, scaled(20, s));
    // Tag and renewal badge slide below the state strip while it shows: at scale 1 their top moves
    // from 1 to 21.
    const int T = in.stateStackVisible ? t.stateStack.height() + 1 : 1;
    t.moduleTag = QPoint(1, T);
    const int badge = qMax(scaled(30, s), in.renewalTextWidth);
    t.renewalButton = QRect(W - 1 - badge, T, badge, scaled(20, s));
    return t;
}

bool isNarrow(int width, double scale)
{
    return width <= 100 * scale;
}

int progressBoxWidth(int tileWidth, bool landscape)
{
    return landscape ? int(0.46 * tileWidth) : int(0.8 * tileWidth);
}

int progressFontPixels(int pictureHeight, double scale, int fontFactor)
{
    if (pictureHeight <= 100 * scale)
        return fontFactor + 8;
    if (pictureHeight <= 200 * scale)
        return fontFactor + 10;
    return fontFactor + 16;
}

int textPixelSize(int width, int pictureHeight, double scale, int fontFactor)
{
    // At scale 1 a tile 144 wide with picture height 256 gets fontFactor + 14; one 64 wide with
    // height 114 gets fontFactor + 12, less 2 for its width.
    int size = fontFactor + 10 + 2 * int(pictureHeight / (100 * scale));
    if (width <= 100 * scale)
        size -= 2;
    return size;
}

QRect renewalTextRect(int width, int pictureHeight, double scale, bool landscape)
{
    const int y = landscape ? int(pictureHeight * 0.78) : int(pictureHeight * 0.7);
    return QRect(0, y, width, scaled(32, scale));
}

StatusText statusText(bool maintaining, bool optimizing, bool cloning, int waitState, int waitCountdown)
{
    StatusText st;
    // These states win over a wait, in the order maintaining, optimizing, cloning. endsWait asks
    // the caller to cancel the phone's wait.
    if (maintaining || optimizing || cloning) {
        st.status = maintaining ? Status::Maintaining : optimizing ? Status::Optimizing : Status::Cloning;
        st.frameShown = true;
        st.endsWait = true;
        return st;
    }
    switch (waitState) {
    case 0: st.status = Status::Restarting; break;
    case 1: st.status = Status::Restoring; break;
    case 2: st.status = Status::Deploying; break;
    case 3: st.status = Status::Resetting; break;
    case 4:
    case -2: st.status = Status::Waiting; break;
    default: break;
    }
    // A status may be set while the frame stays hidden: state 0 with countdown 0 yields
    // Restarting, not shown.
    st.frameShown = waitCountdown > 0;
    return st;
}

NarrowCheck narrowCheck(bool windowRuns, bool checked)
{
    // A running window brings the real check box even when it is not ticked; otherwise the label
    // stands in for an unticked box.
    if (windowRuns)
        return {true, false};
    return {checked, !checked};
}

bool openButtonsShown(bool hasPhone, bool selected, bool windowRuns, bool overPicture)
{
    if (!hasPhone || !selected || windowRuns)
        return false;
    return overPicture;
}

} // namespace PreviewGeometry
