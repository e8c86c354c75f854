// The page's groups and phone names, and the lending of selected phones to a
// child account. Changes go to the local model first, then to the service;
// the reload that follows a group request lets the service's state win.
#include "phone_page/DuvurAvoriveWidget.h"

#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountInfo.h"
#include "child_accounts/ChildAccountManager.h"
#include "child_accounts/ChildAssignment.h"
#include "config/DevodGlobals.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/GroupMove.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/RemoteListRefresh.h"
#include "phone_model/UserManager.h"
#include "phone_page/GetNameDialog.h"
#include "phone_page/PhoneTableView.h"
#include "shell/ServiceResultCodes.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"
#include "widgets/RodeMsgBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
// The match is exact and case-sensitive, and it runs on the stored groupname, not on the label
// that the group menu shows for the default group.
bool hasGroupNamed(const QList<GroupInfo *> &groups, const QString &name)
{
    for (const GroupInfo *group : groups) {
        if (group->groupname == name)
            return true;
    }
    return false;
}

// A modal box with the page as parent; true when its OK button closed it.
bool confirmed(QWidget *page, const QString &text, int msgType)
{
    RodeMsgBox box(text, msgType, page);
    QPushButton *ok = box.addButton(QCoreApplication::translate("DuvurAvoriveWidget", "Btn_OK"), true);
    box.addButton(QCoreApplication::translate("DuvurAvoriveWidget", "Btn_Cancel"));
    box.exec();
    // The button must be compared while the box still exists, since both pointers belong to it.
    // Cancel, or an end without a click on OK, counts as no.
    return box.clickedButton() == ok;
}

// Blocks in a nested event loop until the box is closed. Model reloads can run meanwhile, so
// callers must not carry GroupInfo or ItemInfo pointers across this call or across confirmed().
void inform(QWidget *page, const QString &text, int msgType, bool primary)
{
    RodeMsgBox box(text, msgType, page);
    box.addButton(QCoreApplication::translate("DuvurAvoriveWidget", "Btn_OK"), primary);
    box.exec();
}
} // namespace

// Builds the menu anew for each click, so its group entries and enabled states match the model and
// the selection of that moment. The chosen action's slot runs inside exec(), before the menu is
// deleted, which is why onactionClickBatchChangeGroup can still read its sender.
void DuvurAvoriveWidget::onbtnClickGroupManager()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("singleicon_selection_menu"));

    QIcon changeIcon;
    changeIcon.addFile(adjusteResourcePath(QStringLiteral(":/menu_changegroup.png")), QSize(), QIcon::Normal);
    changeIcon.addFile(adjusteResourcePath(QStringLiteral(":/menu_changegroup_disabled.png")), QSize(),
                       QIcon::Disabled);
    QMenu *changeMenu = menu->addMenu(changeIcon,
                                      QCoreApplication::translate("DuvurAvoriveWidget", "Btn_ChangeGroup"));
    for (const GroupInfo *group : qAsConst(*m_modelGroups)) {
        const QString name = group->isdefault ? PhoneManager::defaultGroupName() : group->groupname;
        // An ampersand in a group name would otherwise be taken as a shortcut mark. The unescaped
        // name therefore travels in a property rather than in the action's text.
        QAction *action = changeMenu->addAction(escapeMnemonics(name));
        action->setProperty("groupName", name);
        action->setProperty("groupID", group->groupid);
        connect(action, &QAction::triggered, this, &DuvurAvoriveWidget::onactionClickBatchChangeGroup);
    }
    // With no phone selected there is nothing to move, and the submenu shows its disabled icon.
    changeMenu->setEnabled(!selectedPhones().isEmpty());

    QAction *addAction
        = menu->addAction(QIcon(adjusteResourcePath(QStringLiteral(":/menu_creategroup.png"))),
                          QCoreApplication::translate("DuvurAvoriveWidget", "Btn_AddGroup"));
    connect(addAction, &QAction::triggered, this, &DuvurAvoriveWidget::onactionClickAddGroup);
    addAction->setEnabled(!UserManager::getInstance()->username.isEmpty());

    // Opens the menu at the button's lower edge with a small overlap: a height of 30 and a gScale
    // of 1.5 give y = 30 - 6 = 24.
    menu->exec(m_groupManagerButton->mapToGlobal(
        QPoint(0, m_groupManagerButton->height() - int(4 * gScale))));
    disconnect(addAction, nullptr, this, nullptr);
    // The page is the menu's parent, so without this delete one more menu would pile up per click
    // until the page goes. The submenu and the actions go with it.
    delete menu;
}

