// The tile's menu: who the phone is, its device actions, the shop's pages,
// the group move, the child accounts that may use it and its ADB switch; and
// the tile's payment buttons.
#include "preview/PreviewItem.h"

#include "adb/AdbManager.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountInfo.h"
#include "child_accounts/ChildAccountManager.h"
#include "child_accounts/ChildAssignment.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "lending/AuthorizationDialog.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/GroupMove.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/TileMenuRules.h"
#include "redeem/RedeemReply.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/ServiceResultCodes.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/SynchronizerManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidgetAction>

namespace {
// Texts of this file belong to the tile.
QString tileText(const char *key)
{
    return QCoreApplication::translate("PreviewItem", key);
}

// Cuts toward zero instead of rounding: at a gScale of 1.25 a height of 14 becomes 17.5 and then
// 17.
int scaledPx(double px)
{
    return int(px * gScale);
}

QIcon menuIcon(const char *path)
{
    return QIcon(adjusteResourcePath(QLatin1String(path)));
}

QLabel *rowLabel()
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("previewitem_menulabel"));
    label->setFixedHeight(scaledPx(36));
    // Names are the user's: shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *rowButton(const char *name, int width, int height)
{
    auto *button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(scaledPx(width), scaledPx(height));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A menu row: the label, a stretch, the button (if any) and a small margin.
QWidgetAction *menuRow(QObject *owner, QLabel *label, QPushButton *button)
{
    // The row starts without a parent. Its layout takes the label and the button in as children,
    // and setDefaultWidget hands the row to the action, which goes with its owner. Deleting a menu
    // that merely shows the action therefore leaves the row alive.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addSpacerItem(new QSpacerItem(scaledPx(10), 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (button)
        layout->addWidget(button);
    layout->addSpacing(scaledPx(5));
    auto *action = new QWidgetAction(owner);
    action->setDefaultWidget(row);
    return action;
}

// The first argument is a number: 2 from the upgrade action, 1 from renewal and 0 from the first
// payment button. The calls with 1 and 2 add a list holding the phone's uuid. The service gets the
// address of a local variant, which is gone once this function returns.
void jumpToPayment(const QVariantList &arguments)
{
    QVariant argument(arguments);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
}
} // namespace

// Makes the rows, actions and submenus once; showMenu puts them into a new QMenu at each opening.
// They belong to the tile, not to that menu, so deleting the menu leaves them ready for the next
// opening.
void PreviewItem::initMenu()
{
    m_distributeMenu = new NotAutoHideMenu(this);
    m_distributeMenu->setTitle(tileText("Action_Distribute"));
    m_distributeMenu->setObjectName(QStringLiteral("singleicon_selection_menu"));
    m_distributeMenu->setIcon(menuIcon(":/subAccount.png"));
    // Has no parent widget, so the smart pointer is its sole owner.
    m_groupMenu = std::make_unique<QMenu>(tileText("Action_ChangeGroup"));
    m_groupMenu->setObjectName(QStringLiteral("singleicon_selection_menu"));
    m_groupMenu->setIcon(menuIcon(":/menu_changegroup.png"));

    m_idLabel = rowLabel();
    m_copyButton = rowButton("previewitem_copyuuid", 12, 12);
    m_idRow = menuRow(this, m_idLabel, m_copyButton);
    m_nameLabel = rowLabel();
    m_renameButton = rowButton("previewitem_modifynametag", 12, 12);
    m_nameRow = menuRow(this, m_nameLabel, m_renameButton);
    m_moduleLabel = rowLabel();
    m_moduleRow = menuRow(this, m_moduleLabel, nullptr);
    m_adbLabel = rowLabel();
    m_adbLabel->setText(tileText("Lb_AdbConnect"));
    m_adbSwitch = rowButton("Rode_Switch", 30, 14);
    m_adbSwitch->setCheckable(true);
    m_adbRow = menuRow(this, m_adbLabel, m_adbSwitch);

    m_actRestart = new QAction(menuIcon(":/menu_restart.png"), tileText("Action_Restart"), this);
    m_actRestore = new QAction(menuIcon(":/menu_restore.png"), tileText("Action_Restore"), this);
    m_actChangeMotherBoard = new QAction(menuIcon(":/menu_newphone.png"), tileText("Action_ChangeMotherBoard"), this);
    m_actUpgrade = new QAction(tileText("Action_Upgrade"), this);
    m_actRenewal = new QAction(tileText("Action_Renewal"), this);
    m_actDestory = new QAction(menuIcon(":/menu_destory.png"), tileText("Action_Destory"), this);
    m_actAddGroup = new QAction(menuIcon(":/menu_creategroup.png"), tileText("Action_AddGroup"), this);

    // The manager is one object for all tiles, so reports about other phones arrive here too;
    // onAdbPortUpdated drops them by uuid.
    connect(AdbManager::getInstance(), &AdbManager::sig_updatePort, this, &PreviewItem::onAdbPortUpdated);
    connect(m_copyButton, &QPushButton::clicked, this, &PreviewItem::onbtnClickCopyUuid);
    connect(m_renameButton, &QPushButton::clicked, this, [this] {
        setButtonNoHover(m_renameButton);
        emit sigChangeNameTag(strUuid);
    });
    // The toggled signal also fires when code changes the switch, which is why onAdbPortUpdated
    // blocks signals before it sets the state. Without that, a mere report would come back as a
    // request.
    connect(m_adbSwitch, &QPushButton::toggled, this, &PreviewItem::onbtnClickSwitchAdbConnect);
    connect(m_actRestart, &QAction::triggered, this, &PreviewItem::onactClickRestart);
    connect(m_actRestore, &QAction::triggered, this, &PreviewItem::onactClickRestore);
    connect(m_actChangeMotherBoard, &QAction::triggered, this, &PreviewItem::onactClickChangeMotherboard);
    connect(m_actDestory, &QAction::triggered, this, &PreviewItem::onactClickDestory);
    connect(m_actUpgrade, &QAction::triggered, this, &PreviewItem::onactClickUpgrade);
    connect(m_actRenewal, &QAction::triggered, this, &PreviewItem::onactClickRenewal);
    connect(m_actAddGroup, &QAction::triggered, this, &PreviewItem::sigClickAddGroup);

    m_network = new QNetworkAccessManager(this);
    // One handler takes the replies of every request sent through this manager. Which phone a
    // reply concerns is read from the property that assignToChildAccount puts on it.
    connect(m_network, &QNetworkAccessManager::finished, this, &PreviewItem::onRequestModifyChildAccountDevicesFinished);
}

