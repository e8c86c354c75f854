#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTimer>

#include <memory>

class ItemInfo;
class PageNavigator;
class PreviewBody;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

// The console page that shows the user's phones as pages of preview tiles,
// with the selection count, the page navigator and a refresh button below.
// The phone manager page owns it and hands it the list to show; the page cuts
// the list into pages itself. The last entry is always the add-phone tile.
class PreviewWidget : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget *parent);
    ~PreviewWidget() override;

    void setDeviceList(const QList<ItemInfo *> &phones, bool resetPage, bool filtered);
    // Between a sign-in and the account's first list: the empty page says the
    // list is on its way, not that the account has no phone.
    void showListLoading();
    bool isListLoading() const { return m_listLoading; }
    void showPage(int page, bool refresh);
    void refreshCurrentPage();
    void setPreviewSize(int orientation, int sizeKind);
    void setRefreshButtonEnabled(bool enabled);
    void setShowSelectedButton(QAbstractButton *button);
    void updateSelectCount();
    void refreshItemStates();
    QList<ItemInfo *> currentPageItems() const;
    // The list last given, followed by the add-phone tile.
    const QList<ItemInfo *> &deviceList() const { return m_phones; }
    void setSyncMode(bool on);

    // Selected phones of the list in normal operation and not under remote
    // assistance: the ones a batch order can reach.
    static int countSelected(const QList<ItemInfo *> &phones);

    int currentPage() const { return m_currentPage; }
    // The values of the last setPreviewSize, as given.
    int previewOrientation() const { return m_orientation; }
    int previewSizeKind() const { return m_sizeKind; }
    int perPage() const { return m_perPage; }
    PreviewBody *body() const { return m_body; }
    PageNavigator *navigator() const { return m_navigator; }
    QWidget *emptyPage() const { return m_emptyFrame; }
    QPushButton *addDeviceButton() const { return m_addDeviceButton; }
    QStackedWidget *imageStack() const { return m_imageStack; }
    QLabel *hintLabel() const { return m_hint; }
    QLabel *selectionLabel() const { return m_selectionLabel; }
    QPushButton *refreshButton() const { return m_refreshButton; }
    QLabel *addImage() const { return m_addImage; }
    QLabel *selectImage() const { return m_selectImage; }
    QLabel *noMatchImage() const { return m_noMatchImage; }

signals:
    void sigSelectCountChanged(int nCount);
    void sigRefreshPrev();
    void sigCustomMenuWithGlobalPos(const QPoint &pos);
    void sigChangeNameTag(const QString &strUuid);
    void sigClickAddGroup();

public slots:
    void onPreviewNumPerPageChanged(int nNum);
    void onItemSelectChanged(const QString &strUuid);
    void onItemsSelectChanged();
    void onBtnClickAddDevice();
    void onRefreshCounterTimeout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void onRefreshClicked();
    void onShowSelectedClicked(bool checked);

private:
    void registerRefreshImages(int index);

    // Owns the add-phone record that ends every list.
    std::unique_ptr<ItemInfo> m_addRecord;
    QList<ItemInfo *> m_phones;
    int m_perPage = 1;
    int m_currentPage = 0;
    QTimer m_refreshTimer;
    int m_refreshCounter = -1;
    QStringList m_refreshIcons;
    int m_orientation = 0;
    int m_sizeKind = 0;
    bool m_filtered = false;
    bool m_listLoading = false;
    bool m_onlySelected = false;

    PreviewBody *m_body = nullptr;
    QWidget *m_emptyFrame = nullptr;
    QPushButton *m_addDeviceButton = nullptr;
    QStackedWidget *m_imageStack = nullptr;
    QLabel *m_addImage = nullptr;
    QLabel *m_selectImage = nullptr;
    QLabel *m_noMatchImage = nullptr;
    QLabel *m_imageText = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_bottomBar = nullptr;
    QHBoxLayout *m_bottomLayout = nullptr;
    PageNavigator *m_navigator = nullptr;
    QLabel *m_selectionLabel = nullptr;
    QPushButton *m_refreshButton = nullptr;
};