// Unlike rename and delete, this leaves the local model alone: the new group's id comes from the
// service, so the group can be added only after a good reply, in onAddGroupFinished.
void DuvurAvoriveWidget::onactionClickAddGroup()
{
    const QString proposal = QCoreApplication::translate("DuvurAvoriveWidget", "Lb_NewGroup");
    QString name = proposal;
    // Finds the first free proposal. If the translated text is "New" and both "New" and "New1" are
    // taken, the loop tries "New1", then stops at "New2".
    for (int i = 1; hasGroupNamed(*m_modelGroups, name); ++i)
        name = proposal + QString::number(i);

    GetNameDialog *dialog = m_namePrompts.groupNameDialog();
    dialog->setName(name);
    if (dialog->exec() != QDialog::Accepted)
        return;
    name = dialog->name();
    // Checked again because the user may have typed a name in use, and the model may have changed
    // while the dialog was open.
    if (hasGroupNamed(*m_modelGroups, name)) {
        inform(this, QCoreApplication::translate("DuvurAvoriveWidget", "Tips_TheGroupNameIsAlreadyExist"),
               RodeMsgBox::Information, true);
        return;
    }
    // The reply can arrive after the page is destroyed; the QPointer is then null and the result
    // is dropped.
    QPointer<DuvurAvoriveWidget> page(this);
    ModifyGuestService::getInstance()->addRequest(
        QStringLiteral("addgroupname"), QString(), QStringLiteral("groupname"), name,
        [page, name](const QByteArray &body) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return;
            const QJsonObject reply = document.object();
            // A reply without a numeric rc counts as success. On a parse error or a non-zero rc no
            // signal goes out, so no group appears.
            if (reply.value(QLatin1String("rc")).toInt(0) != 0)
                return;
            // JSON numbers arrive as double. Going through qint64 keeps the id as plain digits:
            // 12345678 stays "12345678", where QString::number on the double would give
            // "1.23457e+07".
            const qint64 groupId
                = qint64(reply.value(QLatin1String("data")).toObject().value(QLatin1String("groupid")).toDouble(0));
            // Delivered to the page's thread by the automatic connection.
            if (page)
                emit page->sig_addGroupFinished(name, QString::number(groupId));
        });
}

// Adds the confirmed group to the model without phones, then asks for a reload of the remote list.
void DuvurAvoriveWidget::onAddGroupFinished(const QString &strGroupName, const QString &strGroupId)
{
    auto *group = new GroupInfo;
    group->groupid = strGroupId;
    group->groupname = strGroupName;
    m_modelGroups->append(group);
    updateDate(nullptr);
    // Has to follow updateDate, because the view's list holds the new group only after that
    // rebuild.
    m_listView->scrollToItem(QString(), strGroupName);
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
}

void DuvurAvoriveWidget::onGroupRename(const QString &groupId, const QString &oldName, const QString &newName)
{
    // Without this test an unchanged name would be found on the group itself and reported as a
    // duplicate.
    if (newName == oldName)
        return;
    if (hasGroupNamed(*m_modelGroups, newName)) {
        // The list's editor is still closing; the box waits for the event loop.
        QTimer::singleShot(0, this, [this] {
            inform(this, QCoreApplication::translate("DuvurAvoriveWidget", "Tips_GroupAlreadyExists"),
                   RodeMsgBox::Information, false);
        });
        return;
    }
    if (GroupInfo *group = PhoneManager::getInstance()->findGroup(groupId)) {
        group->groupname = newName;
        // Keys and values are parallel lists and must keep the same order. Nothing is sent when
        // the model has no group with this id.
        ModifyGuestService::getInstance()->addRequest(
            QStringLiteral("grouprename"), QString(), QStringList { "groupid", "groupname" },
            QStringList { groupId, newName }, RemoteListRefresh::afterReply);
    }
    // This method does not call updateDate, so the display list keeps its own records and the new
    // name has to be written there too. The search runs from the end and stops at the first match.
    for (auto it = m_displayGroups.rbegin(); it != m_displayGroups.rend(); ++it) {
        if ((*it)->groupid == groupId) {
            (*it)->groupname = newName;
            break;
        }
    }
    refreshListKeepScroll();
}

// Deletes a group but keeps its phones: they move to the default group first, then the service is
// told, then the record leaves the model. The default group itself is refused.
void DuvurAvoriveWidget::onDeleteGroup(GroupInfo *groupInfo)
{
    if (!groupInfo)
        return;
    // The record may be a display copy that a rebuild during the boxes deletes.
    const QString groupId = groupInfo->groupid;
    const bool isDefault = groupInfo->isdefault;
    emit m_listView->sigResetAllPressStatus();
    emit m_listView->sigResetAllHoverStatus();
    if (isDefault) {
        inform(this, QCoreApplication::translate("DuvurAvoriveWidget", "Tips_CannotDeleteMainGroup"),
               RodeMsgBox::Warning, true);
        return;
    }
    if (!confirmed(this, QCoreApplication::translate("DuvurAvoriveWidget", "Tips_ConfirmToDeleteTheGroup"),
                   RodeMsgBox::Information))
        return;

    PhoneManager *model = PhoneManager::getInstance();
    GroupInfo *target = nullptr;
    // Looked up after the box has closed, since the model may have been reloaded meanwhile.
    // Without a default group there is no place for the phones, and nothing is deleted.
    for (GroupInfo *group : qAsConst(*m_modelGroups)) {
        if (group->isdefault)
            target = group;
    }
    if (!target)
        return;
    GroupInfo *deleted = model->findGroup(groupId);
    // Deleting the group that takes the phones would lose them.
    if (deleted && deleted != target) {
        // Looping over a copy keeps the iteration independent of what movePhoneToGroup does to the
        // group's own list.
        const QList<ItemInfo *> phones = deleted->phones;
        for (const ItemInfo *phone : phones)
            model->movePhoneToGroup(phone->guestuuid, target->groupid);
        ModifyGuestService::getInstance()->addRequest(QStringLiteral("deletegroupname"), QString(),
                                                      QStringLiteral("groupid"), groupId, RemoteListRefresh::afterReply);
        // Must happen before updateDate, which builds the display list from m_modelGroups.
        m_modelGroups->removeOne(deleted);
        // The grid follows the phones to the group that took them.
        if (m_currentGroupId == groupId) {
            setCurrentGroup(target->groupid);
            target->highlighted = true;
        }
        // An open group hands its open state on to the default group, so the moved phones stay in
        // view.
        if (deleted->expanded)
            emit m_listView->sigExpandGroup(target);
        // Deferred deletion keeps the record readable until control returns to the event loop, so
        // the rebuild below still runs with it alive.
        deleted->deleteLater();
    }
    updateDate(nullptr);
}

