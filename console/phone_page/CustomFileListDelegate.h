#pragma once

#include <QStyledItemDelegate>

// Paints the rows of a plain list as the style does, one of them as hovered.
class CustomFileListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CustomFileListDelegate(QObject *parent);

    // -1: none. The caller repaints.
    void setHoverRow(int row) { m_hoverRow = row; }
    int hoverRow() const { return m_hoverRow; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_hoverRow = -1;
};
