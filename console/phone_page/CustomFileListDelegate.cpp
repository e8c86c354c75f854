/*
 * Paints items with the standard delegate, adding the mouse-over state to a copy of the option for
 * every cell in row m_hoverRow.
 */
#include "phone_page/CustomFileListDelegate.h"

CustomFileListDelegate::CustomFileListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void CustomFileListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    if (index.row() == m_hoverRow)
        copy.state |= QStyle::State_MouseOver;
    QStyledItemDelegate::paint(painter, copy, index);
}
