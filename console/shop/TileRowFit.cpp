/*
 * Decides which package tiles in a row may unfold, and tells each one through setTipRoom(). The
 * widths are worked out again when the tiles are set and whenever the row is resized.
 */
#include "shop/TileRowFit.h"

#include "shop/SetmealItemWidget.h"

#include <QEvent>
#include <QWidget>

TileRowFit::TileRowFit(QWidget *row)
    : QObject(row)
    , m_row(row)
{
    row->installEventFilter(this);
}

// Tests each tile as the only unfolded one. With fixedWidth 20, tiles of 100/180 and 100/150 and a
// row of 280, the folded sum is 220: the first needs 300 and gets false, the second needs 270 and
// gets true.
QList<bool> TileRowFit::roomToUnfold(const QList<Tile> &tiles, int fixedWidth, int rowWidth)
{
    int folded = fixedWidth;
    for (const Tile &tile : tiles)
        folded += tile.folded;
    QList<bool> room;
    for (const Tile &tile : tiles)
        room.append(folded - tile.folded + tile.unfolded <= rowWidth);
    return room;
}

void TileRowFit::setTiles(const QList<QWidget *> &tiles, int fixedWidth)
{
    m_tiles.clear();
    for (QWidget *tile : tiles)
        m_tiles.append(tile);
    m_fixedWidth = fixedWidth;
    refit();
}

void TileRowFit::refit()
{
    QList<Tile> widths;
    QList<SetmealItemWidget *> packageTiles;
    for (const QPointer<QWidget> &widget : qAsConst(m_tiles)) {
        if (!widget)
            continue;
        auto *tile = qobject_cast<SetmealItemWidget *>(widget.data());
        widths.append(tile ? Tile{tile->foldedWidth(), tile->unfoldedWidth()} : Tile{widget->width(), widget->width()});
        // Appended even when null, so that the indexes match those of widths.
        packageTiles.append(tile);
    }
    const QList<bool> room = roomToUnfold(widths, m_fixedWidth, m_row->width());
    for (int i = 0; i < packageTiles.size(); ++i) {
        if (packageTiles.at(i))
            packageTiles.at(i)->setTipRoom(room.at(i));
    }
}

bool TileRowFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row && event->type() == QEvent::Resize)
        refit();
    return QObject::eventFilter(watched, event);
}
