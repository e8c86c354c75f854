#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The arithmetic of the preview grid and its tiles, kept out of the widgets so
// that tests can walk it as tables. Every pixel value is already scaled.
namespace PreviewGeometry {

// trunc(design * scale): the console's rule for every design size.
int scaled(double design, double scale);

// The picture size of each size kind (0 normal, 1 small, 2 large, 3 custom)
// before the orientation is applied. A small screen shrinks every entry.
QList<QSize> sizeTable(double scale, bool smallScreen, int customWidth);
// Entry 3 of the table: steps of 45 pixels; a zero step count falls back to
// the normal size.
QSize customTileSize(int customWidth, double scale, bool smallScreen);

struct SizeSettings
{
    int spacing = 0;
    int barHeight = 0;
};
SizeSettings sizeSettings(int sizeKind, int customWidth, double scale);

struct GridLayout
{
    int columns = 1;
    int rows = 1;
    int perPage = 1;
    int tileWidth = 0;
    int tileHeight = 0; // picture plus bottom bar
    int sizeType = 0;   // orientation + 2 x size kind
};
struct GridInput
{
    QSize body;
    QSize picture; // size table entry, portrait
    int orientation = 0;
    int sizeKind = 0;
    int spacing = 0;
    int barHeight = 0;
    int leftMargin = 0;
    int rightMargin = 0;
};
GridLayout gridLayout(const GridInput &in);
// Geometry of the tile at index i of a page; no top margin, not centred.
QRect tileRect(const GridLayout &grid, int index, int leftMargin, int spacing);

// Pages of a list whose last entry is the add-phone record.
int pageCount(int entries, int perPage);
int clampPage(int page, int pageCount);

// The rubber band; -65535 marks an unset coordinate.
constexpr int kUnset = -65535;
bool bandComplete(const QPoint &start, const QPoint &end);
// Corners (smaller x, smaller y) to (larger x, larger y), inclusive.
QRect bandRect(const QPoint &start, const QPoint &end);
// A band selects once it is more than 8 pixels wide or high, and is drawn
// from 10 pixels on.
bool bandSelects(const QPoint &start, const QPoint &end);
bool bandDrawn(const QPoint &start, const QPoint &end);

// Where a tile's children sit for its width W, height H and bottom strip U.
struct TileInput
{
    int width = 0;
    int height = 0;
    int barHeight = 0;
    double scale = 1.0;
    bool narrow = false;
    bool landscape = false;
    int progressBoxHeight = 0;
    bool stateStackVisible = false;
    // Pixels the renewal badge's word needs with its padding; the badge is
    // never narrower than its designed 30.
    int renewalTextWidth = 0;
    // Pixels the wider of the two open buttons' texts needs with its padding:
    // both buttons widen to it, up to the room the picture leaves them.
    int openTextWidth = 0;
};
struct TileLayout
{
    QRect controlStack;
    QRect moreButton; // in control page coordinates
    QRect checkBox;
    QRect checkLabel;
    QRect firstPayment;
    QRect secondPayment;
    QRect progressFrame;
    QRect progressBox;
    QRect directOpen;
    QRect syncOpen;
    QRect selectionBorder;
    QRect scriptBar;
    QRect stateStack;
    QPoint moduleTag;
    QRect renewalButton;
};
TileLayout tileLayout(const TileInput &in);

bool isNarrow(int width, double scale);
// Font pixels of the progress text for picture height P.
int progressFontPixels(int pictureHeight, double scale, int fontFactor);
// The width of the status text's box in the tile's picture.
int progressBoxWidth(int tileWidth, bool landscape);
int textPixelSize(int width, int pictureHeight, double scale, int fontFactor);
QRect renewalTextRect(int width, int pictureHeight, double scale, bool landscape);

// The status a tile's overlay shows; the frame shows while the phone is
// maintaining, optimizing, cloning or still counting a wait down.
enum class Status { None, Maintaining, Optimizing, Cloning, Restarting, Restoring, Deploying, Resetting, Waiting };
struct StatusText
{
    Status status = Status::None;
    bool frameShown = false;
    bool endsWait = false;
};
StatusText statusText(bool maintaining, bool optimizing, bool cloning, int waitState, int waitCountdown);

// Visibility of check box and check label on a narrow tile.
struct NarrowCheck
{
    bool checkBox = false;
    bool checkLabel = false;
};
NarrowCheck narrowCheck(bool windowRuns, bool checked);

// Whether the open buttons are offered on a tile in synchronisation mode.
bool openButtonsShown(bool hasPhone, bool selected, bool windowRuns, bool overPicture);

} // namespace PreviewGeometry
