// Which phones are selected: check-box clicks in the list (Shift for a
// range), select all, select the grid page, reverse; the state of the two
// select-all boxes and, in sync mode, the follower set that follows it.
#include "phone_page/DuvurAvoriveWidget.h"

#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_page/PhoneListRules.h"
#include "phone_page/PhoneTableView.h"
#include "platform/KeyboardState.h"
#include "platform/ScanCodes.h"
#include "preview/PreviewWidget.h"
#include "shell/ConsoleGlobals.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/SynchronizerManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>

namespace {

// Read from the configuration at each call, so a changed setting counts from the next call on. A
// value that is not a number becomes 0.
int prevMode()
{
    return RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::prev_mode).toInt();
}

Qt::CheckState boxState(PhoneSelection::CheckState state)
{
    switch (state) {
    case PhoneSelection::CheckState::Fully:
        return Qt::Checked;
    case PhoneSelection::CheckState::Partly:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

// Drops null entries and phones without a uuid, since the uuid is what the follower set is keyed
// by.
QList<ItemInfo *> withUuid(const QList<ItemInfo *> &phones)
{
    QList<ItemInfo *> kept;
    for (ItemInfo *phone : phones) {
        if (phone && !phone->guestuuid.isEmpty())
            kept.append(phone);
    }
    return kept;
}
} // namespace

// The phones that select all, reverse and the list's check box work on. Mode 1 takes them from the
// displayed groups, other modes from the preview.
QList<ItemInfo *> DuvurAvoriveWidget::selectionCandidates() const
{
    if (prevMode() == 1)
        return PhoneSelection::allPhones(m_displayGroups);
    return withUuid(m_preview->deviceList());
}

bool DuvurAvoriveWidget::shiftHeld() const
{
    // The desktop's state now, not the one the click event carried.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier)
        || KeyboardState::instance()->isVirtualKeyDown(VkShift);
}

int DuvurAvoriveWidget::syncLimit() const
{
    return gMaxSyncNum;
}

void DuvurAvoriveWidget::showSyncLimitReached()
{
    RodeMsgBox box(tr("Tips_SelectCountReachLimitForSync").arg(syncLimit()),
                   RodeMsgBox::Information, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
}

void DuvurAvoriveWidget::onSelectItem(ItemInfo *itemInfo, const QModelIndex &)
{
    if (!itemInfo)
        return;
    // The click is applied first and the limit checked afterwards. The same anchor serves group
    // clicks in onSelectAllGroup().
    PhoneSelection::clickPhone(m_displayGroups, m_selectAnchor, itemInfo, shiftHeld());
    // Reaching the limit is allowed: with a limit of 10, the tenth phone clicked stays selected
    // and the eleventh is put back.
    if (m_syncModeOn && selectedPhones().size() > syncLimit()) {
        // Only the clicked phone goes back; the rest of a range stays.
        itemInfo->setSelected(false, true);
        // Both updates come before the message box, whose exec() holds this method until the user
        // closes it.
        updateDate(nullptr);
        MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
        showSyncLimitReached();
        return;
    }
    updateDate(nullptr);
}

void DuvurAvoriveWidget::onSelectAllGroup(GroupInfo *groupInfo)
{
    if (!groupInfo || !PhoneSelection::clickGroup(m_displayGroups, m_selectAnchor, groupInfo, shiftHeld()))
        return;
    updateDate(nullptr);
}

// Common end of the select-all and reverse commands. With the only-selected switch on,
// updateDate() takes over; otherwise the boxes and the preview's item states are refreshed here.
void DuvurAvoriveWidget::afterSelectionCommand()
{
    refreshListKeepScroll();
    if (m_onlySelectedSwitch->isChecked()) {
        updateDate(nullptr);
        return;
    }
    refreshSelectState();
    m_preview->refreshItemStates();
}

void DuvurAvoriveWidget::onchkClickSelectAll()
{
    PhoneSelection::toggleAll(selectionCandidates(), PhoneListRules::syncLeaders());
    afterSelectionCommand();
}

void DuvurAvoriveWidget::reverseSelection()
{
    const QList<ItemInfo *> candidates = selectionCandidates();
    if (candidates.isEmpty())
        return;
    PhoneSelection::reverse(candidates, PhoneListRules::syncLeaders());
    afterSelectionCommand();
}

void DuvurAvoriveWidget::onchkClickSelectAllInPage()
{
    if (m_onlySelectedSwitch->isChecked()) {
        // With the only-selected switch on, this box clears the selection as a whole, including
        // phones outside the current page.
        for (ItemInfo *phone : selectedPhones())
            phone->setSelected(false, true);
    } else {
        PhoneSelection::toggleAll(m_preview->currentPageItems(), PhoneListRules::syncLeaders());
    }
    afterSelectionCommand();
}

void DuvurAvoriveWidget::reverseSelectionInPage()
{
    const QList<ItemInfo *> page = m_preview->currentPageItems();
    if (page.isEmpty())
        return;
    PhoneSelection::reverse(page, PhoneListRules::syncLeaders());
    afterSelectionCommand();
}

// In sync mode this also brings the follower set in line with the selection, so it has to run
// after a selection change and not before it.
void DuvurAvoriveWidget::refreshSelectState()
{
    const QList<ItemInfo *> source = selectionCandidates();
    if (m_syncModeOn) {
        SynchronizerManager *sync = SynchronizerManager::getInstance();
        for (ItemInfo *phone : source) {
            // Blocked phones are neither added nor removed; their follower state stays as it is.
            if (PhoneListRules::isBlocked(phone))
                continue;
            if (phone->isSelected())
                sync->addFollower(phone->guestuuid);
            else
                sync->removeFollower(phone->guestuuid);
        }
    }
    // The two boxes can differ: with 12 candidates and only the 4 on the current page selected,
    // the page box is checked and the list box partly checked.
    m_listCheckBox->setCheckState(boxState(PhoneSelection::checkState(source)));
    m_pageCheckBox->setCheckState(boxState(PhoneSelection::checkState(m_preview->currentPageItems())));
}

void DuvurAvoriveWidget::phoneRunned(const QString &strUuid)
{
    if (!m_syncModeOn)
        return;
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    // Leaders are kept out of the follower set, and the same list later decides whether the
    // started phone itself may be touched.
    const QStringList leaders = sync->leaderUuids();
    for (const ItemInfo *phone : selectedPhones()) {
        if (!leaders.contains(phone->guestuuid))
            sync->addFollower(phone->guestuuid);
    }
    ItemInfo *phone = PhoneManager::getInstance()->findItem(strUuid);
    if (!phone || leaders.contains(strUuid) || !phone->isSelected())
        return;
    // Marks the phone before it is deselected. phoneFinished() looks for this mark to know that it
    // has to select the phone again.
    sync->addRunningPhone(strUuid);
    phone->setSelected(false, true);
    refreshListKeepScroll();
    update();
}

void DuvurAvoriveWidget::updateDateFromPreview(QVariant *)
{
    m_listView->setGroupList(m_displayGroups);
    refreshSelectState();
}
