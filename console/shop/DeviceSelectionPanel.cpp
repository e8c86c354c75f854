/*
 * Keeps two sets of groups: the source groups, which own the copied phones, and display groups,
 * rebuilt on each refresh, which point to those same phones. User actions change check marks,
 * sorting, filter or folding and mostly end in refreshDeviceList, which filters, sorts, numbers,
 * feeds the view, recounts the selection and runs the page's hooks. Since the phones are shared,
 * check marks survive a rebuild; since the groups are not, folding and hover flags are written to
 * both sets. Display groups have to be cleared before the source groups they point into.
 */
#include "shop/DeviceSelectionPanel.h"

#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_page/PhoneDisplayList.h"
#include "phone_page/PhoneTableView.h"
#include "phone_page/customHeaderView.h"
#include "platform/KeyboardState.h"
#include "platform/ScanCodes.h"
#include "shop/PaymentManager.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/RodeSearchEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {
// tr fills in the count and picks the plural form; arg then puts the theme colour into the marker
// that is left.
QString selectedCountText(int count)
{
    const QString colour =
        getRGBAString(RodeResourceConfig::getInstance()->getConfig("QssColor", "text_theme_color").toString());
    return DeviceSelectionPanel::tr("Lb_SelectDevices", nullptr, count).arg(colour);
}
} // namespace

