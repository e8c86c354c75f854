#pragma once

#include "devod_global.h"

#include <QStyledItemDelegate>

// Every row of the script list is 42 high.
class DEVOD_EXPORT InputRecordDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
