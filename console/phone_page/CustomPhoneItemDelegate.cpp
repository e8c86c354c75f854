/*
 * Draws the cells of the phone list straight onto the painter and runs the one-line rename editor.
 * paint() asks the model for the row kind and the record behind it, then hands over to the group
 * or the phone painter; rectangles come from PhoneRowGeometry and permissions from PhoneListRules.
 * The shared state is editingRow: createEditor() sets it, the painters leave out the text of that
 * row, and closeEditor clears it. A finished edit travels from the line edit through commitData
 * and setModelData() to the model.
 */
#include "phone_page/CustomPhoneItemDelegate.h"

#include "config/DevodGlobals.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/CustomPhoneItemModel.h"
#include "phone_page/PhoneListRules.h"
#include "phone_page/PhoneRowGeometry.h"
#include "phone_page/PhoneTableView.h"
#include "shell/ConsoleUtils.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

namespace {
using namespace PhoneRowGeometry;

void drawImage(QPainter *painter, const QRect &target, const QString &path)
{
    // The picture is scaled to the target rectangle, so its own pixel size does not decide how
    // large it appears.
    const QPixmap pixmap(adjusteResourcePath(path));
    painter->drawPixmap(target, pixmap);
}

QString groupCheckImage(const GroupInfo *group)
{
    // Counts the selected phones to choose between three pictures: with 4 phones, 0 selected gives
    // the unchecked one, 4 the checked one, and 1 to 3 the mixed one.
    int selected = 0;
    for (const ItemInfo *item : group->phones) {
        if (item->isSelected())
            ++selected;
    }
    // Tested before the comparison with the size: an empty group has 0 selected of 0 phones and
    // would otherwise look fully checked.
    if (selected == 0)
        return QStringLiteral(":/unchecked_dark.png");
    if (selected == group->phones.size())
        return QStringLiteral(":/checked_dark.png");
    return QStringLiteral(":/mult_check.png");
}

// Whole paths, so the theme test finds every picture named here.
QString phoneCheckImage(bool selected, bool enabled, bool hovered)
{
    // Disabled comes first, so a box that cannot be used shows no hover picture even with the
    // pointer over it.
    if (!enabled)
        return selected ? QStringLiteral(":/checked_dark_disabled.png")
                        : QStringLiteral(":/unchecked_dark_disabled.png");
    if (hovered)
        return selected ? QStringLiteral(":/checked_dark_hover.png")
                        : QStringLiteral(":/unchecked_dark_hover.png");
    return selected ? QStringLiteral(":/checked_dark.png") : QStringLiteral(":/unchecked_dark.png");
}
} // namespace

CustomPhoneItemDelegate::CustomPhoneItemDelegate(PhoneTableView *view, QObject *parent)
    : QStyledItemDelegate(parent)
    , checkBoxLeft(int(16 * gScale))
    , view(view)
{
    // Cancelling with Escape ends in closeEditor as well, so the row's text comes back whether the
    // edit was kept or dropped.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *editor) {
        if (qobject_cast<QLineEdit *>(editor))
            editingRow = -1;
    });
}

int CustomPhoneItemDelegate::groupEditDisabled() const
{
    // Without a view the answer is 0, the value under which the blocked, leader and expired checks
    // in paintPhone() apply.
    return view ? view->groupEditDisabled() : 0;
}

void CustomPhoneItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The model pointer is tested first because columnCount() is called through it. Cells outside
    // the model's columns go to the base class.
    if (!index.model() || index.column() >= index.model()->columnCount()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A row past the end yields an empty variant, which reads as 0 and so as GroupRow; its record
    // then casts to null and nothing is painted.
    const int kind = index.data(CustomPhoneItemModel::RowKindRole).toInt();
    const QVariant record = index.data(CustomPhoneItemModel::RecordRole);
    // The helpers leave pens, brushes and even an underlined font behind. The save and restore
    // pair keeps these out of the next cell, and the helpers' early returns still come back here
    // to the restore.
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                            | QPainter::SmoothPixmapTransform);
    if (kind == CustomPhoneItemModel::GroupRow) {
        if (const GroupInfo *group = qvariant_cast<GroupInfo *>(record))
            paintGroup(painter, option, index, group);
    } else {
        if (const ItemInfo *item = qvariant_cast<ItemInfo *>(record))
            paintPhone(painter, option, index, item);
    }
    painter->restore();
}