// Writes the three text rows and asks for the phone's ADB port. The ADB row is not touched here:
// its label and switch change when sig_updatePort reaches onAdbPortUpdated. Without a phone the
// rows keep their last text.
void PreviewItem::fillMenuRows()
{
    if (!phone)
        return;
    m_idLabel->setText(tileText("Lb_DeviceID") + strUuid);
    m_nameLabel->setText(tileText("Lb_DeviceName") + phone->nametag);
    m_moduleLabel->setText(tileText("Lb_ModuleTag") + phone->module_tag);
    emit AdbManager::getInstance()->sig_refreshAdbPort(strUuid);
}

void PreviewItem::onbtnClickMenu()
{
    // The sum is cut to a whole pixel: a button at y 100 with height 20 and a gScale of 1.5 puts
    // the menu at 121.
    const QPoint corner = m_moreButton->mapToGlobal(QPoint(0, 0));
    // One scaled pixel below the button.
    showMenu(QPoint(corner.x(), int(corner.y() + m_moreButton->height() + gScale)));
}

void PreviewItem::checkShowMenu(QVariant *)
{
    // Bus slots run on the poster's thread; the menu belongs to the GUI's.
    QMetaObject::invokeMethod(this, [this] {
        // The pointer is read when the queued call runs, not when the message was posted, so a
        // pointer that has left the tile by then opens nothing.
        if (!strUuid.isEmpty() && rect().contains(mapFromGlobal(QCursor::pos())))
            showMenu(QCursor::pos());
    });
}