DeviceSelectionPanel::DeviceSelectionPanel(const Options &options, QWidget *page)
    : QObject(page)
    , m_options(options)
    , m_page(page)
{
    const int listWidth = scaledPixels(options.listWidth);
    m_listPanel = new QWidget(page);
    m_listPanel->setObjectName(QStringLiteral("payment_renewallist_background"));
    m_listPanel->setFixedWidth(listWidth);

    auto *toolbar = new QWidget(m_listPanel);
    m_selectAllBox = new QCheckBox(tr("Lb_SelectAll"), toolbar);
    // The partial state stands for some, but not all, of the listed phones being selected.
    m_selectAllBox->setTristate(true);
    m_selectAllBox->setFixedHeight(scaledPixels(options.selectAllHeight));
    // The box only shows the state; its clicks go to the overlay.
    m_selectAllOverlay = new QPushButton(m_selectAllBox);
    m_selectAllOverlay->setStyleSheet(QStringLiteral("background-color: transparent; border: none;"));
    auto *overlayLayout = new QHBoxLayout(m_selectAllBox);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    overlayLayout->setSpacing(0);
    overlayLayout->addWidget(m_selectAllOverlay);
    m_searchEdit = new RodeSearchEdit(toolbar);
    m_searchEdit->setObjectName(QStringLiteral("payment_search_edit"));
    m_searchEdit->setPlaceholderText(tr("Lb_Search"));
    m_searchEdit->setToolTip(tr("Lb_Search"));
    m_searchEdit->setFixedHeight(scaledPixels(28));
    m_sortButton = new QPushButton(toolbar);
    m_sortButton->setObjectName(QStringLiteral("payment_button_sort"));
    m_sortButton->setFixedSize(scaledPixels(28), scaledPixels(28));
    m_filterButton = new QPushButton(toolbar);
    m_filterButton->setObjectName(QStringLiteral("payment_button_filter"));
    m_filterButton->setFixedSize(scaledPixels(28), scaledPixels(28));
    auto *toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(scaledPixels(24), scaledPixels(10), scaledPixels(24), scaledPixels(10));
    toolbarLayout->setSpacing(scaledPixels(8));
    toolbarLayout->addWidget(m_selectAllBox);
    toolbarLayout->addWidget(m_searchEdit);
    toolbarLayout->addWidget(m_sortButton);
    toolbarLayout->addWidget(m_filterButton);

    auto *separator = new QLabel(m_listPanel);
    separator->setObjectName(QStringLiteral("separate_label"));
    separator->setFixedSize(listWidth - scaledPixels(48), 1);

    auto *header = new customHeaderView(Qt::Horizontal, m_listPanel);
    header->setObjectName(QStringLiteral("customHeaderView"));
    m_view = new PhoneTableView(header, m_listPanel);
    m_view->setObjectName(QStringLiteral("vmsTableView"));
    header->hide();
    m_view->setListMode(1);
    m_view->setGroupEditDisabled(options.viewMode);
    m_view->setColumnHidden(2, true);
    m_view->setColumnWidth(0, scaledPixels(54));
    m_view->setColumnWidth(1, scaledPixels(160));
    m_view->setCheckBoxLeft(scaledPixels(24));
    m_view->setGroupIndent(true);

    auto *panelLayout = new QVBoxLayout(m_listPanel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(toolbar);
    panelLayout->addWidget(separator, 0, Qt::AlignHCenter);
    panelLayout->addWidget(m_view);

    // A child of the page and not of the list panel, so the page can place it elsewhere.
    m_selectedCountLabel = new QLabel(selectedCountText(0), page);

    m_sortMenu = new QMenu(page);
    m_sortMenu->setObjectName(QStringLiteral("singleicon_selection_menu"));
    m_sortMenu->setMinimumWidth(scaledPixels(120));
    m_ascending = m_sortMenu->addAction(tr("Action_SortAscending"));
    QAction *descending = m_sortMenu->addAction(tr("Action_SortDescending"));
    m_sortMenu->addSeparator();
    QAction *byName = m_sortMenu->addAction(tr("Action_SortByName"));
    m_byTime = m_sortMenu->addAction(tr("Action_SortByTime"));
    // An action group is exclusive by default. Two groups let one direction and one sort key be
    // checked at the same time.
    auto *direction = new QActionGroup(m_sortMenu);
    auto *kind = new QActionGroup(m_sortMenu);
    for (QAction *action : {m_ascending, descending})
        direction->addAction(action)->setCheckable(true);
    for (QAction *action : {byName, m_byTime})
        kind->addAction(action)->setCheckable(true);
    (m_sortDescending ? descending : m_ascending)->setChecked(true);
    (m_sortType == 2 ? m_byTime : byName)->setChecked(true);

    m_filterMenu = new QMenu(page);
    m_filterMenu->setObjectName(QStringLiteral("singleicon_selection_menu"));
    m_filterMenu->setMinimumWidth(scaledPixels(120));
    auto *filters = new QActionGroup(m_filterMenu);
    // The order matters: an action's index in m_filterActions is the filter type, 0 for no filter
    // and 1 to 3 for the limits in passesPhoneFilter.
    for (const QString &text : {tr("Action_FilterDefault"), tr("Action_FilterExpireInThreeDays"),
                                tr("Action_FilterExpireInFiveDays"), tr("Action_FilterExpireInSevenDays")}) {
        QAction *action = m_filterMenu->addAction(text);
        action->setCheckable(true);
        filters->addAction(action);
        m_filterActions.append(action);
        connect(action, &QAction::triggered, this, &DeviceSelectionPanel::onactionSelectFilterType);
    }
    m_filterActions.at(m_filterType)->setChecked(true);
    setFilterFlag();

    connect(m_view, &PhoneTableView::sigResetAllHoverStatus, this, &DeviceSelectionPanel::onResetAllHoverStatus);
    connect(m_view, &PhoneTableView::sigResetAllPressStatus, this, &DeviceSelectionPanel::onResetAllPressStatus);
    connect(m_view, &PhoneTableView::sigSelectAllGroup, this, &DeviceSelectionPanel::onSelectAllGroup);
    connect(m_view, &PhoneTableView::sigSelectItem, this,
            [this](ItemInfo *itemInfo, const QModelIndex &) { onSelectItem(itemInfo); });
    connect(m_view, &PhoneTableView::sigExpandGroup, this, &DeviceSelectionPanel::onExpandGroup);
    for (QAction *action : {m_ascending, descending})
        connect(action, &QAction::triggered, this, &DeviceSelectionPanel::onactionSelectSortDirection);
    for (QAction *action : {byName, m_byTime})
        connect(action, &QAction::triggered, this, &DeviceSelectionPanel::onactionSelectSortType);
    connect(m_selectAllOverlay, &QPushButton::clicked, this, &DeviceSelectionPanel::onchkClickSelectAll);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &DeviceSelectionPanel::onleFilterTextChanged);
    connect(m_sortButton, &QPushButton::clicked, this, &DeviceSelectionPanel::onbtnClickSort);
    connect(m_filterButton, &QPushButton::clicked, this, &DeviceSelectionPanel::onbtnClickFilter);
}

