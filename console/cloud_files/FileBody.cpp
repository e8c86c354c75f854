#include "cloud_files/FileBody.h"

#include "cloud_files/CloudFileList.h"
#include "cloud_files/FileItem.h"
#include "phone_page/CustomFileListDelegate.h"
#include "util/DisplayScale.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QLabel *grayLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("filetable_gray_label"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString classIcon(int fileClass)
{
    switch (fileClass) {
    case 0:
        return QStringLiteral(":/file_apk_s.png");
    case 1:
        return QStringLiteral(":/file_img_s.png");
    case 2:
        return QStringLiteral(":/file_doc_s.png");
    default:
        return QStringLiteral(":/file_other_s.png");
    }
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
    m_table->setAttribute(Qt::WA_Hover);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scroll);
    layout->addWidget(m_table);

    connect(m_table, &QTableWidget::itemClicked, this, &FileBody::onItemClicked);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        setHoverRow(rowAt(m_table->viewport()->mapFromGlobal(QCursor::pos())));
    });
}

void FileBody::setFileList(const QList<CloudFileInfo *> &files)
{
    m_files = files;
    for (FileItem *tile : qAsConst(m_tiles)) {
        tile->hide();
        tile->setParent(nullptr);
        delete tile;
    }
    m_tiles.clear();
    for (CloudFileInfo *file : files) {
        auto *tile = new FileItem(m_tileArea);
        tile->show();
        connect(tile, &FileItem::itemSelectChanged, this, &FileBody::itemSelectChanged);
        tile->setFileInfo(file);
        m_tiles.append(tile);
    }
    layoutFileItems();

    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(0);
    m_table->setRowCount(files.size());
    for (int row = 0; row < files.size(); ++row)
        fillRow(row, files.at(row));
    m_table->setUpdatesEnabled(true);
}

void FileBody::fillRow(int row, CloudFileInfo *file)
{
    const QFileInfo name(file->name);
    auto *check = new QTableWidgetItem;
    check->setFlags(check->flags() & ~Qt::ItemIsUserCheckable);
    check->setCheckState(file->selected ? Qt::Checked : Qt::Unchecked);
    check->setData(Qt::UserRole, QVariant::fromValue(file));
    m_table->setItem(row, 0, check);
    auto *title = new QTableWidgetItem(name.completeBaseName());
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setToolTip(file->name);
    title->setIcon(QIcon(adjusteResourcePath(classIcon(CloudFileList::fileClass(file->name)))));
    m_table->setItem(row, 1, title);
    m_table->setCellWidget(row, 2, grayLabel(name.suffix()));
    m_table->setCellWidget(row, 3, grayLabel(file->time.toLocalTime().toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"))));
    m_table->setCellWidget(row, 4, grayLabel(CloudFileList::sizeText(file->size)));
}

void FileBody::setDisplayMode(int mode)
{
    m_mode = mode;
    m_scroll->setVisible(mode == 0);
    m_table->setVisible(mode != 0);
    layoutFileItems();
    setFileList(QList<CloudFileInfo *>(m_files));
}

void FileBody::layoutFileItems()
{
    const int margin = scaledPixels(5);
    const int spacing = 2 * margin;
    int x = 0;
    int y = 0;
    for (int i = 0; i < m_tiles.size(); ++i) {
        FileItem *tile = m_tiles.at(i);
        const int w = tile->width();
        const int h = tile->height();
        tile->move(margin + x, margin + y);
        x += w + spacing;
        const bool last = i == m_tiles.size() - 1;
        if (m_tileArea->width() - w - margin < x) {
            y += h + spacing;
            x = 0;
            if (last)
                m_tileArea->setFixedHeight(y);
        } else if (last) {
            m_tileArea->setFixedHeight(y + (x != 0 ? h + spacing : 0));
        }
    }
}

void FileBody::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_tileArea->setFixedWidth(width());
    layoutFileItems();
}

void FileBody::onItemClicked(QTableWidgetItem *item)
{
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
    m_table->viewport()->update();
}

int FileBody::rowAt(QPoint viewportPos) const
{
    const QModelIndex index = m_table->indexAt(viewportPos);
    return index.isValid() ? index.row() : -1;
}

bool FileBody::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table || watched == m_table->viewport()) {
        if (event->type() == QEvent::Leave) {
            setHoverRow(-1);
        } else if (event->type() == QEvent::HoverMove && watched == m_table) {
            QPoint pos = static_cast<QHoverEvent *>(event)->pos();
            pos.ry() -= m_table->horizontalHeader()->isVisible() ? m_table->horizontalHeader()->height() : 0;
            setHoverRow(rowAt(pos));
        }
    }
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
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void FileBody::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedPaths(event->mimeData()->urls());
    if (!paths.isEmpty())
        emit sigUploadFile(paths);
}
