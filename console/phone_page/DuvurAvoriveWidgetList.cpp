// The page's display list: what the list view and the preview grid show, in
// which order, and the switches, filters and header clicks that change it;
// also the preview's view settings.
#include "phone_page/DuvurAvoriveWidget.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "config/RodeConfig.h"
#include "config/RodeResourceConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/PhoneDisplayList.h"
#include "phone_page/ListRefreshTimers.h"
#include "phone_page/PhoneTableView.h"
#include "phone_page/PreviewViewSettings.h"
#include "phone_page/RevolvingButton.h"
#include "phone_page/ToolbarTextFitter.h"
#include "phone_page/customHeaderView.h"
#include "preview/PreviewWidget.h"
#include "util/UiHelpers.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/RodeSearchEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {
RodeConfig *config()
{
    return RodeConfig::getInstance();
}

// An empty username stands for nobody being logged in; the page's button states rest on this test.
bool loggedIn()
{
    return !UserManager::getInstance()->username.isEmpty();
}

QString themeRgba(const char *key)
{
    return getRGBAString(RodeResourceConfig::getInstance()
                             ->getConfig(QStringLiteral("QssColor"), QLatin1String(key))
                             .toString());
}

void deselectPhones(GroupInfo *group)
{
    for (ItemInfo *item : qAsConst(group->phones))
        item->setSelected(false, true);
}
} // namespace

// Read from the configuration at every call, so a changed switch must be written there before
// updateDate runs.
bool DuvurAvoriveWidget::grouping() const
{
    return config()->getRodeConfig(ConfigKeys::Preference::enableGroup).toBool();
}

// With grouping off, m_currentGroupId may still hold an older choice, so the default group's id is
// returned instead, or "0" while the model has no default group.
QString DuvurAvoriveWidget::currentGroupId() const
{
    if (grouping())
        return m_currentGroupId;
    const GroupInfo *defaultGroup = PhoneManager::getInstance()->defaultGroup();
    return defaultGroup ? defaultGroup->groupid : QStringLiteral("0");
}

// Remembers the choice per username. It does nothing with grouping off, so the last grouped choice
// survives. An empty id is accepted and makes the next updateDate pick a group.
void DuvurAvoriveWidget::setCurrentGroup(const QString &groupId)
{
    if (!grouping())
        return;
    m_currentGroupId = groupId;
    config()->setRodeConfig(QLatin1String(ConfigKeys::kCurrentGroupGroup),
                            UserManager::getInstance()->username, groupId);
}

// Rebuilds what the page shows from the model, in fixed order: settle the current group, drop the
// old display records, sort, filter, then feed the list view and the preview. A non-empty variant
// names the group to make current. Pointers to earlier display records are invalid afterwards.
void DuvurAvoriveWidget::updateDate(QVariant *variant)
{
    PhoneManager *model = PhoneManager::getInstance();
    const bool grouped = grouping();
    // The current group is unset or gone from the model. The first highlighted group replaces it,
    // else the default group; with grouping off the id stays as it is.
    if (m_currentGroupId.isEmpty() || !model->findGroup(m_currentGroupId)) {
        if (const GroupInfo *defaultGroup = model->defaultGroup(); defaultGroup && grouped) {
            // A group the loaded list no longer has is shown no more than none.
            QString current = defaultGroup->groupid;
            for (const GroupInfo *group : qAsConst(*m_modelGroups)) {
                if (group->highlighted) {
                    current = group->groupid;
                    break;
                }
            }
            setCurrentGroup(current);
        }
    }
    const bool user = loggedIn();
    m_groupManagerButton->setEnabled(grouped && user);
    m_refreshButton->setEnabled(user);
    m_cloneButton->setEnabled(user);
    m_preview->setRefreshButtonEnabled(user);
    // Applied after the fallback above, so a group named by the caller wins over it.
    if (variant && !variant->toString().isEmpty())
        setCurrentGroup(variant->toString());

    clearDisplayGroups();
    // The window-link services read the model in this order until the next rebuild.
    auto byPhone = [this](const ItemInfo *a, const ItemInfo *b) { return m_sort.lessPhone(a, b); };
    // Sorts the model's own lists, not copies. The sort is stable, so phones that compare equal
    // keep their order from one rebuild to the next.
    for (GroupInfo *group : qAsConst(*m_modelGroups))
        std::stable_sort(group->phones.begin(), group->phones.end(), byPhone);
    std::stable_sort(m_modelGroups->begin(), m_modelGroups->end(),
                     [this](const GroupInfo *a, const GroupInfo *b) { return m_sort.lessGroup(a, b); });

    PhoneDisplayList::Options options;
    options.grouping = grouped;
    options.filter.text = m_searchEdit->text();
    options.filter.renewal = m_renewalFilter == 1;
    options.filter.leftdayWarning = config()->getRodeConfig(ConfigKeys::Preference::leftday_warning).toInt();
    options.expandOnce = m_expandOnce;
    options.oneGroupExpanded = m_oneGroupExpanded;
    options.defaultGroup = model->defaultGroup();
    options.defaultGroupName = PhoneManager::defaultGroupName();
    m_displayGroups = PhoneDisplayList::build(*m_modelGroups, options, m_sort);
    // The request to expand holds for a single build; later rebuilds follow the groups' own
    // expanded state again.
    m_expandOnce = false;
    m_listView->setGroupList(m_displayGroups);

    const int prevMode = config()->getRodeConfig(ConfigKeys::Preference::prev_mode).toInt();
    const QList<ItemInfo *> preview = PhoneDisplayList::previewPhones(
        m_displayGroups, prevMode, options.filter.renewal, currentGroupId());
    const bool filtered = !options.filter.text.isEmpty() || options.filter.renewal;
    // The second argument depends on whether a variant was passed at all, even one with an empty
    // string or the unchanged group id.
    m_preview->setDeviceList(preview, variant != nullptr, filtered);
    // Before the model is initialized an empty preview means that the list has not arrived, so it
    // shows loading rather than no phones.
    if (preview.isEmpty() && user && !model->initialized)
        m_preview->showListLoading();
    refreshSelectState();
    updateRenewalNotice();
}

