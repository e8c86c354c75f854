#pragma once

#include <QStyledItemDelegate>

class GroupInfo;
class ItemInfo;
class PhoneTableView;

// Paints every cell of the phone list from the records behind the rows and
// provides the one-line editor that renames a group or a phone in place.
// Nothing of a row is left to the style.
class CustomPhoneItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CustomPhoneItemDelegate(PhoneTableView *view, QObject *parent);

    void setCheckBoxLeft(int x) { checkBoxLeft = x; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    int checkBoxLeft;
    // Row whose name editor is open; -1 when none.
    mutable int editingRow = -1;
    bool groupIndent = false;

public slots:
    void commitEditAndCloseEditor();

private:
    void paintGroup(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                    const GroupInfo *group) const;
    void paintPhone(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                    const ItemInfo *item) const;
    int groupEditDisabled() const;

    PhoneTableView *view;
};