void CustomPhoneItemDelegate::paintGroup(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index, const GroupInfo *group) const
{
    const double s = gScale;
    const QRect cell = option.rect;
    const bool syncRuns = PhoneListRules::synchronisationRuns();
    // The fills lie over one another in this order, so the colour of a running synchronisation is
    // painted last, over hover and highlight.
    if (group->hovered)
        painter->fillRect(cell, themeColor("t2_hover_color"));
    if (group->highlighted)
        painter->fillRect(cell, themeColor("payment_background_hover_color"));
    if (syncRuns)
        painter->fillRect(cell, themeColor("controls_disabled_color"));
    // The background above is filled in each column's cell, while the pictures and the title
    // belong to column 0.
    if (index.column() != 0)
        return;

    if (groupIndent)
        drawImage(painter, checkBox(cell, checkBoxLeft, s), groupCheckImage(group));
    // The namespace has to be written out: inside this class the bare name groupIndent is the bool
    // member, which hides the function.
    const int indent = PhoneRowGeometry::groupIndent(groupIndent, s);
    drawImage(painter, foldIcon(cell, indent, checkBoxLeft, s),
              group->expanded ? QStringLiteral(":/group_unfold.png") : QStringLiteral(":/group_fold.png"));

    const QRect title = groupTitle(cell, indent, checkBoxLeft, s);
    const QFontMetrics metrics = painter->fontMetrics();
    // The shortened title is kept because its width also decides where the rename icon goes.
    const QString elided = elidedGroupTitle(group, title, metrics);
    // The line edit lies over the title of this row, so neither the text nor the icons behind it
    // are drawn.
    if (index.row() == editingRow)
        return;
    painter->setPen(themeColor("text_color"));
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter, elided);

    // Rename and delete icons need the row's own flag and the general permission. They stay away
    // during a synchronisation and for the default group.
    if (!group->actionsVisible || syncRuns || group->isdefault || !PhoneListRules::actionsAllowed())
        return;
    const QRect rename = groupRenameIcon(cell, title, metrics.horizontalAdvance(elided), s);
    // Pressed is asked before hovered, since a pressed icon normally has the pointer over it too.
    drawImage(painter, rename,
              group->editPressed       ? QStringLiteral(":/edit_pressed.png")
                  : group->editHovered ? QStringLiteral(":/edit_hover.png")
                                       : QStringLiteral(":/edit.png"));
    drawImage(painter, groupDeleteIcon(rename, s),
              group->deletePressed       ? QStringLiteral(":/delete_pressed.png")
                  : group->deleteHovered ? QStringLiteral(":/delete_hover.png")
                                         : QStringLiteral(":/delete.png"));
}