// Counts over the whole model rather than the display list, so the search text and the renewal
// filter do not change the numbers.
void DuvurAvoriveWidget::updateRenewalNotice()
{
    const int leftday = config()->getRodeConfig(ConfigKeys::Preference::leftday_warning).toInt();
    const PhoneDisplayList::RenewalCounts counts = PhoneDisplayList::countRenewal(*m_modelGroups, leftday);
    const bool visible = counts.expireSoon + counts.destroySoon > 0;
    m_renewalButton->setVisible(visible);
    // With the button hidden the user could not switch the filter off, so it is done here. The
    // handler calls updateDate, which comes back to this method, but the property is already
    // cleared by then and the recursion ends.
    if (!visible && m_renewalButton->property("enablefilter").toBool())
        onbtnClickShowSuggestRenewalDevices();
    m_destroyButton->setVisible(counts.expired > 0);

    QList<RevolvingButton::Item> items;
    const QString plain = QStringLiteral("rgb(0, 0, 0)");
    // A kind with a count of zero gets no entry. With two phones about to expire, a warning
    // setting of 3 days and none near destruction, the button gets one item with count 2 and 3
    // days.
    if (counts.expireSoon > 0) {
        items.append({ PhoneDisplayList::expireSoonPattern(counts.expireSoon, leftday),
                       counts.expireSoon, leftday, plain, themeRgba("warning_color"),
                       QStringLiteral("list_bottom_warningicon") });
    }
    // This notice uses a fixed 7 days, while the one above follows the leftday_warning setting.
    if (counts.destroySoon > 0) {
        items.append({ PhoneDisplayList::destroySoonPattern(counts.destroySoon, 7),
                       counts.destroySoon, 7, plain, themeRgba("error_color"),
                       QStringLiteral("list_bottom_erroricon") });
    }
    m_renewalButton->setItems(items);
}

// The rebuild comes first so that the page refresh works on the new phone list.
void DuvurAvoriveWidget::onDeviceListReload()
{
    updateDate(nullptr);
    m_preview->refreshCurrentPage();
}

// Compares record pointers, not just uuids: a phone that a reload replaced by a new record with
// the same uuid also counts as dropped. The displayed records are read here, so they must still
// exist when this is called.
bool DuvurAvoriveWidget::showsDroppedPhones() const
{
    const PhoneManager *model = PhoneManager::getInstance();
    for (const GroupInfo *group : m_displayGroups) {
        for (ItemInfo *phone : group->phones) {
            if (model->findItem(phone->guestuuid) != phone)
                return true;
        }
    }
    return false;
}

