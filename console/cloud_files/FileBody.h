#pragma once

#include "phone_model/CloudFileInfo.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class CustomFileListDelegate;
class FileItem;
class QScrollArea;
class QTableWidget;
class QTableWidgetItem;

// The cloud file page's body: the records as tiles or as a five-column table,
// single selections in either, and local files dropped for upload. Keeps
// pointers to the page's records and writes only their selection.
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

    const QList<FileItem *> &tiles() const { return m_tiles; }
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
    void fillRow(int row, CloudFileInfo *file);
    int rowAt(QPoint tablePos) const;

    int m_mode = 0;
    QList<CloudFileInfo *> m_files;
    QScrollArea *m_scroll;
    QWidget *m_tileArea;
    QList<FileItem *> m_tiles;
    QTableWidget *m_table;
    CustomFileListDelegate *m_delegate;
};
