/*
 * Shows phones as list rows with a button laid over each, and reads the user's choice back from
 * those buttons. appendRow ties a row together: the uuid is stored in the item under Qt::UserRole,
 * while the check state lives in the button set as the item's widget. uuidOf and buttonOf lead
 * back from an item to these two, and the functions on rows go through them. Nothing is kept here
 * beyond the widgets, so after a change the caller computes selectAllState from rowBoxes and sets
 * it on the select-all box itself.
 */
#include "batch_dialogs/PhoneCheckList.h"

#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_page/customHeaderView.h"
#include "widgets/NoFocusFrameStyle.h"
#include "util/UiHelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>

namespace PhoneCheckList {
PhoneCopies copyPhones(const std::function<bool(const ItemInfo &)> &offered)
{
    PhoneCopies copies;
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (offered(*phone))
                copies.push_back(std::make_unique<ItemInfo>(phone));
        }
    }
    return copies;
}

customHeaderView *makeHeader(const QString &nameTitle, QWidget *parent)
{
    auto *header = new customHeaderView(Qt::Horizontal, parent);
    header->setObjectName(QStringLiteral("batch_apptablehead"));
    auto *titles = new QStandardItemModel(header);
    titles->setHorizontalHeaderLabels({ QString(), nameTitle });
    // The sections come into being with the model's two columns, so the model is set before
    // section 1 gets its mode and section 0 its width.
    header->setModel(titles);
    header->setMouseTracking(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(1, Qt::AscendingOrder);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(scaledPixels(21));
    // Without an index this applies to the whole header, so it must come before the exception for
    // section 1.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, scaledPixels(30));
    return header;
}

QListWidget *makeList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("batch_apptable"));
    list->setFixedHeight(scaledPixels(310));
    auto *style = new NoFocusFrameStyle;
    // QWidget::setStyle takes no ownership; as a child of the list the style is freed with it.
    style->setParent(list);
    list->setStyle(style);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

void appendRow(QListWidget *list, const ItemInfo &phone, QAbstractButton *button)
{
    auto *item = new QListWidgetItem(list);
    item->setData(Qt::UserRole, phone.guestuuid);
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    // Qt drops a size hint of width -1 as a whole: "no width" is 0 here.
    const QSize hint = item->sizeHint();
    item->setSizeHint(QSize(hint.isValid() ? hint.width() : 0, scaledPixels(44)));
    // Qt reads a single "&" in a button's text as a shortcut mark, so the name tag is escaped
    // first.
    button->setText(escapeMnemonics(phone.nametag));
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    list->setItemWidget(item, button);
}

QString uuidOf(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Null for a null item and for a row whose widget is no button. Any other item must already be in
// a list, because the lookup goes through that list.
QAbstractButton *buttonOf(QListWidgetItem *item)
{
    return item ? qobject_cast<QAbstractButton *>(item->listWidget()->itemWidget(item)) : nullptr;
}

// A row with a radio button fails the cast and stays as it is. setChecked emits toggled but not
// clicked.
void flipRow(QListWidgetItem *item)
{
    auto *box = qobject_cast<QCheckBox *>(buttonOf(item));
    if (box && box->isEnabled())
        box->setChecked(!box->isChecked());
}

// Rows without a check box are left out, so an index in the result need not be a row number;
// checkedUuids walks the rows itself for that reason.
QList<QCheckBox *> rowBoxes(const QListWidget *list)
{
    QList<QCheckBox *> boxes;
    for (int row = 0; row < list->count(); ++row) {
        if (auto *box = qobject_cast<QCheckBox *>(buttonOf(list->item(row))))
            boxes << box;
    }
    return boxes;
}

QStringList checkedUuids(const QListWidget *list)
{
    QStringList uuids;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        const auto *box = qobject_cast<QCheckBox *>(buttonOf(item));
        // The enabled state is not asked: a disabled box that is checked still yields its uuid.
        if (box && box->isChecked())
            uuids << uuidOf(item);
    }
    return uuids;
}

SelectAll makeSelectAll(const QString &text, Qt::LayoutDirection direction, QWidget *parent)
{
    SelectAll made;
    made.box = new QCheckBox(text, parent);
    made.box->setTristate(true);
    made.box->setLayoutDirection(direction);
    made.box->setFixedHeight(scaledPixels(28));
    // As a child filling the box without margins, the cover receives the clicks. Otherwise a click
    // would step the tristate box through its own states, partially checked among them.
    made.cover = new QPushButton(made.box);
    made.cover->setStyleSheet(QStringLiteral("background-color: transparent"));
    // A push button keeps its height by default; Expanding lets the cover fill the box from top to
    // bottom.
    made.cover->setSizePolicy(made.cover->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(made.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(made.cover);
    return made;
}

Qt::CheckState selectAllState(const QList<QCheckBox *> &boxes)
{
    int checked = 0;
    bool enabledUnchecked = false;
    for (const QCheckBox *box : boxes) {
        if (box->isChecked())
            ++checked;
        else if (box->isEnabled())
            enabledUnchecked = true;
    }
    // Must come before the test below: an empty list, or one with nothing but disabled unchecked
    // boxes, would otherwise come out as Checked.
    if (checked == 0)
        return Qt::Unchecked;
    return enabledUnchecked ? Qt::PartiallyChecked : Qt::Checked;
}

// The decision is made in a first pass, before any box changes. With two enabled boxes, one of
// them checked, the first call checks both and a second call unchecks both. Without an enabled box
// allChecked stays true and everything is unchecked.
void toggleAll(const QList<QCheckBox *> &boxes)
{
    bool allChecked = true;
    for (const QCheckBox *box : boxes) {
        if (box->isEnabled() && !box->isChecked())
            allChecked = false;
    }
    for (QCheckBox *box : boxes)
        box->setChecked(box->isEnabled() && !allChecked);
}

} // namespace PhoneCheckList
