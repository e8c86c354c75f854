#pragma once

#include <QFrame>
#include <QList>
#include <QPoint>

class ItemInfo;
class QAbstractButton;

// Filled in by its own work.
class PreviewWidget : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget *parent);

    void setDeviceList(const QList<ItemInfo *> &phones, bool resetPage, bool filtered);
    void refreshCurrentPage();
    void setPreviewSize(int orientation, int sizeKind);
    void setRefreshButtonEnabled(bool enabled);
    void setShowSelectedButton(QAbstractButton *button);
    void updateSelectCount();
    void refreshItemStates();
    QList<ItemInfo *> currentPageItems() const;
    void setSyncMode(bool on);

signals:
    void sigSelectCountChanged(int nCount);
    void sigRefreshPrev();
    void sigCustomMenuWithGlobalPos(const QPoint &pos);
    void sigChangeNameTag(const QString &strUuid);
    void sigClickAddGroup();
};
