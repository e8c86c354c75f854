/*
 * Backs the configuration list with a plain list of row records. setItems swaps the whole list
 * inside a model reset, setItem replaces one record and announces it, and data hands views the
 * display text, the bare name for editing, or the whole record through Qt::UserRole. The text of a
 * built-in row is looked up in the store on each request, so it follows the stored state without a
 * change to the record.
 */
#include "keymap/CustomConfigItemModel.h"

#include "keymap/KeyMappingEditor.h"
#include "keymap/KeymapStore.h"

CustomConfigItemModel::CustomConfigItemModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

int CustomConfigItemModel::rowCount(const QModelIndex &) const
{
    return m_items.size();
}

int CustomConfigItemModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QModelIndex CustomConfigItemModel::index(int row, int column, const QModelIndex &) const
{
    return createIndex(row, column);
}

QModelIndex CustomConfigItemModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

QString CustomConfigItemModel::displayText(const DBItem &item) const
{
    if (item.origin != 1 || (item.operatorMode != 0 && item.operatorMode != 1))
        return item.name;
    KeymapStore &store = KeymapStore::current();
    const QString package = KeyMappingEditor::current().foregroundPackage();
    // The mark depends on the store's value, not on item.modified. A value that does not convert
    // to a number leaves ok false and gives the bare name.
    const QVariant value = item.operatorMode == 0
                               ? store.keymapField(package, item.name, item.mouseNavi, QStringLiteral("modified"))
                               : store.joystickField(package, item.name, QStringLiteral("modified"));
    bool ok = false;
    const int modified = value.toInt(&ok);
    return ok && modified != 0 ? item.name + QLatin1Char(' ') + tr("Tips_Modified") : item.name;
}

QVariant CustomConfigItemModel::data(const QModelIndex &index, int role) const
{
    // index() builds indexes without a range check, so the upper bound is tested here; an index
    // kept from a longer list gets an empty value.
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const DBItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(item);
    case Qt::EditRole:
        return item.name;
    case Qt::UserRole:
        return QVariant::fromValue(item);
    default:
        return QVariant();
    }
}

Qt::ItemFlags CustomConfigItemModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags base = QAbstractItemModel::flags(index);
    if (!index.isValid() || index.row() >= m_items.size())
        return base;
    const int kind = m_items.at(index.row()).rowKind;
    if (kind == 0)
        base |= Qt::ItemIsEditable;
    else if (kind == 1 || kind == 2)
        base &= ~Qt::ItemIsEnabled;
    return base;
}

void CustomConfigItemModel::setItems(const QList<DBItem> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

void CustomConfigItemModel::setItem(const DBItem &item, const QModelIndex &index)
{
    if (index.row() < 0 || index.row() >= m_items.size())
        return;
    m_items[index.row()] = item;
    // The empty role list tells views that any role may have changed.
    emit dataChanged(index, index, {});
}
