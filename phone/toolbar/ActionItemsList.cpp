#include "toolbar/ActionItemsList.h"

#include "config/DevodGlobals.h"
#include "mainwindow/ToolbarItems.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
const char kDragFormat[] = "action-icon";
// Drags of either list running now (GUI thread only).
int carrying = 0;
// Below this a label is no longer read at a glance.
const int kSmallestLabelPixels = 7;

bool shownInEditor(int id)
{
    // An id no item has stays in its list but offers nothing to drag.
    return toolbarItem(id) && ActionItemsList::isItemSupported(id);
}

// Wraps a label at its blanks, in the list's one label size.
class FittingItemDelegate : public QStyledItemDelegate
{
public:
    explicit FittingItemDelegate(ActionItemsList *view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        QFont font = option->font;
        const int pixels = m_view->labelPixelSize(font);
        if (pixels <= 0 || pixels == font.pixelSize())
            return;
        font.setPixelSize(pixels);
        option->font = font;
        option->fontMetrics = QFontMetrics(font);
    }

private:
    ActionItemsList *m_view;
};

// Every word of every item's label: the one size fits them all, whichever
// items a list holds now.
QStringList everyLabelWord()
{
    QStringList words;
    for (int id = 0; id < kToolbarItemCount; ++id) {
        QString icon;
        QString pressedIcon;
        QString tip;
        QString text;
        toolbarItemInfo(unsigned(id), icon, pressedIcon, tip, text);
        words += text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return words;
}

} // namespace

ActionItemsList::ActionItemsList(QWidget *parent, int width)
    : QListWidget(parent)
    , m_dragRunner([](QDrag *drag) { return drag->exec(Qt::MoveAction); })
{
    const double s = gScale;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(int(19 * s), int(23 * s)));
    setSpacing(int(3 * s));
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setMouseTracking(true);
    setFixedWidth(int(width * s));
    setMaximumHeight(int(96 * s));
    setGridSize(QSize(int(42 * s), int(52 * s)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Labels of two words take two lines in their cell rather than being cut.
    setWordWrap(true);
    setItemDelegate(new FittingItemDelegate(this));
}

int ActionItemsList::labelPixelSize(const QFont &font) const
{
    if (font.pixelSize() <= 0)
        return font.pixelSize();
    // Every layout asks every item: the size is found once per font size.
    if (font.pixelSize() != m_labelSizeFor) {
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        const int room = gridSize().width() - 2 * margin;
        m_labelSizeFor = font.pixelSize();
        m_labelPixels = fittingPixelSize(font, everyLabelWord(), room, kSmallestLabelPixels);
    }
    return m_labelPixels;
}

int ActionItemsList::labelPixelSize() const
{
    QStyleOptionViewItem option = viewOptions();
    return labelPixelSize(option.font);
}

bool ActionItemsList::isItemSupported(int id)
{
    const ToolbarItem *item = toolbarItem(id);
    return !item || toolbarItemSupported(*item);
}

QListWidgetItem *ActionItemsList::makeItem(int id)
{
    QString icon;
    QString pressedIcon;
    QString tip;
    QString text;
    toolbarItemInfo(unsigned(id), icon, pressedIcon, tip, text);
    // Adding a file reads the picture; an item's icon is read once.
    QIcon &both = m_icons[id];
    if (both.isNull() && !icon.isEmpty()) {
        both.addFile(icon, QSize(), QIcon::Normal, QIcon::Off);
        both.addFile(pressedIcon, QSize(), QIcon::Selected, QIcon::Off);
    }
    auto *item = new QListWidgetItem(both, text);
    item->setToolTip(tip);
    item->setData(Qt::UserRole, id);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    return item;
}

void ActionItemsList::addActionItem(int id)
{
    addItem(makeItem(id));
    setRowHidden(count() - 1, !shownInEditor(id));
    emit sigResizeEvent();
}

void ActionItemsList::setItems(const QList<int> &ids)
{
    // Rows are hidden once all are in, and the list fitted once: hidden rows
    // are tracked per row, and every insertion would update them all.
    const int first = count();
    for (int id : ids)
        addItem(makeItem(id));
    for (int row = first; row < count(); ++row)
        setRowHidden(row, !shownInEditor(item(row)->data(Qt::UserRole).toInt()));
    emit sigResizeEvent();
}

QList<int> ActionItemsList::itemIds() const
{
    QList<int> ids;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *it = item(row);
        if (it != m_placeholder)
            ids << it->data(Qt::UserRole).toInt();
    }
    return ids;
}

