#pragma once

#include <QStyledItemDelegate>

// Paints the configuration list's rows: configuration rows with their radio
// mark, name and icons, letter titles, and the create row.
class CustomConfigItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CustomConfigItemDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