// The view still has to exist here, because clearDisplayGroups calls it.
DeviceSelectionPanel::~DeviceSelectionPanel()
{
    // The view may paint once more before it goes: it gets nothing to paint.
    clearDisplayGroups();
    clearSourceGroups();
}

// The old copies go first, display groups before source groups. The new groups get their tag and
// the first one is opened before the refresh, which copies these fields into the display groups.
void DeviceSelectionPanel::loadDevices(const QStringList &uuids, const QVariant &tag)
{
    clearDisplayGroups();
    clearSourceGroups();
    m_sourceGroups = PhoneManager::getInstance()->copyGroupsWith(uuids);
    for (GroupInfo *group : qAsConst(m_sourceGroups))
        group->tag = tag;
    if (!m_sourceGroups.isEmpty())
        m_sourceGroups.first()->expanded = m_sourceGroups.first()->highlighted = true;
    refreshDeviceList();
}

// Empties the view before deleting the groups it was given. Only the groups are deleted; their
// phones belong to the source groups.
void DeviceSelectionPanel::clearDisplayGroups()
{
    if (m_view)
        m_view->setGroupList({});
    qDeleteAll(m_displayGroups);
    m_displayGroups.clear();
}

// Deletes the phones as well, so no display group may still point to them: call clearDisplayGroups
// first.
void DeviceSelectionPanel::clearSourceGroups()
{
    for (GroupInfo *group : qAsConst(m_sourceGroups))
        qDeleteAll(group->phones);
    qDeleteAll(m_sourceGroups);
    m_sourceGroups.clear();
}

// The group's tag is its module code. One matching package without another target is enough to
// refuse the group, whatever other packages offer; with no package of the type, the group passes.
bool DeviceSelectionPanel::passesUpgradeFilter(const GroupInfo *group)
{
    const QString module = group->tag.toString();
    const QString packageType = PhoneManager::getInstance()->getPackageInfo(module).package_type;
    for (const UpgradePackage &package : PaymentManager::getInstance()->upgradePackages()) {
        if (package.packageType != packageType)
            continue;
        // For module "A1", a list holding only "A1-30" refuses the group, since the part before
        // the dash is the module itself; adding "B2-30" lets it pass. An empty list also refuses,
        // as all_of is true for no elements.
        const bool onlyItself = std::all_of(package.allowUpgrade.cbegin(), package.allowUpgrade.cend(),
                                            [&module](const QString &target) {
                                                return target.section(QLatin1Char('-'), 0, 0) == module;
                                            });
        if (onlyItself)
            return false;
    }
    return true;
}

bool DeviceSelectionPanel::passesPhoneFilter(const ItemInfo *phone, const QString &search, int filterType)
{
    if (search.isEmpty() && filterType == 0)
        return true;
    if (filterType >= 1 && filterType <= 3) {
        static const int kWithinDays[] = {3, 5, 7};
        const qint64 days = PhoneDisplayList::daysBetween(phone->currenttime, phone->endtime);
        // The limit itself is excluded: with filter type 1, a result of 2 days passes and 3 does
        // not. Zero and negative results pass too.
        if (days >= kWithinDays[filterType - 1])
            return false;
    }
    // Commas separate alternatives, and one matching piece is enough, in the name or the uuid.
    // Matching is case-sensitive and spaces count. An empty search splits into one empty piece,
    // which every string contains, so the expiry filter also works alone.
    const QStringList pieces = search.split(QLatin1Char(','));
    return std::any_of(pieces.cbegin(), pieces.cend(), [phone](const QString &piece) {
        return phone->nametag.contains(piece) || phone->guestuuid.contains(piece);
    });
}

