/*
 * Joins the list logic, the views and the upload queue in one page. An upload starts in
 * onbtnClickUploadFile or onUploadFiles, which give each path to onUploadFile; that one asks
 * uploadRefusal and then queues the file in UploadFileManager with the callback of m_relay.
 * Hashing, progress and end are reported back through the onUpdate slots and onUploadFileFinished,
 * which fill, show and hide one shared row of progress widgets. The methods that take a QVariant
 * offer the same uploads to callers that know only generic values.
 */
#pragma once

#include "cloud_files/CloudFileList.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

class FileBody;
class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class RodeSearchEdit;
class UploadProgressRelay;

// The cloud file page: the storage phone's files by class, filtered, sorted
// and selectable, deleted, refreshed with a countdown, and local files
// uploaded into the storage with progress and cancel. The list logic is
// CloudFileList; the views are FileBody.
class FileManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FileManagerWidget(QWidget *parent);
    ~FileManagerWidget() override;

    const CloudFileList &files() const { return m_files; }
    const QList<CloudFileInfo *> &shownFiles() const { return m_shown; }
    FileBody *body() const { return m_body; }
    int refreshCounter() const { return m_refreshCounter; }
    bool progressShown() const;

    // Why a file is not queued; None queues it.
    enum class Refusal { None, NoSpace, NoPhone, SpecialCharacter, EmptyPath };
    // Works on its arguments alone, so it needs no page. fileBytes and usedBytes are in bytes,
    // quotaMiB in MiB.
    static Refusal uploadRefusal(const QString &path, qint64 fileBytes, qint64 usedBytes, int quotaMiB,
                                 bool hasStoragePhone);
    // "%1 / %2" in the size form, or the checking text at 0.
    static QString progressSizeText(qint64 current, qint64 total);

signals:
    void sigDeleteFileFinished(QString strCurrentDeleteFileName);
    void sigDeleteBatchFinished();

public slots:
    void onbtnClickShowFiles();
    void onleFilterTextChanged(const QString &text);
    void onchkClickSelectAll();
    void onSelectItemChanged();
    void onbtnClickSort();
    void onactionSelectSortDirection();
    void onactionSelectSortType();
    void onSortFileList(int nType, Qt::SortOrder order);
    void onbtnClickRefresh();
    void onRefreshCounterTimeout();
    void onFileListRefreshed();
    void onbtnClickDeleteFiles();
    void onDeleteFileFinished(QString strCurrentDeleteFileName);
    void onbtnClickChangeDisplayMode();
    void onbtnClickExpansion();
    void onLogin(QVariant *);
    void onLogout(QVariant *);

    // Uploads.
    void onUploadFile(QString path, bool flag);
    void onbtnClickUploadFile();
    void onbtnClickCancelUpload();
    void onUploadFiles(const QStringList &paths);
    // Hashing comes before sending and has its own slot, since its row shows the checking text
    // instead of sizes.
    void onUpdateUploadHashing(QString strFileName, qint64 nCurrent, qint64 nTotal);
    void onUpdateUploadProgress(QString strFileName, qint64 nCurrent, qint64 nTotal);
    // strFullFilePath must be the whole path, not just the name: after a "query" result the same
    // path is queued again.
    void onUploadFileFinished(QString strFullFilePath, QString fileName, QByteArray result);
    void onUpdateFileBreak();
    void onUpdateFileProgress(int nCurrent, int nTotal);
    // Gives -1 for a null variant, else 0, even when the list holds no usable path.
    QVariant uploadFile(QVariant *variant);
    // Gives a list: a single -1 when no file is current, else 0, the bar's value, its maximum and
    // the size text.
    QVariant getUploadProgress(QVariant *variant);
    QVariant cancelUpload(QVariant *variant);
    QVariant isUploadRunning(QVariant *variant);

private:
    void buildLeftPanel(QWidget *panel);
    void buildTopBar(QWidget *bar);
    void buildBottomBar(QWidget *bar);
    void updateFileTypeCounts();
    void updateSelectCount();
    void updateStorageInfo();
    // Switches the file label, size, bar, queue label and cancel button together, so the row is
    // never half shown.
    void setProgressVisible(bool visible);
    void setFileLabel(const QString &path);
    void showMessage(const QString &text);
    Qt::SortOrder &orderOf(int sortType);

    CloudFileList m_files;
    QList<CloudFileInfo *> m_shown;
    QString m_filterText;
    int m_displayMode = 0;
    int m_sortType = CloudFileList::ByTime;
    // Each sort type has a direction of its own; they start out ascending.
    Qt::SortOrder m_timeOrder = Qt::AscendingOrder;
    Qt::SortOrder m_nameOrder = Qt::AscendingOrder;
    Qt::SortOrder m_typeOrder = Qt::AscendingOrder;
    Qt::SortOrder m_sizeOrder = Qt::AscendingOrder;
    int m_refreshCounter = -1;
    QTimer m_refreshTimer;
    QStringList m_refreshIcons;
    QStringList m_refreshDisabledIcons;
    int m_pendingDeletes = 0;

    QButtonGroup *m_classButtons = nullptr;
    QList<QLabel *> m_countLabels;
    QWidget *m_storageBar = nullptr;
    QProgressBar *m_storageGauge = nullptr;
    QLabel *m_storageLabel = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QPushButton *m_sortButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_uploadButton = nullptr;
    RodeSearchEdit *m_search = nullptr;
    QPushButton *m_tileMode = nullptr;
    QPushButton *m_tableMode = nullptr;
    FileBody *m_body = nullptr;
    QLabel *m_selectCount = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QMenu *m_sortMenu = nullptr;
    QAction *m_ascending = nullptr;
    QAction *m_descending = nullptr;
    QAction *m_byTime = nullptr;
    QAction *m_bySize = nullptr;
    QAction *m_byType = nullptr;
    QAction *m_byName = nullptr;

    QLabel *m_fileLabel = nullptr;
    QLabel *m_queueLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    // Brings the upload worker's reports over to the GUI thread; its callback travels with each
    // queued task.
    UploadProgressRelay *m_relay = nullptr;
};
