#pragma once

#include "keymap/DBItem.h"

#include <QAbstractItemModel>
#include <QList>

// The flat model of the configuration list: one column, the rows in the order
// the panel gives them. Title and create rows are not enabled, so the combo
// box never makes them current.
class CustomConfigItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit CustomConfigItemModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QList<DBItem> items() const { return m_items; }
    void setItems(const QList<DBItem> &items);
    void setItem(const DBItem &item, const QModelIndex &index);

    // A built-in row's name with the modified mark when its stored copy
    // differs from the default.
    QString displayText(const DBItem &item) const;

signals:
    void sigItemRename(QString name, QString newName, QModelIndex index);

private:
    QList<DBItem> m_items;
};