void DeviceSelectionPanel::sortPhones(QList<ItemInfo *> &phones, int sortType, bool descending)
{
    struct Keyed
    {
        ItemInfo *phone;
        QString name;
    };
    // Lower-cases each name once instead of in every comparison. Sorting by time does not read the
    // names, so they stay empty.
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(phones.size()));
    for (ItemInfo *phone : qAsConst(phones))
        keyed.push_back({phone, sortType == 2 ? QString() : phone->nametag.toLower()});
    // Both directions compare strictly, so equal phones count as equal and the stable sort keeps
    // their source order even when descending.
    std::stable_sort(keyed.begin(), keyed.end(), [sortType, descending](const Keyed &a, const Keyed &b) {
        // Expired phones go last in either direction.
        if (a.phone->isExpired() != b.phone->isExpired())
            return !a.phone->isExpired();
        if (sortType == 2)
            return descending ? a.phone->endtime > b.phone->endtime : a.phone->endtime < b.phone->endtime;
        // Compares character codes, not numbers: "phone10" comes before "phone2".
        const int order = QString::compare(a.name, b.name);
        return descending ? order > 0 : order < 0;
    });
    for (int i = 0; i < phones.size(); ++i)
        phones[i] = keyed[size_t(i)].phone;
}

// Rebuilds everything that is shown from the source groups. The hooks are called in place and
// depend on the order of the steps: beforeRefresh still sees the old display groups, afterSorting
// sees the new ones sorted, and countChanged and afterRefresh find the selected uuids up to date.
void DeviceSelectionPanel::refreshDeviceList()
{
    const bool enableGroup = RodeConfig::getInstance()
                                 ->getRodeConfig(QStringLiteral("preference"), QStringLiteral("enableGroup"), true)
                                 .toBool();
    if (m_hooks.beforeRefresh)
        m_hooks.beforeRefresh();
    qDeleteAll(m_displayGroups);
    m_displayGroups.clear();
    const bool numbering = m_options.viewMode == 2;
    // Clears the numbers of all source phones, not just the listed ones, so a phone that has been
    // filtered out does not keep an old number.
    if (numbering) {
        for (const GroupInfo *group : qAsConst(m_sourceGroups)) {
            for (ItemInfo *phone : group->phones)
                phone->badgeNumber = -1;
        }
    }

    QList<GroupInfo *> shown;
    for (GroupInfo *group : qAsConst(m_sourceGroups)) {
        if (!m_hooks.groupFilter || m_hooks.groupFilter(group))
            shown.append(group);
    }
    // With grouping switched off, all phones go into one group under the default group's name. It
    // is made anew on each refresh and so starts unfolded. It exists even if the hook refuses
    // every group, but not when nothing is loaded.
    GroupInfo *merged = nullptr;
    if (!enableGroup && !m_sourceGroups.isEmpty()) {
        merged = new GroupInfo;
        const GroupInfo *defaultGroup = PhoneManager::getInstance()->defaultGroup();
        merged->groupid = defaultGroup ? defaultGroup->groupid : QStringLiteral("0");
        merged->groupname = PhoneManager::defaultGroupName();
        merged->isdefault = merged->expanded = merged->highlighted = true;
        merged->tag = m_sourceGroups.first()->tag;
        m_displayGroups.append(merged);
    }
    const QString search = m_searchEdit->text();
    for (GroupInfo *group : qAsConst(shown)) {
        GroupInfo *target = merged;
        if (!target) {
            target = new GroupInfo;
            target->groupid = group->groupid;
            target->groupname = group->groupname;
            target->isdefault = group->isdefault;
            // The view's flags live on the group, so they are carried over; otherwise each refresh
            // would lose folding, highlight and hover.
            target->expanded = group->expanded;
            target->highlighted = group->highlighted;
            target->hovered = group->hovered;
            target->actionsVisible = group->actionsVisible;
            target->editHovered = group->editHovered;
            target->deleteHovered = group->deleteHovered;
            target->tag = group->tag;
            m_displayGroups.append(target);
        }
        // Appends the pointers, not copies. A phone that is filtered out keeps its check mark and
        // has it again when it returns, but until then it is missing from the count and the
        // selected uuids.
        for (ItemInfo *phone : qAsConst(group->phones)) {
            if (m_hooks.phoneFilter && !m_hooks.phoneFilter(phone))
                continue;
            if (passesPhoneFilter(phone, search, m_filterType))
                target->phones.append(phone);
        }
    }
    for (GroupInfo *group : qAsConst(m_displayGroups))
        sortPhones(group->phones, m_sortType, m_sortDescending);

    const int slotCount = m_hooks.afterSorting ? m_hooks.afterSorting() : -1;
    if (numbering && slotCount > 0) {
        // Numbers run across groups in display order. With a slotCount of 2 and three selected
        // phones, the first two get 1 and 2 and the third keeps -1.
        int given = 0;
        for (const GroupInfo *group : qAsConst(m_displayGroups)) {
            for (ItemInfo *phone : group->phones) {
                if (given < slotCount && phone->isSelected())
                    phone->badgeNumber = ++given;
            }
        }
    }

    m_view->setGroupList(m_displayGroups);

    // Counts phones in folded groups too; only filtering takes a phone out of the count.
    int listed = 0;
    m_selectedUuids.clear();
    for (const GroupInfo *group : qAsConst(m_displayGroups)) {
        for (const ItemInfo *phone : group->phones) {
            ++listed;
            if (phone->isSelected())
                m_selectedUuids.append(phone->guestuuid);
        }
    }
    const int count = m_selectedUuids.size();
    // Zero is tested first, so an empty list shows as unchecked although count equals listed.
    m_selectAllBox->setCheckState(count == 0 ? Qt::Unchecked : count == listed ? Qt::Checked : Qt::PartiallyChecked);
    // The last count starts at 0, so a first refresh with nothing selected does not call the hook.
    if (count != m_lastSelectedCount) {
        m_lastSelectedCount = count;
        if (m_hooks.countChanged)
            m_hooks.countChanged(count);
    }
    if (m_hooks.afterRefresh)
        m_hooks.afterRefresh(m_selectedUuids);
    m_selectedCountLabel->setText(selectedCountText(count));
}

