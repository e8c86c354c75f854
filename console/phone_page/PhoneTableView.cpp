/*
 * Turns mouse movement and presses on a table of group and phone rows into flags on the records
 * and signals for the owner. Moves go through updateHoverState, which asks for a reset of the old
 * flags and then marks the one row under the pointer. A press is stored in m_pressPos and handed
 * to the base class, whose pressed signal runs mouseClick, where the action is picked. Hover,
 * press and click compute icon rectangles with the same helpers, so they agree on where an icon
 * is. A new group list passes through setGroupList, which rebuilds spans, scroll position and
 * hover together.
 */
#include "phone_page/PhoneTableView.h"

#include "config/DevodGlobals.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_page/CustomPhoneItemDelegate.h"
#include "phone_page/CustomPhoneItemModel.h"
#include "phone_page/PhoneListRules.h"
#include "phone_page/PhoneRowGeometry.h"
#include "phone_page/customHeaderView.h"
#include "widgets/headerProxy.h"

#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolTip>

namespace {
using namespace PhoneRowGeometry;

// Gives null when the index is invalid or its record is no group, so callers test the result
// before using it.
GroupInfo *groupOf(const QModelIndex &index)
{
    return qvariant_cast<GroupInfo *>(index.data(CustomPhoneItemModel::RecordRole));
}

// The counterpart for phone rows, with the same null result for an invalid index or another kind
// of record.
ItemInfo *phoneOf(const QModelIndex &index)
{
    return qvariant_cast<ItemInfo *>(index.data(CustomPhoneItemModel::RecordRole));
}

// Every second tooltip gets an invisible mark, so that the same text shows anew.
int s_toolTipsShown = 0;
constexpr int kToolTipDelayMs = 1000;
} // namespace

// The header is optional: with one, the view shows titles and sorting; with null, the default
// header is hidden and the last column is fitted by hand.
PhoneTableView::PhoneTableView(customHeaderView *header, QWidget *parent)
    : QTableView(parent)
    , m_header(header)
    , m_model(new CustomPhoneItemModel(this))
    , m_delegate(new CustomPhoneItemDelegate(this, this))
{
    const double s = gScale;
    // Hit tests and painting share one left offset, so that the press area
    // of a check box is where its picture is.
    m_checkBoxLeft = m_delegate->checkBoxLeft;
    // Without tracking, Qt sends move events only while a button is held, and no hover flags would
    // be set.
    setMouseTracking(true);
    setShowGrid(false);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Qt's own selection stays unused; choosing a phone leaves the view as sigSelectItem.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Sizes are cut to whole pixels after scaling: at a scale of 1.25 a row is 55 high, and the
    // header's 21 becomes 26.
    verticalHeader()->setDefaultSectionSize(int(44 * s));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    if (m_header) {
        setHorizontalHeader(m_header);
        // The header reads its titles from this small model and not from the phone model. It must
        // be set before setHeaderLabels, which looks it up through the header.
        auto *labels = new QStandardItemModel(m_header);
        m_header->setModel(labels);
        setHeaderLabels();
        m_header->setMouseTracking(true);
        m_header->setSortIndicatorShown(true);
        // Matches the ascending start values of m_sortOrders.
        m_header->setSortIndicator(1, Qt::AscendingOrder);
        m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_header->setFixedHeight(int(21 * s));
        m_header->setSectionResizeMode(QHeaderView::Fixed);
        m_header->setStretchLastSection(true);
        m_header->installEventFilter(this);
        // A widget does not own its style; the header does here.
        auto *arrows = new headerProxy;
        arrows->setParent(m_header);
        m_header->setStyle(arrows);
        connect(m_header, &QHeaderView::sectionClicked, this, &PhoneTableView::onSectionClicked);
    } else {
        // A hidden header gets no resize events, so it would stretch its last
        // section to a stale width; the view fits that column itself.
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->hide();
    }

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Widths are kept in the header, so they are set once the final header is installed and has
    // its sections. Column 3 gets none here because it takes the space that is left.
    setColumnWidth(0, int(15 * s));
    setColumnWidth(1, int(135 * s));
    setColumnWidth(2, int(60 * s));
    // No click or key opens an editor by itself. A direct edit(index) call still does, and both
    // the rename icons and editGroup rely on that.
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The model reports a rename by index, while the owner's signal carries the group's id, so the
    // id is read from the record. An index without a group sends nothing on.
    connect(m_model, &CustomPhoneItemModel::sigGroupRename, this,
            [this](const QString &oldName, const QString &newName, const QModelIndex &index) {
                if (const GroupInfo *group = groupOf(index))
                    emit sigGroupRename(group->groupid, oldName, newName);
            });
    connect(m_model, &CustomPhoneItemModel::sigItemRename, this,
            [this](const QString &uuid, const QString &oldName, const QString &newName, const QModelIndex &) {
                emit sigItemRename(uuid, oldName, newName);
            });
    // Actions run on the press and not on the release. The signal is emitted inside
    // QTableView::mousePressEvent, so mouseClick runs before that call returns.
    connect(this, &QAbstractItemView::pressed, this, &PhoneTableView::mouseClick);
    connect(&m_resetTimer, &QTimer::timeout, this, &PhoneTableView::onResetTimer);
    m_resetTimer.setInterval(100);
    m_resetTimer.start();
}