void DuvurAvoriveWidget::onRefreshDataList()
{
    updateDate(nullptr);
}

void DuvurAvoriveWidget::onleFilterTextChanged(const QString &)
{
    // Names the group that is current already, so the group stays the same; the point is the
    // non-null variant, which setDeviceList receives as true. The search text itself is read from
    // the edit in updateDate.
    QVariant groupId(currentGroupId());
    updateDate(&groupId);
}

void DuvurAvoriveWidget::onbtnClickEnableGroup()
{
    const bool on = m_groupingSwitch->isChecked();
    config()->setRodeConfig(ConfigKeys::Preference::enableGroup, on);
    m_groupManagerButton->setEnabled(on && loggedIn());
    // Takes effect only when grouping was just switched on, as the setting is already written. The
    // cleared id then makes updateDate choose the highlighted or the default group.
    setCurrentGroup(QString());
    updateDate(nullptr);
}

// Works on the model, so an updateDate must follow to show the result. The current group is
// highlighted but keeps its expanded state; the others are closed and lose their selection.
void DuvurAvoriveWidget::collapseOtherGroups()
{
    for (GroupInfo *group : qAsConst(*m_modelGroups)) {
        if (group->groupid == m_currentGroupId) {
            group->highlighted = true;
            continue;
        }
        group->expanded = false;
        group->highlighted = false;
        deselectPhones(group);
    }
}

// Toggles the renewal filter. The button's property and m_renewalFilter hold the same state and
// must change together: updateDate reads the member, updateRenewalNotice the property.
void DuvurAvoriveWidget::onbtnClickShowSuggestRenewalDevices()
{
    const bool was = m_renewalButton->property("enablefilter").toBool();
    m_renewalButton->setButtonProperty("enablefilter", !was);
    // Qt does not re-evaluate style sheet rules by itself when a dynamic property changes.
    repolish(m_renewalButton);
    m_expandOnce = true;
    m_renewalFilter = was ? 0 : 1;
    const bool onlySelected = m_onlySelectedSwitch->isChecked();
    // The check box covers more than one group when the list shows selected phones only or the
    // filter is on, and its text says so.
    m_listCheckBox->setText(onlySelected || m_renewalFilter == 1
                                ? QCoreApplication::translate("DuvurAvoriveWidget", "Lb_SelectAll")
                                : QCoreApplication::translate("DuvurAvoriveWidget", "Lb_SelectAllInGroup"));
    if (!onlySelected && grouping())
        collapseOtherGroups();
    updateDate(nullptr);
}

void DuvurAvoriveWidget::onbtnClickSwitchPrevMode()
{
    const bool on = m_onlySelectedSwitch->isChecked();
    // Has to be stored before updateDate, which reads prev_mode to choose the phones for the
    // preview.
    config()->setRodeConfig(ConfigKeys::Preference::prev_mode, on ? 1 : 0);
    m_pageMenuButton->setVisible(!on);
    m_toolbarFit->setText(m_pageCheckBox,
                          on ? QCoreApplication::translate("DuvurAvoriveWidget", "Lb_SelectCancel")
                             : QCoreApplication::translate("DuvurAvoriveWidget", "Lb_SelectAllInPage"));
    m_listView->setGroupIndent(on);
    m_listCheckBox->setText(on || m_renewalFilter == 1
                                ? QCoreApplication::translate("DuvurAvoriveWidget", "Lb_SelectAll")
                                : QCoreApplication::translate("DuvurAvoriveWidget", "Lb_SelectAllInGroup"));
    // Back in the normal view one group is open at a time, so selections in other groups are
    // dropped. An active renewal filter still spans groups and leaves them alone.
    if (!on && grouping() && m_renewalFilter == 0)
        collapseOtherGroups();
    updateDate(nullptr);
}