void ActionItemsList::clearItems()
{
    for (int row = count() - 1; row >= 0; --row)
        delete takeItem(row);
    m_placeholder = nullptr;
    clear();
    emit sigResizeEvent();
}

void ActionItemsList::updateHeight()
{
    QListWidgetItem *first = nullptr;
    QListWidgetItem *last = nullptr;
    for (int row = 0; row < count(); ++row) {
        if (isRowHidden(row))
            continue;
        if (!first)
            first = item(row);
        last = item(row);
    }
    const bool twoRows = first && last != first && visualItemRect(first).top() != visualItemRect(last).top();
    const int height = int((twoRows ? 96 : 48) * gScale);
    // While an item is carried no list gives up a row: what lies below it
    // would move away from under the pointer. The drag's end fits them.
    if (carrying > 0 && height < this->height())
        return;
    setFixedHeight(height);
}

void ActionItemsList::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    // Other labels may need another size.
    if (event->type() == QEvent::LanguageChange)
        m_labelSizeFor = 0;
}

void ActionItemsList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QListWidget::mousePressEvent(event);
}

void ActionItemsList::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QListWidget::mouseReleaseEvent(event);
}

void ActionItemsList::leaveEvent(QEvent *event)
{
    m_pressed = false;
    removePlaceholder();
    clearSelection();
    QListWidget::leaveEvent(event);
}

void ActionItemsList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed) {
        dragCurrentItem();
        return;
    }
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *it = item(row);
        it->setSelected(visualItemRect(it).contains(event->pos()));
    }
    QListWidget::mouseMoveEvent(event);
}

void ActionItemsList::dragCurrentItem()
{
    // The drag loop takes the release; a later move must not start another drag.
    m_pressed = false;
    QListWidgetItem *dragged = currentItem();
    if (!dragged || dragged == m_placeholder)
        return;
    const int id = dragged->data(Qt::UserRole).toInt();
    dragged->setHidden(true);
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << qint32(id);
    }
    auto *data = new QMimeData;
    data->setData(QLatin1String(kDragFormat), bytes);

    const double s = gScale;
    QString icon;
    QString pressedIcon;
    QString tip;
    QString text;
    toolbarItemInfo(unsigned(id), icon, pressedIcon, tip, text);
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap(pressedIcon).scaled(int(19 * s), int(23 * s), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    drag->setHotSpot(QPoint(int(19 * s * 0.5), int(23 * s * 0.5)));

    ++carrying;
    const Qt::DropAction done = m_dragRunner(drag);
    --carrying;
    drag->deleteLater();
    if (done == Qt::MoveAction) {
        // The item that slides into the vacated cell is not the one the user
        // moved: only a drop into this list leaves its highlight here.
        QList<QListWidgetItem *> dropped = selectedItems();
        dropped.removeAll(dragged);
        delete takeItem(row(dragged));
        removePlaceholder();
        // Nor does it keep the focus frame of the current item.
        if (dropped.isEmpty())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        else
            setCurrentItem(dropped.first(), QItemSelectionModel::ClearAndSelect);
    } else {
        dragged->setHidden(!shownInEditor(id));
    }
    emit sigResizeEvent();
}

