#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a row of package tiles within the row's width: a checked tile
// unfolds its description only while the row, with it unfolded and the others
// folded, still has room; otherwise the description is the tile's tool tip.
class TileRowFit : public QObject
{
    Q_OBJECT
public:
    explicit TileRowFit(QWidget *row);

    struct Tile
    {
        int folded = 0;
        int unfolded = 0;
    };
    // For each tile, whether it may unfold in a row of this width whose
    // separators and margins take fixedWidth.
    static QList<bool> roomToUnfold(const QList<Tile> &tiles, int fixedWidth, int rowWidth);

    // The row's tiles in order, and the width its separators and margins take.
    void setTiles(const QList<QWidget *> &tiles, int fixedWidth);
    void refit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_row = nullptr;
    QList<QPointer<QWidget>> m_tiles;
    int m_fixedWidth = 0;
};
