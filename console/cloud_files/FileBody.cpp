/*
 * Shows one list of file records either as tiles in a scroll area (mode 0) or as table rows, and
 * turns clicks and dropped files into signals. The records are borrowed: both views write the
 * selection straight into them, and this widget never frees them. Whoever frees a record must
 * therefore pass a new list before the widget next scrolls, resizes or takes a click. Tiles come
 * from a small pool that is reassigned as the view moves, while the table holds a row for every
 * file. Each change of list or mode goes through setFileList, which fills the visible view and
 * empties the other.
 */
#include "cloud_files/FileBody.h"

#include "cloud_files/CloudFileList.h"
#include "cloud_files/FileItem.h"
#include "phone_page/CustomFileListDelegate.h"
#include "config/RodeResourceConfig.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHoverEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The table's icon of a file class: packages, pictures, documents, the rest.
int classIconIndex(int fileClass)
{
    // Class 4, unfinished files, shares the last icon with class 3.
    return fileClass >= 0 && fileClass <= 2 ? fileClass : 3;
}
} // namespace

FileBody::FileBody(QWidget *parent)
    : QFrame(parent)
{
    setAcceptDrops(true);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("file_scroll_body"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_tileArea = new QWidget;
    m_tileArea->setObjectName(QStringLiteral("file_scroll_centerwidget"));
    m_scroll->setWidget(m_tileArea);
    // Which rows get tiles depends on the view's height, and a body resized
    // while hidden gets its size before its view does.
    m_scroll->viewport()->installEventFilter(this);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("file_table"));
    m_table->hide();
    m_table->setMouseTracking(true);
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(scaledPixels(60));
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setColumnCount(5);
    const int widths[] = { 34, 380, 155, 155 };
    for (int column = 0; column < 4; ++column)
        m_table->setColumnWidth(column, scaledPixels(widths[column]));
    m_delegate = new CustomFileListDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    // Makes Qt send the table the hover events that eventFilter reads.
    m_table->setAttribute(Qt::WA_Hover);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll);
    layout->addWidget(m_table);

    const char *icons[] = { ":/file_apk_s.png", ":/file_img_s.png", ":/file_doc_s.png", ":/file_other_s.png" };
    for (int i = 0; i < 4; ++i)
        m_classIcons[i] = QIcon(adjusteResourcePath(QLatin1String(icons[i])));
    m_grayText = QBrush(getColor(RodeResourceConfig::getInstance()->getConfig("QssColor", "instruction_color").toString()));

    connect(m_table, &QTableWidget::itemClicked, this, &FileBody::onItemClicked);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &FileBody::layoutFileItems);
    // Scrolling moves rows under a resting mouse without a mouse move, so the hovered row is
    // looked up again from the cursor's position.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        setHoverRow(rowAt(m_table->viewport()->mapFromGlobal(QCursor::pos())));
    });
}

void FileBody::setFileList(const QList<CloudFileInfo *> &files)
{
    m_files = files;
    // Records may have changed behind the same pointers: every tile is set again.
    m_tileRecord.fill(-1);
    // The hidden view lets go of the records.
    layoutFileItems();
    if (m_mode == 0)
        m_table->setRowCount(0);
    else
        fillTable();
}

void FileBody::fillTable()
{
    m_table->setUpdatesEnabled(false);
    // Going through zero rows deletes all old items, and with them the record pointers they carry.
    m_table->setRowCount(0);
    m_table->setRowCount(m_files.size());
    for (int row = 0; row < m_files.size(); ++row)
        fillRow(row, m_files.at(row));
    m_table->setUpdatesEnabled(true);
}