void CustomPhoneItemDelegate::paintPhone(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index, const ItemInfo *item) const
{
    const double s = gScale;
    const QRect cell = option.rect;
    const int restricted = groupEditDisabled();
    if (item->hovered)
        painter->fillRect(cell, themeColor("t2_hover_color"));

    switch (index.column()) {
    case 0: {
        // A nonzero restriction enables the box for each phone. With 0, a phone that leads a
        // synchronisation or is blocked gets the disabled picture.
        const bool enabled = restricted != 0
            || (!PhoneListRules::syncLeaders().contains(item->guestuuid) && !PhoneListRules::isBlocked(item));
        drawImage(painter, checkBox(cell, checkBoxLeft, s),
                  phoneCheckImage(item->isSelected(), enabled, item->checkBoxHovered));
        break;
    }
    case 1: {
        // The badge appears only under restriction 2, and a badgeNumber of -1 means there is no
        // number to show.
        const bool showBadge = restricted == 2 && item->badgeNumber != -1;
        if (showBadge) {
            const QColor green(43, 164, 113, 255);
            const QRect disc = badge(cell, s);
            painter->setPen(green);
            painter->setBrush(green);
            painter->drawEllipse(disc);
            // The list font is put back after the number, because the name below is measured and
            // drawn with the painter's current font.
            const QFont previous = painter->font();
            QFont font = previous;
            font.setPixelSize(getFontFactor() + 10);
            painter->setFont(font);
            painter->setPen(Qt::white);
            painter->drawText(disc, Qt::AlignCenter, QString::number(item->badgeNumber));
            painter->setFont(previous);
        }
        // The pen is chosen after the badge, which leaves it white.
        QColor pen = themeColor("text_color");
        if (restricted == 0 && PhoneListRules::isBlocked(item))
            pen = Qt::gray;
        painter->setPen(pen);
        if (index.row() == editingRow)
            break;
        // The badge and the action icons both enter into the name's rectangle, and the name is
        // then shortened to the width that results.
        const QRect name = phoneName(cell, badgeShift(showBadge, s), item->actionsVisible, s);
        const QString elided = painter->fontMetrics().elidedText(item->nametag, Qt::ElideRight, name.width());
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, elided);
        if (item->actionsVisible && PhoneListRules::actionsAllowed()) {
            // The icon is placed by the width of the shortened text, not of the full nametag, so
            // it follows what is visible.
            drawImage(painter,
                      phoneRenameIcon(cell, name, painter->fontMetrics().horizontalAdvance(elided), s),
                      item->editHovered ? QStringLiteral(":/edit_hover.png") : QStringLiteral(":/edit.png"));
        }
        break;
    }
    case 2: {
        const QRect rect = levelText(cell, s);
        QString text = item->module_tag;
        // The expired label takes the place of the level only when nothing restricts the list;
        // otherwise the level stays readable.
        if (item->isExpired() && restricted == 0) {
            painter->setPen(Qt::gray);
            text = tr("Lb_HasExpired");
        }
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.width()));
        break;
    }
    case 3: {
        const QRect rect = remainingTimeText(cell, s);
        QString text;
        // Starts from the current pen and font, so whatever the branches below do not change keeps
        // the look of the list.
        QColor colour = painter->pen().color();
        QFont font = painter->font();
        // While the row's actions are visible, an underlined renewal link replaces the remaining
        // time, except in the row being renamed.
        if (item->actionsVisible && index.row() != editingRow) {
            colour = themeColor("text_theme_color");
            font.setUnderline(true);
            text = tr("Lb_Renewal");
        } else {
            formatRemainingTime(item->currenttime, item->endtime, item->guest_storage_destroy_time, text,
                                colour);
            text = painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
        }
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(rect, Qt::AlignRight | Qt::AlignVCenter, text);
        break;
    }
    default:
        break;
    }
}

QSize CustomPhoneItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is cut to whole pixels: a scale of 1.25 gives 53.75 and so 53.
    return QSize(option.rect.width(), int(43 * gScale));
}

QWidget *CustomPhoneItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    // Group titles are edited in column 0 and phone names in column 1; later columns get the base
    // class's editor and do not touch editingRow.
    if (index.column() > 1)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new QLineEdit(parent);
    editingRow = index.row();
    // QLineEdit emits editingFinished on Return and on loss of focus, so clicking elsewhere also
    // commits the text.
    connect(editor, &QLineEdit::editingFinished, this, &CustomPhoneItemDelegate::commitEditAndCloseEditor);
    return editor;
}

void CustomPhoneItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void CustomPhoneItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                           const QModelIndex &index) const
{
    // The text is only offered to the model, which compares it with the old name and reports a
    // rename.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        model->setData(index, line->text(), Qt::EditRole);
}

void CustomPhoneItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                   const QModelIndex &index) const
{
    const double s = gScale;
    const QRect cell = option.rect;
    if (index.column() > 1) {
        editor->setGeometry(cell);
        return;
    }
    // At scale 1 a phone's editor in column 1 starts at the cell's left edge (10 - 10) and is 15
    // px narrower than the cell. A group's editor in column 0 starts 40 px in, or 70 px with
    // groupIndent, leaving room for the fold icon and the check box.
    const int d = index.column() == 1 ? int(10 * s) : 0;
    int c = 0;
    if (index.data(CustomPhoneItemModel::RowKindRole).toInt() == CustomPhoneItemModel::GroupRow)
        c = groupIndent ? int(int(30 * s) + 30 * s) : int(30 * s);
    editor->setGeometry(int(cell.left() + 10 * s + c - d), int(cell.top() + (cell.height() - 24 * s) / 2),
                        int(cell.width() - 15 * s - 10 * s - c + d), int(24 * s));
}

void CustomPhoneItemDelegate::commitEditAndCloseEditor()
{
    // sender() is set only while a signal is being delivered, so a direct call finds no editor and
    // does nothing.
    auto *editor = qobject_cast<QLineEdit *>(sender());
    if (!editor)
        return;
    // Commit has to come before close: the view reads the text out of the editor, which it gives
    // up on closeEditor.
    emit commitData(editor);
    emit closeEditor(editor);
}