// One slot serves the entries of the change-group submenu; the target comes from the properties
// set in onbtnClickGroupManager. A call that did not come from an action does nothing.
void DuvurAvoriveWidget::onactionClickBatchChangeGroup()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    if (!action)
        return;
    const QString groupName = action->property("groupName").toString();
    const QString groupId = action->property("groupID").toString();
    if (!confirmed(this,
                   QCoreApplication::translate("DuvurAvoriveWidget", "Tips_AreYouSureToMoveToGroup").arg(groupName),
                   RodeMsgBox::Information))
        return;
    QStringList uuids;
    // The selection is read after the confirmation, so it is the one in force when the move
    // starts. Uuids are passed on instead of record pointers.
    for (const ItemInfo *item : selectedPhones())
        uuids.append(item->guestuuid);
    movePhonesToGroup(uuids, groupId);
    updateDate(nullptr);
}

// The old name is not needed, as the phone is found by uuid. The final updateDate runs even when
// no phone matched, so the list falls back to the model's name.
void DuvurAvoriveWidget::onItemRename(const QString &uuid, const QString &, const QString &newName)
{
    ItemInfo *renamed = nullptr;
    for (const GroupInfo *group : qAsConst(*m_modelGroups)) {
        for (ItemInfo *item : group->phones) {
            if (item->guestuuid == uuid) {
                renamed = item;
                break;
            }
        }
        // The inner break leaves only the phone loop; this one ends the walk over the groups.
        if (renamed)
            break;
    }
    if (renamed) {
        renamed->nametag = newName;
        // No reply handler is given, so unlike a group rename this triggers no reload, and the
        // local name stands until the next one.
        ModifyGuestService::getInstance()->addRequest(QStringLiteral("modifynametag"), uuid,
                                                      QStringLiteral("nametag"), newName, nullptr);
    }
    updateDate(nullptr);
}

// Renames a phone through a dialog. Names are not checked for duplicates here, in contrast to
// group names.
void DuvurAvoriveWidget::onChangeNameTag(const QString &strUuid)
{
    const ItemInfo *item = PhoneManager::getInstance()->findItem(strUuid);
    if (!item)
        return;
    GetNameDialog *dialog = m_namePrompts.nameTagDialog();
    dialog->setName(item->nametag);
    if (dialog->exec() != QDialog::Accepted)
        return;
    // A reload while the dialog was open may have replaced the record.
    ItemInfo *current = PhoneManager::getInstance()->findItem(strUuid);
    if (!current)
        return;
    current->nametag = dialog->name();
    ModifyGuestService::getInstance()->addRequest(QStringLiteral("modifynametag"), strUuid,
                                                  QStringLiteral("nametag"), current->nametag, nullptr);
    updateDate(nullptr);
}

// Posts the account's present phones together with the selected ones, not just the additions.
void DuvurAvoriveWidget::assignSelectedToChildAccount(const ChildAccountInfo &account)
{
    QStringList phones = account.list;
    for (const ItemInfo *item : selectedPhones())
        phones.append(item->guestuuid);
    // A selected phone may already belong to the account: A, B plus the selection B, C gives A, B,
    // C. An empty result skips the question but is still posted.
    phones.removeDuplicates();
    if (!phones.isEmpty()
        && !confirmed(this,
                      QCoreApplication::translate("DuvurAvoriveWidget", "Tips_AreYouSureToAssignPhoneToTheChild")
                          .arg(account.ramname),
                      RodeMsgBox::Information))
        return;

    ChildAssignment::post(m_childAccountNetwork, account.username, phones);
}

void DuvurAvoriveWidget::onRequestModifyChildAccountDevicesFinished(QNetworkReply *reply)
{
    int rc = 0;
    if (!ChildAssignment::readReply(reply, &rc))
        return;
    if (rc != 0)
        inform(this, errorCodeText(rc), RodeMsgBox::Information, false);
    // The list is requested after an error code too, so the page shows what the service really
    // holds. An unreadable reply has already returned above.
    ChildAccountManager::getInstance()->requestAccountList();
}
