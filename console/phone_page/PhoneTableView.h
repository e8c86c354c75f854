#pragma once

#include <QModelIndex>
#include <QPoint>
#include <QTableView>
#include <QTimer>

class CustomPhoneItemDelegate;
class CustomPhoneItemModel;
class GroupInfo;
class ItemInfo;
class customHeaderView;

// The grouped list of phones of the phone manager page and of the phone
// pickers. Mouse movement and presses become view flags in the records (hover,
// pressed, actions visible) and signals its owner answers; the view never
// changes the phone model itself, the owner hands it a refreshed group list.
class PhoneTableView : public QTableView
{
    Q_OBJECT
public:
    PhoneTableView(customHeaderView *header, QWidget *parent);

    void setListMode(int mode);
    int listMode() const { return m_listMode; }
    // The records must stay alive until the next list is handed.
    void setGroupList(const QList<GroupInfo *> &groups);
    QList<GroupInfo *> groupList() const;
    // 0 normal; 1 no group or phone actions, every phone selectable; 2 as 1
    // with number badges.
    void setGroupEditDisabled(int mode) { m_groupEditDisabled = mode; }
    int groupEditDisabled() const { return m_groupEditDisabled; }
    void setCheckBoxLeft(int x);
    int checkBoxLeft() const { return m_checkBoxLeft; }
    void setGroupIndent(bool on);
    bool groupIndent() const { return m_groupIndent; }
    bool isEditing() const;
    void editGroup(const QString &name);
    void scrollToItem(const QString &uuid, const QString &groupName);

    CustomPhoneItemModel *phoneModel() const { return m_model; }
    CustomPhoneItemDelegate *phoneDelegate() const { return m_delegate; }

    // Recomputes the hover flags for a position in viewport coordinates.
    void updateHoverState(const QPoint &pos);

signals:
    void sigResetAllHoverStatus();
    void sigResetAllPressStatus();
    void sigSelectAllGroup(GroupInfo *groupInfo);
    void sigGroupRename(const QString &groupId, const QString &oldName, const QString &newName);
    void sigDeleteGroup(GroupInfo *groupInfo);
    void sigItemRename(const QString &uuid, const QString &oldName, const QString &newName);
    void sigRenewalItem(ItemInfo *itemInfo);
    void sigSelectItem(ItemInfo *itemInfo, const QModelIndex &index);
    void sigExpandGroup(GroupInfo *groupInfo);
    void sigSort(int nType, Qt::SortOrder order);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

protected slots:
    void mouseClick(const QModelIndex &index);

private:
    void updateSpans();
    void fitLastColumn();
    void onSectionClicked(int section);
    void onResetTimer();
    void showToolTipLater(const QString &text, const QModelIndex &index);
    void setHeaderLabels();
    bool insideViewport(const QPoint &pos) const;
    QRect groupRenameIconAt(const QRect &cell, const GroupInfo *group) const;
    QRect phoneRenameIconAt(const QRect &cell, const ItemInfo *item) const;

    customHeaderView *m_header = nullptr;
    CustomPhoneItemModel *m_model;
    CustomPhoneItemDelegate *m_delegate;
    int m_listMode = -1;
    int m_groupEditDisabled = 0;
    Qt::SortOrder m_sortOrders[3] = { Qt::AscendingOrder, Qt::AscendingOrder, Qt::AscendingOrder };
    int m_checkBoxLeft;
    bool m_groupIndent = false;
    QTimer m_resetTimer;
    bool m_hoverActive = false;
    bool m_tooltipArmed = false;
    QModelIndex m_lastTooltipIndex;
    // Where the press that is being handled happened, in viewport coordinates.
    QPoint m_pressPos;
};
