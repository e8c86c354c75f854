#pragma once

#include "phone_model/CloudFileInfo.h"

#include <QBrush>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVector>

class CustomFileListDelegate;
class FileItem;
class QScrollArea;
class QTableWidget;
class QTableWidgetItem;

// The cloud file page's body: the records as tiles or as a five-column table,
// single selections in either, and local files dropped for upload. Keeps
// pointers to the page's records and writes only their selection.
// Thousands of files stay quick: only the visible view is filled, tiles exist
// for the visible rows only and are reused while scrolling, and the table's
// rows are plain items.
class FileBody : public QFrame
{
    Q_OBJECT
public:
    explicit FileBody(QWidget *parent);

    void setFileList(const QList<CloudFileInfo *> &files);
    void setDisplayMode(int mode);
    int displayMode() const { return m_mode; }
    void layoutFileItems();
    void setHoverRow(int row);

    // The tiles in use, on the visible rows, in no particular order.
    QList<FileItem *> tiles() const;
    QTableWidget *table() const { return m_table; }
    QWidget *tileArea() const { return m_tileArea; }

    // The local paths of dropped URLs (a URL that is no local file gives an
    // empty path, which the upload never queues).
    static QStringList droppedPaths(const QList<QUrl> &urls);

signals:
    void itemSelectChanged(QString strUuid);
    void sigUploadFile(QStringList lstUploadFiles);
    void sigSort(int nType, Qt::SortOrder order);

public slots:
    void onItemClicked(QTableWidgetItem *item);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTileToggled(FileItem *item, bool selected);
    void fillTable();
    void fillRow(int row, CloudFileInfo *file);
    int rowAt(QPoint tablePos) const;

    int m_mode = 0;
    QList<CloudFileInfo *> m_files;
    QScrollArea *m_scroll;
    QWidget *m_tileArea;
    // Tile i % size shows record i of the visible rows; m_tileRecord says which
    // record each tile shows (-1 none, hidden).
    QList<FileItem *> m_tiles;
    QVector<int> m_tileRecord;
    int m_tilesPerRow = 0;
    QIcon m_classIcons[4];
    QBrush m_grayText;
    QTableWidget *m_table;
    CustomFileListDelegate *m_delegate;
};