// Runs from the constructor and again after a language change, and needs a non-null m_header. The
// empty first title belongs to the check box column.
void PhoneTableView::setHeaderLabels()
{
    auto *labels = qobject_cast<QStandardItemModel *>(m_header->model());
    if (!labels)
        return;
    labels->setHorizontalHeaderLabels({ QString(), tr("Lb_Name"), tr("Lb_Level"), tr("Lb_LeftTime") });
}

// A negative mode is kept as it is in m_listMode while the model gets 0. The current groups are
// then handed over again, because the spans depend on the mode.
void PhoneTableView::setListMode(int mode)
{
    m_listMode = mode;
    m_model->setListMode(mode < 0 ? 0 : mode);
    setGroupList(m_model->groupList());
}

QList<GroupInfo *> PhoneTableView::groupList() const
{
    return m_model->groupList();
}

void PhoneTableView::setCheckBoxLeft(int x)
{
    m_checkBoxLeft = x;
    m_delegate->setCheckBoxLeft(x);
}

// The view's hit tests and the delegate's painting each hold a copy of this flag, so both must
// change together.
void PhoneTableView::setGroupIndent(bool on)
{
    m_groupIndent = on;
    m_delegate->groupIndent = on;
}

bool PhoneTableView::isEditing() const
{
    return m_delegate->editingRow != -1;
}

// The scroll value is read before the model changes and put back after the spans are rebuilt.
// Hover is then recomputed from the real cursor position, since another row may now lie under a
// pointer that has not moved.
void PhoneTableView::setGroupList(const QList<GroupInfo *> &groups)
{
    const int scroll = verticalScrollBar()->value();
    m_model->setGroupList(groups);
    updateSpans();
    verticalScrollBar()->setValue(scroll);
    updateHoverState(viewport()->mapFromGlobal(QCursor::pos()));
    viewport()->update();
}

// Only in list mode 1 do group rows stretch over all columns; in other modes the old spans are
// just cleared.
void PhoneTableView::updateSpans()
{
    clearSpans();
    if (m_model->listMode() != 1)
        return;
    // Walks the rows as the model must lay them out: a group's row, then its phones if it is
    // expanded. An expanded group of 3 phones, a collapsed one of 5 and a third group have their
    // title rows at 0, 4 and 5.
    int row = 0;
    for (const GroupInfo *group : m_model->groupList()) {
        setSpan(row, 0, 1, m_model->columnCount());
        row += 1 + (group->expanded ? group->phones.size() : 0);
    }
}

// Opens the name editor on the first group row with this name; without a match nothing happens.
void PhoneTableView::editGroup(const QString &name)
{
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data(CustomPhoneItemModel::RowKindRole).toInt() != CustomPhoneItemModel::GroupRow)
            continue;
        const GroupInfo *group = groupOf(index);
        if (group && group->groupname == name) {
            edit(index);
            viewport()->update();
            return;
        }
    }
}