int ActionItemsList::slotAt(const QVector<QRect> &cells, QPoint pos)
{
    for (int i = 0; i < cells.size(); ++i) {
        const QRect &cell = cells.at(i);
        if (cell.top() > pos.y() || (cell.bottom() >= pos.y() && cell.right() >= pos.x()))
            return i;
    }
    return cells.size();
}

QVector<QRect> ActionItemsList::shownCells(QList<int> *rows)
{
    // Rows just taken or put back are laid out later; the drop needs them now.
    doItemsLayout();
    const QSize grid = gridSize();
    QVector<QRect> cells;
    for (int row = 0; row < count(); ++row) {
        if (isRowHidden(row))
            continue;
        // The item's own rectangle is narrower than its cell: the room
        // between two items belongs to a cell too.
        const QRect shown = visualItemRect(item(row));
        cells << QRect(shown.center().x() - grid.width() / 2, shown.top(), grid.width(), grid.height());
        rows->append(row);
    }
    return cells;
}

int ActionItemsList::dropRowAt(QPoint pos)
{
    QList<int> rows;
    const QVector<QRect> cells = shownCells(&rows);
    const int slot = slotAt(cells, pos);
    // The marker takes the cell under the pointer, the marker's own cell
    // included: whichever way the pointer goes, the mark and the drop stay
    // under it rather than a cell behind.
    const int marker = m_placeholder ? rows.indexOf(row(m_placeholder)) : -1;
    if (marker >= 0)
        rows.removeAt(marker);
    int target = slot < rows.size() ? rows.at(slot) : count();
    if (m_placeholder && row(m_placeholder) < target)
        --target;
    return target;
}

void ActionItemsList::removePlaceholder()
{
    if (!m_placeholder)
        return;
    delete takeItem(row(m_placeholder));
    m_placeholder = nullptr;
}

void ActionItemsList::hideUnshownItems()
{
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *it = item(row);
        if (it != m_placeholder)
            setRowHidden(row, !shownInEditor(it->data(Qt::UserRole).toInt()));
    }
}

bool ActionItemsList::readDroppedId(const QMimeData *data, int *id)
{
    const QByteArray bytes = data->data(QLatin1String(kDragFormat));
    if (bytes.size() != int(sizeof(qint32)))
        return false;
    QDataStream stream(bytes);
    qint32 value = 0;
    stream >> value;
    if (stream.status() != QDataStream::Ok || !toolbarItem(value))
        return false;
    *id = value;
    return true;
}

void ActionItemsList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        removePlaceholder();
    } else {
        event->ignore();
    }
    emit sigResizeEvent();
}

void ActionItemsList::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        event->ignore();
        emit sigResizeEvent();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const int target = dropRowAt(event->pos());
    // The marker moves only when its place changes, so it does not flicker.
    if (!m_placeholder || row(m_placeholder) != target) {
        removePlaceholder();
        auto *marker = new QListWidgetItem(QIcon(adjusteResourcePath(QStringLiteral(":/transparent.png"))), QString());
        marker->setFlags(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
        insertItem(target, marker);
        m_placeholder = marker;
    }
    emit sigResizeEvent();
}

void ActionItemsList::dragLeaveEvent(QDragLeaveEvent *event)
{
    removePlaceholder();
    event->accept();
    emit sigResizeEvent();
}

void ActionItemsList::dropEvent(QDropEvent *event)
{
    int id = 0;
    if (!event->mimeData()->hasFormat(QLatin1String(kDragFormat)) || !readDroppedId(event->mimeData(), &id)) {
        event->ignore();
        removePlaceholder();
        emit sigResizeEvent();
        return;
    }
    const int target = dropRowAt(event->pos());
    removePlaceholder();
    QListWidgetItem *dropped = makeItem(id);
    insertItem(target, dropped);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    hideUnshownItems();
    removePlaceholder();
    // The highlight stays with the item the user put down.
    setCurrentItem(dropped, QItemSelectionModel::ClearAndSelect);
    emit itemDropped(dropped);
    emit sigResizeEvent();
}