bool DeviceSelectionPanel::shiftHeld() const
{
    // The desktop's state now, not the one the click event carried.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier)
        || KeyboardState::instance()->isVirtualKeyDown(VkShift);
}

void DeviceSelectionPanel::onSelectAllGroup(GroupInfo *groupInfo)
{
    // A click that clickGroup reports as false brings neither a refresh nor the hook.
    if (!groupInfo || !PhoneSelection::clickGroup(m_displayGroups, m_anchor, groupInfo, shiftHeld()))
        return;
    // Deletes the display groups, groupInfo among them when it came from the view, so groupInfo
    // must not be used after this line.
    refreshDeviceList();
    if (m_hooks.afterCheckClick)
        m_hooks.afterCheckClick();
}

void DeviceSelectionPanel::onSelectItem(ItemInfo *itemInfo)
{
    if (!itemInfo)
        return;
    PhoneSelection::clickPhone(m_displayGroups, m_anchor, itemInfo, shiftHeld());
    // Unlike a group, itemInfo outlives the refresh, because the source groups own the phones.
    refreshDeviceList();
    if (m_hooks.afterCheckClick)
        m_hooks.afterCheckClick();
}

// Works on the displayed phones only, so filtered-out ones keep their state. With one of three
// selected, a click selects all three and the next click clears them.
void DeviceSelectionPanel::onchkClickSelectAll()
{
    const QList<ItemInfo *> listed = PhoneSelection::allPhones(m_displayGroups);
    if (listed.isEmpty()) {
        m_selectAllBox->setCheckState(Qt::Unchecked);
        return;
    }
    const bool allSelected =
        std::all_of(listed.cbegin(), listed.cend(), [](const ItemInfo *phone) { return phone->isSelected(); });
    for (ItemInfo *phone : listed) {
        // Phones without a uuid are left as they are.
        if (!phone->guestuuid.isEmpty())
            phone->setSelected(!allSelected, true);
    }
    refreshDeviceList();
    if (m_hooks.afterSelectAll)
        m_hooks.afterSelectAll();
}

void DeviceSelectionPanel::onleFilterTextChanged()
{
    refreshDeviceList();
}

