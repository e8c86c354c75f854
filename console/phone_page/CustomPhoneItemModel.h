#pragma once

#include <QAbstractItemModel>
#include <QList>

class GroupInfo;
class ItemInfo;

// The rows of the phone list: in the grouped layout each group's header row
// followed, when the group is expanded, by its phones; in the flat layout the
// phones alone. Holds no data of its own: every value is read from the records
// when asked, and a rename only reports the wish.
class CustomPhoneItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles {
        RowKindRole = Qt::UserRole,
        RecordRole = Qt::UserRole + 1,
        GroupNameRole = Qt::UserRole + 2
    };
    enum RowKind { GroupRow = 0, PhoneRow = 1 };

    explicit CustomPhoneItemModel(QObject *parent);

    void setGroupList(const QList<GroupInfo *> &groups);
    QList<GroupInfo *> groupList() const { return m_groups; }
    // The view resets the model after a change.
    void setListMode(int mode) { m_listMode = mode; }
    int listMode() const { return m_listMode; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void sigGroupRename(const QString &oldName, const QString &newName, const QModelIndex &index);
    void sigItemRename(const QString &uuid, const QString &oldName, const QString &newName,
                       const QModelIndex &index);

private:
    struct Located
    {
        GroupInfo *group = nullptr;
        ItemInfo *phone = nullptr;
    };
    // The group of a header row, or the phone and its group; both null past the end.
    Located locate(int row) const;
    bool grouped() const { return m_listMode == 1; }

    QList<GroupInfo *> m_groups;
    int m_listMode = 1;
};
