#pragma once

#include "devod_global.h"

#include <QSortFilterProxyModel>

// Sorts script lists: column 1 holds names in natural order (leading number
// first), column 2 numbers; both read from Qt::UserRole.
class DEVOD_EXPORT SortProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SortProxyModel(QObject *parent = nullptr);

    // Set while a row is appended that must stay where it was put.
    bool m_keepOrder = false;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