// The search waits for the event loop, so it sees the rows as they are after the caller has
// finished, and it is dropped if the view is destroyed first. A non-empty uuid wins and the group
// name is then ignored. If no row matches, the list stays where it is.
void PhoneTableView::scrollToItem(const QString &uuid, const QString &groupName)
{
    QTimer::singleShot(1, this, [this, uuid, groupName] {
        const int rows = m_model->rowCount();
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = m_model->index(row, 0);
            const bool isGroup
                = index.data(CustomPhoneItemModel::RowKindRole).toInt() == CustomPhoneItemModel::GroupRow;
            bool match = false;
            if (!uuid.isEmpty()) {
                const ItemInfo *item = isGroup ? nullptr : phoneOf(index);
                match = item && item->guestuuid == uuid;
            } else if (isGroup) {
                const GroupInfo *group = groupOf(index);
                match = group && group->groupname == groupName;
            }
            if (match) {
                scrollTo(index, QAbstractItemView::EnsureVisible);
                return;
            }
        }
    });
}

// The right and bottom edges are exclusive: a viewport 300 wide accepts x from 0 to 299.
bool PhoneTableView::insideViewport(const QPoint &pos) const
{
    return pos.x() >= 0 && pos.y() >= 0 && pos.x() < viewport()->width() && pos.y() < viewport()->height();
}

// The icon's place depends on the width of the title after eliding, so it moves with the text and
// must be computed anew for each cell. The viewport's font is used for measuring; a delegate
// painting in another font would put the picture elsewhere.
QRect PhoneTableView::groupRenameIconAt(const QRect &cell, const GroupInfo *group) const
{
    const double s = gScale;
    const QRect title = groupTitle(cell, PhoneRowGeometry::groupIndent(m_groupIndent, s), m_checkBoxLeft, s);
    const QFontMetrics metrics(viewport()->font());
    return groupRenameIcon(cell, title, metrics.horizontalAdvance(elidedGroupTitle(group, title, metrics)),
                           s);
}

// Measures the name tag as shortened to the name's width, so a long name cannot push the icon
// further right than that width allows.
QRect PhoneTableView::phoneRenameIconAt(const QRect &cell, const ItemInfo *item) const
{
    const double s = gScale;
    const QRect name = phoneName(cell, 0, true, s);
    const QFontMetrics metrics(viewport()->font());
    const QString elided = metrics.elidedText(item->nametag, Qt::ElideRight, name.width());
    return phoneRenameIcon(cell, name, metrics.horizontalAdvance(elided), s);
}

// Flags are set for one row at most, so the reset signal has to come first; after the assignments
// it would wipe the new state.
void PhoneTableView::updateHoverState(const QPoint &pos)
{
    emit sigResetAllHoverStatus();
    setCursor(Qt::ArrowCursor);
    // Tells onResetTimer that there may be flags to clear once the pointer is outside the view.
    m_hoverActive = true;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid()) {
        // Storing the invalid index forgets the last cell, so going back to it can show its
        // tooltip again.
        m_lastTooltipIndex = index;
        return;
    }
    m_tooltipArmed = true;
    if (state() == QAbstractItemView::EditingState || !insideViewport(pos))
        return;

    const QRect cell = visualRect(index);
    const double s = gScale;
    const int kind = index.data(CustomPhoneItemModel::RowKindRole).toInt();
    if (kind == CustomPhoneItemModel::PhoneRow) {
        if (ItemInfo *item = phoneOf(index)) {
            item->hovered = true;
            // QRect::bottom() is top + height - 1, so the + 1 gives the same limit as the group
            // branch below: a cell at 44 with height 44 accepts y up to 88. The flag also stays
            // off in the modes without actions, and mouseClick relies on it for rename and
            // renewal.
            item->actionsVisible
                = cell.top() <= pos.y() && pos.y() <= cell.bottom() + 1 && m_groupEditDisabled == 0;
            switch (index.column()) {
            case 0:
                item->checkBoxHovered = checkBoxHitArea(cell, m_checkBoxLeft, s).contains(pos);
                break;
            case 1:
                showToolTipLater(item->nametag, index);
                item->editHovered = phoneRenameIconAt(cell, item).contains(pos);
                if (item->editHovered)
                    showToolTipLater(tr("Tips_Rename_CloudPhone"), index);
                break;
            case 2:
                showToolTipLater(item->module_tag, index);
                break;
            // The hand cursor marks the cell where a press sends sigRenewalItem.
            case 3:
                if (item->actionsVisible)
                    setCursor(Qt::PointingHandCursor);
                break;
            default:
                break;
            }
        }
    } else if (GroupInfo *group = groupOf(index)) {
        group->hovered = true;
        // The default group can be neither renamed nor deleted, so its icons are not even tested.
        if (group->isdefault || m_groupEditDisabled != 0) {
            group->actionsVisible = false;
        } else {
            group->actionsVisible = cell.top() <= pos.y() && pos.y() <= cell.top() + cell.height();
            const QRect rename = groupRenameIconAt(cell, group);
            group->editHovered = rename.contains(pos);
            group->deleteHovered = groupDeleteIcon(rename, s).contains(pos);
        }
    }
    viewport()->update();
}

