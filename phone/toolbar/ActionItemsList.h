#pragma once

#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QVector>

#include <functional>

class QDrag;

// One list of the toolbar editor: the items as an icon grid the user drags
// within and between lists. A drag carries the item id as "action-icon"
// (one big-endian 32-bit integer); the target inserts the item, the source
// removes it once the drag reports a move. Items the phone does not support
// are kept in place but not shown.
class ActionItemsList : public QListWidget
{
    Q_OBJECT
public:
    // Runs a drag to its end and returns what the target did.
    using DragRunner = std::function<Qt::DropAction(QDrag *)>;

    ActionItemsList(QWidget *parent, int width);

    void addActionItem(int id);
    void setItems(const QList<int> &ids);
    // Every id in row order, hidden ones included, the drop marker not.
    QList<int> itemIds() const;
    void clearItems();
    // One row or two, as the shown items need.
    void updateHeight();
    static bool isItemSupported(int id);
    // The pixel size every label is drawn in: the style's, or the largest
    // below it at which each word of every item's label fits its cell, so
    // that no label reads smaller than another.
    int labelPixelSize() const;
    int labelPixelSize(const QFont &font) const;
    // Where a drop at pos lands among the shown cells, in reading order: the
    // cell under the pointer, the first cell of the next line for the room
    // after a line's last item, and the end below them all.
    static int slotAt(const QVector<QRect> &cells, QPoint pos);

    QListWidgetItem *dropPlaceholder() const { return m_placeholder; }
    // Tests run drags without the desktop's drag loop, which blocks.
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

signals:
    void sigResizeEvent();
    // A drop put this item into the list.
    void itemDropped(QListWidgetItem *item);

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QListWidgetItem *makeItem(int id);
    void dragCurrentItem();
    void removePlaceholder();
    // The grid cells of the shown rows, in row order, laid out as they stand.
    QVector<QRect> shownCells(QList<int> *rows);
    // The row an item dropped at pos goes to, the drop marker left out: the
    // one that puts the marker into the cell under pos.
    int dropRowAt(QPoint pos);
    void hideUnshownItems();
    // Whether a drag or drop event carries an item id; reads it into id.
    static bool readDroppedId(const QMimeData *data, int *id);

    QListWidgetItem *m_placeholder = nullptr;
    bool m_pressed = false;
    DragRunner m_dragRunner;
    QHash<int, QIcon> m_icons;
    // The label size and the style's font size it was found for.
    mutable int m_labelSizeFor = 0;
    mutable int m_labelPixels = 0;
};