void FileBody::fillRow(int row, CloudFileInfo *file)
{
    const QFileInfo name(file->name);
    auto *check = new QTableWidgetItem;
    // Without this, Qt would toggle the box on a click by itself and onItemClicked would toggle it
    // back.
    check->setFlags(check->flags() & ~Qt::ItemIsUserCheckable);
    check->setCheckState(file->selected ? Qt::Checked : Qt::Unchecked);
    // onItemClicked gets from the clicked row to its record through this pointer.
    check->setData(Qt::UserRole, QVariant::fromValue(file));
    m_table->setItem(row, 0, check);
    // The name is split at the last dot: "a.tar.gz" shows "a.tar" here and "gz" in the next
    // column.
    auto *title = new QTableWidgetItem(name.completeBaseName());
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setToolTip(file->name);
    title->setIcon(m_classIcons[classIconIndex(CloudFileList::fileClass(file->name))]);
    m_table->setItem(row, 1, title);
    // Gray items, not label widgets: thousands of widgets make every list slow.
    const QString texts[] = { name.suffix(), file->time.toLocalTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")),
                              CloudFileList::sizeText(file->size) };
    for (int column = 2; column < 5; ++column) {
        auto *item = new QTableWidgetItem(texts[column - 2]);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setForeground(m_grayText);
        m_table->setItem(row, column, item);
    }
}

void FileBody::setDisplayMode(int mode)
{
    // Set before setFileList runs, which picks the view to fill by it.
    m_mode = mode;
    m_scroll->setVisible(mode == 0);
    m_table->setVisible(mode != 0);
    setFileList(QList<CloudFileInfo *>(m_files));
}

// Returns the tiles in pool order, which need not be list order: with 12 tiles showing records 8
// to 19, records 12 to 19 come first, then 8 to 11.
QList<FileItem *> FileBody::tiles() const
{
    QList<FileItem *> used;
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_tileRecord.at(i) >= 0)
            used << m_tiles.at(i);
    }
    return used;
}

// Can be called at any time and changes only what differs. m_tileRecord holds the record index
// each tile shows, or -1 for a tile that must be set again, so a scroll step touches only the
// tiles whose record changed.
void FileBody::layoutFileItems()
{
    // Rows flow as many tiles as fit before the area's width less one tile
    // and the margin; only the rows in the scroll area's view get tiles.
    const int margin = scaledPixels(5);
    const int spacing = 2 * margin;
    const QSize tile = FileItem::tileSize();
    const int stepX = tile.width() + spacing;
    const int stepY = tile.height() + spacing;
    const int room = m_tileArea->width() - tile.width() - margin;
    // For a tile 100 wide, a margin of 5 and an area of 560, room is 455 and the step 110, giving
    // 4 + 1 = 5 tiles, the last ending at 545. An area too narrow for one tile still gets one per
    // row, which also keeps the divisions below valid.
    const int perRow = room < 0 ? 1 : room / stepX + 1;
    if (perRow != m_tilesPerRow) {
        // Other row lengths move records to other places, so every tile has to be positioned
        // again.
        m_tilesPerRow = perRow;
        m_tileRecord.fill(-1);
    }
    // In table mode the count is 0, and the last loop then releases all tiles.
    const int count = m_mode == 0 ? m_files.size() : 0;
    // Rounds up: 11 files at 5 per row need 3 rows.
    const int rows = (count + perRow - 1) / perRow;
    if (m_tileArea->minimumHeight() != rows * stepY || m_tileArea->maximumHeight() != rows * stepY)
        m_tileArea->setFixedHeight(rows * stepY);

    // Read after the height is set, because a lower area can shorten the scroll range and move
    // this value.
    const int top = m_scroll->verticalScrollBar()->value();
    // With a row step of 110, a margin of 5, a scroll position of 300 and a view 400 high, rows 2
    // to 6 are in view; at 5 per row these are records 10 to 34. For an empty list lastRow is -1,
    // so first and end are both 0.
    const int firstRow = qMax(0, (top - margin) / stepY);
    const int lastRow = qMin(rows - 1, (top + m_scroll->viewport()->height()) / stepY);
    const int first = qMin(count, firstRow * perRow);
    const int end = qMin(count, (lastRow + 1) * perRow);
    // The pool only grows, up to the largest number of tiles one view has needed.
    if (end - first > m_tiles.size()) {
        while (m_tiles.size() < end - first) {
            auto *item = new FileItem(m_tileArea);
            item->hide();
            connect(item, &FileItem::selectToggled, this, [this, item](bool selected) { onTileToggled(item, selected); });
            m_tiles.append(item);
        }
        // Another pool size puts records on other tiles.
        m_tileRecord.fill(-1, m_tiles.size());
    }
    QVector<bool> used(m_tiles.size(), false);
    for (int record = first; record < end; ++record) {
        // The records in view are consecutive and no more than the pool holds, so no two share a
        // slot. A record that stays in view keeps its tile while others scroll past.
        const int slot = record % m_tiles.size();
        used[slot] = true;
        FileItem *item = m_tiles.at(slot);
        if (m_tileRecord.at(slot) == record)
            continue;
        m_tileRecord[slot] = record;
        item->setFileInfo(m_files.at(record));
        item->move(margin + (record % perRow) * stepX, margin + (record / perRow) * stepY);
        item->show();
    }
    // A list change forgets every slot's record: a tile past the new end
    // must still go.
    for (int slot = 0; slot < m_tiles.size(); ++slot) {
        // isHidden tells whether the tile itself was hidden; isVisible would also be false just
        // because the whole body is not on screen.
        if (used.at(slot) || (m_tileRecord.at(slot) < 0 && m_tiles.at(slot)->isHidden()))
            continue;
        m_tileRecord[slot] = -1;
        m_tiles.at(slot)->hide();
        // Clears the tile's record, since the one it showed may be freed while the tile waits in
        // the pool.
        m_tiles.at(slot)->setFileInfo(nullptr);
    }
}