void DeviceSelectionPanel::onbtnClickSort()
{
    // For a button 28 high, the menu opens 27 + 3 = 30 below the button's top edge. popup returns
    // at once; the choice arrives through the actions' slots.
    m_sortMenu->popup(m_sortButton->mapToGlobal(QPoint(0, m_sortButton->height() - 1)) + QPoint(0, 3));
}

void DeviceSelectionPanel::onbtnClickFilter()
{
    m_filterMenu->popup(m_filterButton->mapToGlobal(QPoint(0, m_filterButton->height() - 1)) + QPoint(0, 3));
}

void DeviceSelectionPanel::onactionSelectSortDirection()
{
    // Relies on being called by an action's signal. In a direct call sender() is null, which
    // selects descending.
    m_sortDescending = sender() != m_ascending;
    refreshDeviceList();
}

void DeviceSelectionPanel::onactionSelectSortType()
{
    // triggered is emitted after the check marks have changed, so this reads the new choice: 2
    // sorts by expiry, 1 by name.
    m_sortType = m_byTime->isChecked() ? 2 : 1;
    refreshDeviceList();
}

void DeviceSelectionPanel::onactionSelectFilterType()
{
    for (int i = 0; i < m_filterActions.size(); ++i) {
        // The group is exclusive, so the first checked action is the only one, and its index is
        // the filter type.
        if (m_filterActions.at(i)->isChecked()) {
            m_filterType = i;
            break;
        }
    }
    setFilterFlag();
    refreshDeviceList();
}

void DeviceSelectionPanel::setFilterFlag()
{
    // The style sheet can match this property, but sees the new value only once the button is
    // polished again.
    m_filterButton->setProperty("enablefilter", m_filterType != 0);
    QApplication::style()->unpolish(m_filterButton);
    QApplication::style()->polish(m_filterButton);
}

void DeviceSelectionPanel::showGroupsKeepingScroll()
{
    const int scroll = m_view->verticalScrollBar()->value();
    m_view->viewport()->update();
    m_view->verticalScrollBar()->setValue(scroll);
}

void DeviceSelectionPanel::onExpandGroup(GroupInfo *groupInfo)
{
    if (!groupInfo)
        return;
    // Both values are taken before the loop, which changes groupInfo itself, and before the
    // refresh, which can delete it.
    const QString name = groupInfo->groupname;
    const bool fold = groupInfo->expanded;
    // Display groups are separate objects, so the source groups are matched by name and changed as
    // well; otherwise the next refresh would bring the old folding back. Groups sharing a name
    // fold together, and the highlight moves to the clicked name.
    for (const QList<GroupInfo *> *list : {&m_displayGroups, &m_sourceGroups}) {
        for (GroupInfo *group : *list) {
            const bool hit = group->groupname == name;
            if (hit)
                group->expanded = !fold;
            group->highlighted = hit;
        }
    }
    // Folding hands the existing display groups to the view again; unfolding rebuilds them, so
    // only unfolding runs the refresh hooks.
    if (fold) {
        m_view->setGroupList(m_displayGroups);
        showGroupsKeepingScroll();
    } else {
        refreshDeviceList();
    }
    if (m_hooks.afterFolding)
        m_hooks.afterFolding();
}

void DeviceSelectionPanel::onResetAllHoverStatus()
{
    for (GroupInfo *group : qAsConst(m_sourceGroups)) {
        group->hovered = group->actionsVisible = group->editHovered = group->deleteHovered = false;
        for (ItemInfo *phone : qAsConst(group->phones))
            phone->hovered = phone->checkBoxHovered = phone->actionsVisible = phone->editHovered = false;
    }
    // The phones were already reset through the source groups, which share them; only the group
    // flags remain.
    for (GroupInfo *group : qAsConst(m_displayGroups))
        group->hovered = group->actionsVisible = group->editHovered = group->deleteHovered = false;
    m_page->setCursor(Qt::ArrowCursor);
    showGroupsKeepingScroll();
}

void DeviceSelectionPanel::onResetAllPressStatus()
{
    // Pressed flags are cleared in both sets, as the view's groups are not the source objects.
    for (const QList<GroupInfo *> *list : {&m_sourceGroups, &m_displayGroups}) {
        for (GroupInfo *group : *list)
            group->editPressed = group->deletePressed = false;
    }
}