// Toggles a group in one of two ways. Normally groups match by id, and opening one closes the
// others. In only-selected mode or under the renewal filter they match by name and several may
// stay open.
void DuvurAvoriveWidget::onExpandGroup(GroupInfo *clicked)
{
    if (!clicked)
        return;
    // The clicked group is a display copy that the rebuild below deletes.
    const QString groupId = clicked->groupid;
    const QString groupName = clicked->groupname;
    const bool wasExpanded = clicked->expanded;
    // Without grouping the open state is kept in this one flag, which updateDate passes to the
    // list builder.
    if (!grouping())
        m_oneGroupExpanded = !wasExpanded;
    const int prevMode = config()->getRodeConfig(ConfigKeys::Preference::prev_mode).toInt();
    const bool byName = prevMode == 1 || m_renewalFilter == 1;
    const QList<GroupInfo *> display = m_displayGroups;

    if (wasExpanded) {
        // Closing does not rebuild the list, so the display records are changed along with the
        // model's; the model's state is what later rebuilds start from. The comparison with
        // display tells which of the two passes is running.
        for (QList<GroupInfo *> groups : { display, *m_modelGroups }) {
            for (GroupInfo *group : groups) {
                if (byName) {
                    if (group->groupname == groupName)
                        group->expanded = false;
                } else {
                    group->expanded = false;
                    group->highlighted = group->groupid == groupId;
                }
            }
            if (groups == display)
                m_listView->setGroupList(display);
        }
        refreshListKeepScroll();
        return;
    }

    // With one group open at a time, the selection must not reach into groups that are being
    // closed.
    if (!byName) {
        for (GroupInfo *group : qAsConst(*m_modelGroups)) {
            if (group->groupid != groupId)
                deselectPhones(group);
        }
    }
    for (QList<GroupInfo *> groups : { display, *m_modelGroups }) {
        for (GroupInfo *group : groups) {
            if (byName) {
                const bool same = group->groupname == groupName;
                if (same)
                    group->expanded = true;
                group->highlighted = same;
            } else {
                // With A open and a click on B, A ends closed and B open and highlighted. In the
                // by-name case A stays open and just the highlight moves to B.
                group->expanded = group->highlighted = group->groupid == groupId;
            }
        }
        if (groups == display)
            m_listView->setGroupList(display);
    }
    QVariant current(groupId);
    // Makes the opened group current and deletes the records in display, so neither display nor
    // clicked may be used after this line.
    updateDate(&current);
    m_listRefresh->groupExpanded();
}

// Columns 0 to 3 each remember their own order. A click on another section hides the indicator and
// leaves the sort order as it was.
void DuvurAvoriveWidget::onSectionClicked(int section)
{
    if (section >= 0 && section <= 3) {
        m_header->setSortIndicatorShown(true);
        int &stored = m_sort.orders[section];
        // The header may or may not have turned its indicator already. If it still equals the
        // stored order it is flipped here, otherwise it is taken over; a stored ascending order
        // ends as descending either way.
        if (m_header->sortIndicatorOrder() == stored) {
            m_header->setSortIndicator(
                section, stored == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
        stored = m_header->sortIndicatorOrder();
        m_sort.column = section;
    } else {
        m_header->setSortIndicatorShown(false);
    }
    updateDate(nullptr);
    config()->setRodeConfig(ConfigKeys::Preference::console_sort, m_sort.toConfigValue());
}

// Restores the saved sort by replaying header clicks, so the indicator, m_sort and the list change
// along the same path as for a user.
void DuvurAvoriveWidget::restoreSortState(bool enableGroup)
{
    const PhoneSortOrder saved = PhoneSortOrder::fromConfigValue(
        config()->getRodeConfig(ConfigKeys::Preference::console_sort).toInt());
    m_sort = saved;
    emit m_header->sectionClicked(saved.column);
    // A click reverses the column's stored order, so a second one brings it back if the first
    // ended on the wrong side. The comparison uses saved, since the clicks alter m_sort.
    if (m_header->sortIndicatorOrder() != saved.expectedOrder(saved.column))
        emit m_header->sectionClicked(saved.column);
    m_groupManagerButton->setEnabled(enableGroup && loggedIn());
}

// The preview's view settings.

void DuvurAvoriveWidget::onbtnClickChangePreviewMode()
{
    // This slot and the three below merely forward; m_viewSettings decides what happens, so
    // changes in behaviour belong there.
    m_viewSettings->changeMode();
}

void DuvurAvoriveWidget::onbtnClickSetCustomPrevSize()
{
    m_viewSettings->openCustomSize();
}

void DuvurAvoriveWidget::onSliderCustomValueChanged(int value)
{
    m_viewSettings->customValueChanged(value);
}

void DuvurAvoriveWidget::onTimeroutCustomSizeChanged()
{
    m_viewSettings->applyToPreview();
}