// Skips empty texts and the cell whose tooltip was shown last. Each call starts its own timer, and
// a timer shows its text only if the cursor is still on exactly the same pixel, so the timers
// started along the way of a moving pointer come to nothing. The cell is remembered only when its
// text is really shown.
void PhoneTableView::showToolTipLater(const QString &text, const QModelIndex &index)
{
    if (!m_tooltipArmed || text.isEmpty() || index == m_lastTooltipIndex)
        return;
    const QPoint where = QCursor::pos();
    QTimer::singleShot(kToolTipDelayMs, this, [this, where, text, index] {
        if (QCursor::pos() != where)
            return;
        QString shown = text;
        if (s_toolTipsShown++ % 2 == 1)
            shown += QChar(0x200B);
        QToolTip::showText(where, shown, nullptr);
        m_lastTooltipIndex = index;
    });
}

void PhoneTableView::mouseMoveEvent(QMouseEvent *event)
{
    updateHoverState(event->localPos().toPoint());
    QTableView::mouseMoveEvent(event);
}

// A press on empty space, during editing or on a row without a record stops here and never reaches
// mouseClick. Only the icons of an editable group get pressed flags.
void PhoneTableView::mousePressEvent(QMouseEvent *event)
{
    emit sigResetAllPressStatus();
    const QPoint pos = event->localPos().toPoint();
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || state() == QAbstractItemView::EditingState || !insideViewport(pos))
        return;
    GroupInfo *group = nullptr;
    const int kind = index.data(CustomPhoneItemModel::RowKindRole).toInt();
    if (kind == CustomPhoneItemModel::GroupRow)
        group = groupOf(index);
    if (!group && !phoneOf(index))
        return;
    if (group && !group->isdefault && m_groupEditDisabled == 0) {
        const QRect rename = groupRenameIconAt(visualRect(index), group);
        group->editPressed = rename.contains(pos);
        group->deletePressed = groupDeleteIcon(rename, gScale).contains(pos);
    }
    viewport()->update();
    // Must be set before the base call, which emits pressed and so runs mouseClick with this
    // position.
    m_pressPos = pos;
    QTableView::mousePressEvent(event);
}

// Only ends the pressed look; the action has already run on the press.
void PhoneTableView::mouseReleaseEvent(QMouseEvent *event)
{
    emit sigResetAllPressStatus();
    viewport()->update();
    QTableView::mouseReleaseEvent(event);
}