void FileBody::onTileToggled(FileItem *item, bool selected)
{
    // The tile is reused for many records, so the record is looked up at the moment of the click
    // and not fixed when the signal is connected.
    const int slot = m_tiles.indexOf(item);
    const int record = slot < 0 ? -1 : m_tileRecord.at(slot);
    if (record < 0 || record >= m_files.size())
        return;
    CloudFileInfo *file = m_files.at(record);
    file->selected = selected;
    emit itemSelectChanged(file->name);
}

void FileBody::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The tile area must have its new width first, as layoutFileItems works out the tiles per row
    // from it.
    m_tileArea->setFixedWidth(width());
    layoutFileItems();
}

void FileBody::onItemClicked(QTableWidgetItem *item)
{
    // Only the check box and name columns toggle the selection.
    if (!item || item->column() > 1)
        return;
    QTableWidgetItem *check = m_table->item(item->row(), 0);
    if (!check)
        return;
    const Qt::CheckState state = check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    check->setCheckState(state);
    const QVariant data = check->data(Qt::UserRole);
    if (!data.canConvert<CloudFileInfo *>())
        return;
    CloudFileInfo *file = data.value<CloudFileInfo *>();
    if (!file)
        return;
    file->selected = state == Qt::Checked;
    emit itemSelectChanged(file->name);
}

void FileBody::setHoverRow(int row)
{
    if (m_delegate)
        m_delegate->setHoverRow(row);
    // Repaints the whole viewport, so the row left behind loses its highlight as well; -1 leaves
    // no row hovered.
    m_table->viewport()->update();
}

int FileBody::rowAt(QPoint viewportPos) const
{
    const QModelIndex index = m_table->indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

bool FileBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutFileItems();
    if (watched == m_table || watched == m_table->viewport()) {
        if (event->type() == QEvent::Leave) {
            setHoverRow(-1);
        } else if (event->type() == QEvent::HoverMove && watched == m_table) {
            QPoint pos = static_cast<QHoverEvent *>(event)->pos();
            // The hover position is relative to the table, but indexAt expects viewport
            // coordinates, which start below a visible header.
            pos.ry() -= m_table->horizontalHeader()->isVisible() ? m_table->horizontalHeader()->height() : 0;
            setHoverRow(rowAt(pos));
        }
    }
    // The events are only observed here and still reach the watched widgets unless the base class
    // takes them.
    return QFrame::eventFilter(watched, event);
}

QStringList FileBody::droppedPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls)
        paths << url.toLocalFile();
    return paths;
}

void FileBody::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers a drop only if the drag was accepted on entry, so anything without a list of
    // URLs is turned away here.
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void FileBody::dropEvent(QDropEvent *event)
{
    // Only the local paths are passed on; the upload is up to the receiver of the signal.
    const QStringList paths = droppedPaths(event->mimeData()->urls());
    if (!paths.isEmpty())
        emit sigUploadFile(paths);
}
