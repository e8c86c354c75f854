/*
 * Presents a list of groups as one flat run of rows with four columns. rowCount() and locate()
 * walk the groups by the same rules and must be changed together, or rows and records drift apart.
 * data() and setData() find their record through locate(); a rename leaves as a signal and the
 * record stays as it was.
 */
#include "phone_page/CustomPhoneItemModel.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"

CustomPhoneItemModel::CustomPhoneItemModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

// Only pointers are kept, so the owner of the records must set another list before deleting them.
void CustomPhoneItemModel::setGroupList(const QList<GroupInfo *> &groups)
{
    // Views re-query every row even when the list is the one held: the
    // records' flags may have changed underneath.
    beginResetModel();
    if (groups != m_groups)
        m_groups = groups;
    endResetModel();
}

QModelIndex CustomPhoneItemModel::index(int row, int column, const QModelIndex &) const
{
    // The row is not checked here; for one past the end data() finds no group and returns an empty
    // variant.
    return createIndex(row, column);
}

QModelIndex CustomPhoneItemModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int CustomPhoneItemModel::rowCount(const QModelIndex &) const
{
    // An expanded group of 3 phones and a folded one of 5 make 4 + 1 = 5 rows when grouped, and 8
    // when flat.
    int rows = 0;
    for (const GroupInfo *group : m_groups) {
        if (grouped())
            rows += 1 + (group->expanded ? group->phones.size() : 0);
        else
            rows += group->phones.size();
    }
    return rows;
}

int CustomPhoneItemModel::columnCount(const QModelIndex &) const
{
    return 4;
}

CustomPhoneItemModel::Located CustomPhoneItemModel::locate(int row) const
{
    int counter = 0;
    for (GroupInfo *group : m_groups) {
        if (grouped()) {
            if (row == counter)
                return { group, nullptr };
            ++counter;
            if (!group->expanded)
                continue;
        }
        // In that grouped example row 2 passes the header, leaving counter at 1, and 2 < 1 + 3
        // picks phones.at(1).
        const int count = group->phones.size();
        if (row < counter + count)
            return { group, group->phones.at(row - counter) };
        counter += count;
    }
    return {};
}

QVariant CustomPhoneItemModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    const Located found = locate(index.row());
    if (!found.group)
        return QVariant();
    const bool phoneRow = found.phone != nullptr;
    switch (role) {
    case Qt::EditRole:
        return phoneRow ? found.phone->nametag : found.group->groupname;
    case RowKindRole:
        return phoneRow ? int(PhoneRow) : int(GroupRow);
    case RecordRole:
        return phoneRow ? QVariant::fromValue(found.phone) : QVariant::fromValue(found.group);
    case GroupNameRole:
        return phoneRow ? found.group->groupname : QString();
    default:
        return QVariant();
    }
}

bool CustomPhoneItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return QAbstractItemModel::setData(index, value, role);
    const Located found = locate(index.row());
    if (!found.group)
        return QAbstractItemModel::setData(index, value, role);
    const QString newName = value.toString();
    if (!found.phone) {
        if (newName != found.group->groupname)
            emit sigGroupRename(found.group->groupname, newName, index);
        return true;
    }
    // For a phone only the name column renames; edits elsewhere are accepted without effect.
    if (index.column() != 1)
        return true;
    if (newName != found.phone->nametag)
        emit sigItemRename(found.phone->guestuuid, found.phone->nametag, newName, index);
    return true;
}

Qt::ItemFlags CustomPhoneItemModel::flags(const QModelIndex &index) const
{
    return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}