// Picks one action per press. A group tries its check box, then rename, then delete, and otherwise
// expands or collapses; a phone tries rename, then renewal, and otherwise selection.
void PhoneTableView::mouseClick(const QModelIndex &index)
{
    if (isEditing() || state() == QAbstractItemView::EditingState || !index.isValid())
        return;
    // The press's own position: the cursor may have moved on since, and the
    // view's frame and header lie between the view and its viewport.
    const QPoint pos = m_pressPos;
    const QRect cell = visualRect(index);
    const double s = gScale;
    const int kind = index.data(CustomPhoneItemModel::RowKindRole).toInt();

    if (kind == CustomPhoneItemModel::GroupRow) {
        GroupInfo *group = groupOf(index);
        if (!group)
            return;
        // While a synchronisation runs, group rows ignore presses altogether; phone rows are not
        // stopped by this test.
        if (PhoneListRules::synchronisationRuns())
            return;
        // A group's check box counts only with the indent on; without it the same spot falls
        // through to the other actions.
        if (m_groupIndent && checkBox(cell, m_checkBoxLeft, s).contains(pos)) {
            emit sigSelectAllGroup(group);
        } else if (group->isdefault || m_groupEditDisabled != 0) {
            emit sigExpandGroup(group);
        } else {
            const bool allowed = PhoneListRules::actionsAllowed();
            const QRect rename = groupRenameIconAt(cell, group);
            if (allowed && rename.contains(pos)) {
                if (!isEditing())
                    edit(index);
            } else if (allowed && groupDeleteIcon(rename, s).contains(pos)) {
                emit sigDeleteGroup(group);
            } else {
                emit sigExpandGroup(group);
            }
        }
    } else if (ItemInfo *item = phoneOf(index)) {
        if (index.column() == 1 && item->actionsVisible && PhoneListRules::actionsAllowed()
            && phoneRenameIconAt(cell, item).contains(pos)) {
            edit(m_model->index(index.row(), 1));
            viewport()->update();
            return;
        }
        if (index.column() == 3 && item->actionsVisible) {
            emit sigRenewalItem(item);
            viewport()->update();
            return;
        }
        // A phone in the leaders' list is never selectable. A blocked one is refused in mode 0 but
        // accepted in modes 1 and 2.
        const bool leads = PhoneListRules::syncLeaders().contains(item->guestuuid);
        if (!leads && (!PhoneListRules::isBlocked(item) || m_groupEditDisabled != 0))
            emit sigSelectItem(item, index);
    }
    viewport()->update();
}

// Each click on columns 1 to 3 reverses that column's own remembered order, whichever column was
// sorted before. Section 0 has no order: it hides the arrow and sends no signal.
void PhoneTableView::onSectionClicked(int section)
{
    if (section < 1 || section > 3) {
        m_header->setSortIndicatorShown(false);
        return;
    }
    m_header->setSortIndicatorShown(true);
    // The header has already set its arrow when this runs. Coming from column 1, a click on column
    // 2 shows ascending, which equals the remembered value, so it is turned to descending. On the
    // next click the header itself flips to ascending, which differs and is kept.
    Qt::SortOrder &remembered = m_sortOrders[section - 1];
    if (remembered == m_header->sortIndicatorOrder()) {
        m_header->setSortIndicator(
            section, remembered == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    remembered = m_header->sortIndicatorOrder();
    emit sigSort(section, remembered);
}

// Polls the cursor so that flags are also cleared when no further move event arrives. After one
// reset m_hoverActive keeps the ticks idle until the next hover.
void PhoneTableView::onResetTimer()
{
    if (!m_hoverActive)
        return;
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        return;
    emit sigResetAllHoverStatus();
    emit sigResetAllPressStatus();
    m_hoverActive = false;
}

// With the pointer over the header no row is hovered, so the rows lose their flags. The event
// still goes on to the header.
bool PhoneTableView::eventFilter(QObject *object, QEvent *event)
{
    if (m_header && object == m_header && event->type() == QEvent::HoverMove) {
        emit sigResetAllHoverStatus();
        emit sigResetAllPressStatus();
        viewport()->update();
    }
    return QAbstractScrollArea::eventFilter(object, event);
}

void PhoneTableView::wheelEvent(QWheelEvent *event)
{
    QAbstractScrollArea::wheelEvent(event);
}

// An empty text hides the open tooltip. Requests stay refused until the pointer is over a row
// again.
void PhoneTableView::leaveEvent(QEvent *event)
{
    QTableView::leaveEvent(event);
    QToolTip::showText(QPoint(), QString());
    m_tooltipArmed = false;
    m_lastTooltipIndex = QModelIndex();
    viewport()->update();
}

void PhoneTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    if (!m_header)
        fitLastColumn();
}

// Gives the last column what the others leave: with a viewport of 300 and widths 15, 135 and 60 it
// gets 90. It never goes below the header's minimum section size.
void PhoneTableView::fitLastColumn()
{
    QHeaderView *header = horizontalHeader();
    const int last = header->count() - 1;
    if (last < 0)
        return;
    int used = 0;
    for (int column = 0; column < last; ++column)
        used += header->sectionSize(column);
    header->resizeSection(last, qMax(header->minimumSectionSize(), viewport()->width() - used));
}

// With a header of its own, the view answers a language change by translating the titles again;
// other changes go to the base class.
void PhoneTableView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_header) {
        setHeaderLabels();
        return;
    }
    QTableView::changeEvent(event);
}