void PreviewItem::showMenu(const QPoint &position)
{
    // The exec call below runs its own event loop, so a second request can arrive while a menu is
    // up. It must be turned away here, before the submenus that the open menu is showing are
    // cleared.
    if (!phone || m_openMenu)
        return;
    // The submenus are reused, so the entries of the last opening go first. Clearing deletes the
    // actions a submenu owns; m_actAddGroup belongs to the tile and survives to be added again.
    m_distributeMenu->clear();
    m_groupMenu->clear();

    TileMenuRules::State state;
    const UserManager *user = UserManager::getInstance();
    state.childAccount = user->isram;
    state.ramCtrl = user->ramCtrl;
    state.groupsEnabled = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::enableGroup).toBool();
    // Tests a single bit: a feature value of 0x41 has it, 0x3f does not.
    state.adbFeature = (phone->feature & 0x40) != 0;
    state.upgradable = !PhoneManager::getInstance()->getPackageInfo(phone->module).allow_upgrade.isEmpty();
    state.expired = expired;
    state.maintaining = maintaining;
    state.optimizing = optimizing;
    state.cloning = cloning;
    state.noClick = noClick;
    state.waitState = phone->waitState;
    // Sync mode alone does not count as busy; at least one leader must exist as well.
    state.syncBusy = syncMode && !SynchronizerManager::getInstance()->leaderUuids().isEmpty();
    const TileMenuRules::Entries shown = TileMenuRules::entries(state);

    // Has no parent on purpose: if the tile is destroyed during exec, the menu is not destroyed
    // with it, and the local pointer can still be deleted afterwards.
    auto *menu = new QMenu;
    m_openMenu = menu;
    menu->setMinimumWidth(scaledPx(150));
    menu->addAction(m_idRow);
    menu->addAction(m_nameRow);
    menu->addAction(m_moduleRow);
    menu->addSeparator()->setVisible(shown.deviceSeparator);
    menu->addAction(m_actRestart);
    menu->addAction(m_actRestore);
    menu->addAction(m_actChangeMotherBoard);
    menu->addSeparator();
    menu->addAction(m_actUpgrade);
    menu->addAction(m_actRenewal);
    menu->addSeparator();
    if (shown.groupMenu)
        menu->addMenu(m_groupMenu.get());
    if (shown.distributeMenu) {
        menu->addMenu(m_distributeMenu);
        menu->addAction(m_actDestory);
    }
    // The ADB row has two conditions: the feature bit decides whether it is added at all, and
    // shown.adbRow whether it is visible once added.
    if (state.adbFeature) {
        menu->addSeparator();
        menu->addAction(m_adbRow);
    }
    // These actions keep their visibility from one opening to the next, so each value is set
    // again, true or false, and not just when something must be hidden.
    m_actRestart->setVisible(shown.restartAndRestore);
    m_actRestore->setVisible(shown.restartAndRestore);
    m_actChangeMotherBoard->setVisible(shown.changeMotherboard);
    m_actUpgrade->setVisible(shown.upgrade);
    m_actDestory->setVisible(shown.destroy);
    m_adbRow->setVisible(shown.adbRow);
    fillDistributeMenu();
    fillGroupMenu();

    QPointer<PreviewItem> self(this);
    menu->exec(position);
    delete menu;
    // The grid may have dropped the tile while the menu was open.
    if (!self)
        return;
    // An open popup takes the mouse, so the tile may not have noticed the pointer leaving. Posting
    // a Leave runs leaveEvent once control is back in the event loop.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        QCoreApplication::postEvent(this, new QEvent(QEvent::Leave));
}

void PreviewItem::fillDistributeMenu()
{
    const QList<ChildAccountInfo> accounts = ChildAccountManager::getInstance()->accountList();
    for (const ChildAccountInfo &account : accounts) {
        // An ampersand in menu text marks a shortcut letter, so one in the user's alias has to be
        // escaped to be seen.
        QAction *entry = m_distributeMenu->addAction(escapeMnemonics(account.alias));
        entry->setCheckable(true);
        // Must come before the connect: ticking an account that already has the phone would
        // otherwise fire toggled and send a request just by opening the menu.
        entry->setChecked(account.list.contains(strUuid));
        // The record as it is now: toggles in this opening build on it.
        connect(entry, &QAction::toggled, this, [this, account](bool checked) { assignToChildAccount(account, checked); });
    }
    // A disabled line stands in for the accounts, so the submenu is not empty.
    if (accounts.isEmpty())
        m_distributeMenu->addAction(tileText("Lb_NoChildAccount"))->setEnabled(false);
}

void PreviewItem::fillGroupMenu()
{
    PhoneManager *model = PhoneManager::getInstance();
    const QString current = model->groupNameOf(strUuid);
    const QList<GroupInfo *> groups = model->groupList();
    for (const GroupInfo *group : groups) {
        // The default group is shown under defaultGroupName() but keeps its own stored groupname.
        // The tick and the check in moveToGroup compare stored names, so the shown name must not
        // be used for them.
        const QString name = group->isdefault ? PhoneManager::defaultGroupName() : group->groupname;
        QAction *entry = m_groupMenu->addAction(escapeMnemonics(name));
        entry->setCheckable(true);
        entry->setProperty("groupName", name);
        entry->setProperty("groupID", group->groupid);
        entry->setChecked(current == group->groupname);
        // The handler holds copies of the names and the id, not the group pointer, so a click does
        // not depend on that GroupInfo still existing.
        const QString groupname = group->groupname;
        connect(entry, &QAction::triggered, this, [this, entry, groupname] {
            moveToGroup(entry->property("groupName").toString(), entry->property("groupID").toString(), groupname);
        });
    }
    if (!groups.isEmpty())
        m_groupMenu->addSeparator();
    m_groupMenu->addAction(m_actAddGroup);
}

