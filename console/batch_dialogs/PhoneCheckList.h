#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <memory>
#include <vector>

class customHeaderView;
class ItemInfo;
class QAbstractButton;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;

// The phone lists of the clone and destroy dialogs: a header, rows that show
// a phone's name on a check box or radio button, and a select-all box. Row
// buttons let clicks through to the list, whose itemClicked the dialog
// handles; the select-all box is covered by a button that takes its clicks,
// so the box only shows the state the dialog gives it. GUI thread only.
namespace PhoneCheckList {

using PhoneCopies = std::vector<std::unique_ptr<ItemInfo>>;

// Copies of the model's phones that pass offered, group after group in model
// order. The storage phone belongs to no group and is never among them.
PhoneCopies copyPhones(const std::function<bool(const ItemInfo &)> &offered);

// An empty section over the row buttons, then nameTitle.
customHeaderView *makeHeader(const QString &nameTitle, QWidget *parent);
QListWidget *makeList(QWidget *parent);

// Appends a row for the phone with button (made by the caller, parented to the
// list by this call) showing its name tag.
void appendRow(QListWidget *list, const ItemInfo &phone, QAbstractButton *button);
QString uuidOf(const QListWidgetItem *item);
QAbstractButton *buttonOf(QListWidgetItem *item);
// A click on a row: its check box flips unless it is disabled.
void flipRow(QListWidgetItem *item);
// The check boxes of every row, in row order.
QList<QCheckBox *> rowBoxes(const QListWidget *list);
// The uuids of the rows whose check box is checked, in row order.
QStringList checkedUuids(const QListWidget *list);

struct SelectAll
{
    QCheckBox *box = nullptr;
    QPushButton *cover = nullptr;
};
// direction RightToLeft puts the box on the right of its text.
SelectAll makeSelectAll(const QString &text, Qt::LayoutDirection direction, QWidget *parent);

// Unchecked when no box is checked, Checked when no enabled box is unchecked,
// PartiallyChecked otherwise; disabled boxes do not count.
Qt::CheckState selectAllState(const QList<QCheckBox *> &boxes);
// A click on select-all: every enabled box is checked, unless all of them
// were, then every one is unchecked; disabled boxes end unchecked.
void toggleAll(const QList<QCheckBox *> &boxes);

} // namespace PhoneCheckList