// The last argument is the stored name of the group that was clicked, not of the one the phone is
// in. If the two match there is nothing to move and no question is asked. The first argument only
// words the question; the move itself goes by the id.
void PreviewItem::moveToGroup(const QString &groupName, const QString &groupId, const QString &currentName)
{
    if (PhoneManager::getInstance()->groupNameOf(strUuid) == currentName)
        return;
    const QString uuid = strUuid;
    QPointer<PreviewItem> self(this);
    // The box lives on the stack and so must not be a child of the tile: a tile dropped during
    // exec would delete it.
    RodeMsgBox box(tileText("Tips_AreYouSureToMoveToGroup").arg(groupName), 0, gMainWindow ? gMainWindow->widget() : nullptr);
    QPushButton *ok = box.addButton(tileText("Btn_OK"), true);
    box.addButton(tileText("Btn_Cancel"));
    box.exec();
    // The tile may have been dropped or bound to another phone meanwhile.
    if (box.clickedButton() != ok || !self || strUuid != uuid || !phone)
        return;
    movePhonesToGroup({uuid}, groupId);
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
}

void PreviewItem::assignToChildAccount(const ChildAccountInfo &account, bool assigned)
{
    // What is posted is a list made from the account's phones, this phone and the new tick, not
    // the tick alone.
    const QStringList phones = ChildAssignment::phonesAfter(account.list, strUuid, assigned);
    QNetworkReply *reply = ChildAssignment::post(m_network, account.username, phones);
    // The answer comes later, when the tile may hold another phone, so the uuid travels with the
    // reply.
    reply->setProperty("uuid", strUuid);
}

void PreviewItem::onRequestModifyChildAccountDevicesFinished(QNetworkReply *reply)
{
    const QString uuid = reply->property("uuid").toString();
    int rc = 0;
    // An unreadable reply ends here, with no message and no new account list.
    if (!ChildAssignment::readReply(reply, &rc))
        return;
    // A tile bound to another phone since shows nothing about this one.
    if (rc != 0 && uuid == strUuid) {
        RodeMsgBox box(errorCodeText(rc), 0, this);
        box.addButton(tileText("Btn_OK"), false);
        box.exec();
    }
    // Also reached after a refused change, so the account list is asked for again whatever the
    // result code was.
    ChildAccountManager::getInstance()->requestAccountList();
}

void PreviewItem::onbtnClickCopyUuid()
{
    if (!strUuid.isEmpty())
        QApplication::clipboard()->setText(strUuid, QClipboard::Clipboard);
}

// Only sends the request. The label keeps its text until a port report arrives.
void PreviewItem::onbtnClickSwitchAdbConnect(bool checked)
{
    if (strUuid.isEmpty())
        return;
    AdbManager *adb = AdbManager::getInstance();
    if (checked)
        emit adb->sig_enableAdb({strUuid});
    else
        emit adb->sig_disableAdb({strUuid});
}

void PreviewItem::onAdbPortUpdated(const QString &uuid, const QString &port)
{
    if (uuid.isEmpty() || uuid != strUuid)
        return;
    // A report shows the relay's state; only the user's toggle asks for a change.
    const QSignalBlocker quiet(m_adbSwitch);
    // The port doubles as the state: an empty one turns the switch off and restores the plain
    // label, while "5555" turns it on and appears in the label.
    m_adbSwitch->setChecked(!port.isEmpty());
    m_adbLabel->setText(port.isEmpty() ? tileText("Lb_AdbConnect") : tileText("Lb_AdbConnectPort").arg(port));
}

void PreviewItem::onactClickUpgrade()
{
    if (!strUuid.isEmpty())
        jumpToPayment({2, QStringList{strUuid}});
}

void PreviewItem::onactClickRenewal()
{
    if (!strUuid.isEmpty())
        jumpToPayment({1, QStringList{strUuid}});
}

void PreviewItem::onbtnClickPayment()
{
    const QObject *button = sender();
    // The pointer's place is checked as well as the button, so a click made from the keyboard with
    // the pointer elsewhere leads nowhere.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (button == m_payButton) {
        if (m_payButton->geometry().contains(pointer))
            jumpToPayment({0});
    } else if (button == m_payButton2) {
        if (renewalLinkArea().contains(pointer) && !strUuid.isEmpty())
            jumpToPayment({1, QStringList{strUuid}});
    }
}

void PreviewItem::onactClickAuthorization()
{
    // The uuid is put in the list before the dialog runs, so binding the tile to another phone
    // meanwhile does not change that list.
    AuthorizationDialog dialog({strUuid}, dialogHostWindow());
    dialog.exec();
}
