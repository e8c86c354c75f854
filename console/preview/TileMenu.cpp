/*
 * Builds a tile's popup menu and carries out what its entries start. The rows, actions and two
 * submenus are made once in the constructor; showMenu puts them into a fresh QMenu at each
 * opening, shows or hides them by what TileMenuRules works out, and blocks until the menu closes.
 * A submenu pick leads to a confirmed group move or to a network request answered through one
 * finished handler. The ADB switch works both ways: a toggle signals AdbManager, and port reports
 * set the switch. The menu and the move's dialog run nested event loops, so both paths check that
 * the tile still exists before touching it again.
 */
#include "preview/TileMenu.h"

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
#include "preview/PreviewItem.h"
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
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidgetAction>

namespace {
// Texts of this file belong to the tile.
QString tileText(const char *key)
{
    // The lookup names the tile's translation context outright, since this class's own tr() would
    // search under TileMenu. A key without a translation comes back as the key itself.
    return QCoreApplication::translate("PreviewItem", key);
}

// Cuts the fraction off instead of rounding: at a gScale of 1.25, 36 becomes 45, while 5 becomes
// 6.25 and so 6.
int scaledPx(double px)
{
    return int(px * gScale);
}

QIcon menuIcon(const char *path)
{
    return QIcon(adjusteResourcePath(QLatin1String(path)));
}

// The label starts without a parent; menuRow's layout hands it to the row widget, which then
// deletes it.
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
    // Ownership runs in a chain: the layout makes the label and button children of the row,
    // setDefaultWidget gives the row to the action, and the owner deletes the action. Nothing here
    // is to be deleted by hand.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label);
    // The expanding spacer takes up all spare width, so the button sits at the right edge whatever
    // the label's length, with at least ten scaled pixels between them.
    layout->addSpacerItem(new QSpacerItem(scaledPx(10), 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (button)
        layout->addWidget(button);
    layout->addSpacing(scaledPx(5));
    auto *action = new QWidgetAction(owner);
    action->setDefaultWidget(row);
    return action;
}

// The first argument picks the page: this file passes 0 from the first payment button, 1 for a
// renewal and 2 for an upgrade. The last two add a list with the phone's uuid.
void jumpToPayment(const QVariantList &arguments)
{
    QVariant argument(arguments);
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
}
} // namespace

// Creates each part that outlives a single opening. The parts have different owners: the
// distribute menu is a child of the tile, the group menu belongs to the unique_ptr, and the rows,
// actions and network manager are children of this object.
TileMenu::TileMenu(PreviewItem &tile)
    : m_tile(tile)
{
    m_distributeMenu = new NotAutoHideMenu(&m_tile);
    m_distributeMenu->setTitle(tileText("Action_Distribute"));
    m_distributeMenu->setObjectName(QStringLiteral("singleicon_selection_menu"));
    m_distributeMenu->setIcon(menuIcon(":/subAccount.png"));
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
    m_actUpgrade = new QAction(menuIcon(":/menu_upgrade.png"), tileText("Action_Upgrade"), this);
    m_actRenewal = new QAction(menuIcon(":/menu_renewal.png"), tileText("Action_Renewal"), this);
    m_actDestory = new QAction(menuIcon(":/menu_destory.png"), tileText("Action_Destory"), this);
    m_actAddGroup = new QAction(menuIcon(":/menu_creategroup.png"), tileText("Action_AddGroup"), this);

    // AdbManager's report reaches each connected tile menu, whichever phone it is about, so
    // onAdbPortUpdated has to compare the uuid.
    connect(AdbManager::getInstance(), &AdbManager::sig_updatePort, this, &TileMenu::onAdbPortUpdated);
    connect(m_copyButton, &QPushButton::clicked, this, &TileMenu::onbtnClickCopyUuid);
    connect(m_renameButton, &QPushButton::clicked, this, [this] {
        setButtonNoHover(m_renameButton);
        emit m_tile.sigChangeNameTag(m_tile.uuid());
    });
    // toggled also fires when code changes the check state, unlike clicked; onAdbPortUpdated
    // therefore blocks the switch's signals while it sets it.
    connect(m_adbSwitch, &QPushButton::toggled, this, &TileMenu::onbtnClickSwitchAdbConnect);
    connect(m_actRestart, &QAction::triggered, &m_tile, &PreviewItem::onactClickRestart);
    connect(m_actRestore, &QAction::triggered, &m_tile, &PreviewItem::onactClickRestore);
    connect(m_actChangeMotherBoard, &QAction::triggered, &m_tile, &PreviewItem::onactClickChangeMotherboard);
    connect(m_actDestory, &QAction::triggered, &m_tile, &PreviewItem::onactClickDestory);
    connect(m_actUpgrade, &QAction::triggered, this, &TileMenu::onactClickUpgrade);
    connect(m_actRenewal, &QAction::triggered, this, &TileMenu::onactClickRenewal);
    connect(m_actAddGroup, &QAction::triggered, &m_tile, &PreviewItem::sigClickAddGroup);

    m_network = new QNetworkAccessManager(this);
    // One handler serves all requests of this manager; the reply's "uuid" property, set in
    // assignToChildAccount, tells it which phone was meant.
    connect(m_network, &QNetworkAccessManager::finished, this, &TileMenu::onRequestModifyChildAccountDevicesFinished);
}

TileMenu::~TileMenu()
{
    endRequests();
}

// May be called more than once: the destructor calls it again, and the null check makes that a
// no-op. m_network stays null afterwards, so no child account may be toggled after this.
void TileMenu::endRequests()
{
    if (!m_network)
        return;
    // Disconnect before deleting: the manager takes its running replies with it, and a finished
    // signal sent on the way would otherwise enter the handler during teardown.
    disconnect(m_network, nullptr, this, nullptr);
    delete m_network;
    m_network = nullptr;
}

// Without a phone the rows keep their former texts. The ADB row is not written here: the emitted
// refresh asks for a report, and onAdbPortUpdated fills the row when one arrives.
void TileMenu::fillMenuRows()
{
    const ItemInfo *phone = m_tile.phoneInfo();
    if (!phone)
        return;
    m_idLabel->setText(tileText("Lb_DeviceID") + m_tile.uuid());
    m_nameLabel->setText(tileText("Lb_DeviceName") + phone->nametag);
    m_moduleLabel->setText(tileText("Lb_ModuleTag") + phone->module_tag);
    emit AdbManager::getInstance()->sig_refreshAdbPort(m_tile.uuid());
}

void TileMenu::onbtnClickMenu()
{
    const QPushButton *more = m_tile.moreButton();
    const QPoint corner = more->mapToGlobal(QPoint(0, 0));
    // One scaled pixel below the button.
    showMenu(QPoint(corner.x(), int(corner.y() + more->height() + gScale)));
}

// The message's data is ignored. The pointer is read when the queued call runs, and only a tile
// that has a phone and lies under the pointer opens its menu. With this object as context, the
// call is dropped if the object is gone by then.
void TileMenu::checkShowMenu(QVariant *)
{
    // Bus slots run on the poster's thread; the menu belongs to the GUI's.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_tile.uuid().isEmpty() && m_tile.rect().contains(m_tile.mapFromGlobal(QCursor::pos())))
            showMenu(QCursor::pos());
    });
}

// Returns only after the menu has closed. The order is: empty the submenus, collect the state, add
// the entries, set their visibility, fill the submenus, then run the menu.
void TileMenu::showMenu(const QPoint &position)
{
    // The nested event loop of exec can deliver another click or bus message; the m_openMenu check
    // keeps that from opening a second menu with the same shared rows.
    const ItemInfo *phone = m_tile.phoneInfo();
    if (!phone || m_openMenu)
        return;
    // Clearing deletes the entries these menus created themselves at the last opening.
    // m_actAddGroup survives, as it is a child of this object, and fillGroupMenu adds it again.
    m_distributeMenu->clear();
    m_groupMenu->clear();

    TileMenuRules::State state;
    const UserManager *user = UserManager::getInstance();
    state.childAccount = user->isram;
    state.ramCtrl = user->ramCtrl;
    state.groupsEnabled = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::enableGroup).toBool();
    // Tests a single bit: a feature value of 0x41 gives true, 0x3F gives false.
    state.adbFeature = (phone->feature & 0x40) != 0;
    state.upgradable = !PhoneManager::getInstance()->getPackageInfo(phone->module).allow_upgrade.isEmpty();
    state.expired = m_tile.isExpired();
    state.maintaining = m_tile.isMaintaining();
    state.optimizing = m_tile.isOptimizing();
    state.cloning = m_tile.isCloning();
    state.noClick = m_tile.isNoClick();
    state.waitState = phone->waitState;
    // A leader counts only while the tile is in sync mode; outside it the leader list is not even
    // asked for.
    state.syncBusy = m_tile.isSyncMode() && !SynchronizerManager::getInstance()->leaderUuids().isEmpty();
    const TileMenuRules::Entries shown = TileMenuRules::entries(state);

    // The menu has no parent and is deleted after exec. m_openMenu is a QPointer, so it turns null
    // by itself at that moment and the next opening is allowed.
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
    // The destroy entry can sit inside this branch because the rules show it only for accounts
    // that also get the distribute menu.
    if (shown.distributeMenu) {
        menu->addMenu(m_distributeMenu);
        menu->addAction(m_actDestory);
    }
    if (state.adbFeature) {
        menu->addSeparator();
        menu->addAction(m_adbRow);
    }
    // The actions are reused, so each visibility is set anew at every opening; otherwise an entry
    // hidden for the phone's last state would stay hidden.
    m_actRestart->setVisible(shown.restartAndRestore);
    m_actRestore->setVisible(shown.restartAndRestore);
    m_actChangeMotherBoard->setVisible(shown.changeMotherboard);
    m_actUpgrade->setVisible(shown.upgrade);
    m_actDestory->setVisible(shown.destroy);
    m_adbRow->setVisible(shown.adbRow);
    // Both submenus are filled even when they were not added above; their entries then merely go
    // unseen until the next clear.
    fillDistributeMenu();
    fillGroupMenu();

    // Watches the tile across exec. If the tile goes, this object may be gone as well, so until
    // the check below only local variables may be used.
    QPointer<PreviewItem> self(&m_tile);
    // The rows take their styled size only once shown, after the menu chose
    // its place for the size it guessed: at the screen's right edge it is
    // moved back on screen.
    QTimer::singleShot(0, menu, [menu] {
        if (const QScreen *screen = menu->screen()) {
            const QPoint at = TileMenuRules::placeOnScreen(menu->geometry(), screen->availableGeometry());
            if (at != menu->pos())
                menu->move(at);
        }
    });
    menu->exec(position);
    delete menu;
    // The grid may have dropped the tile while the menu was open.
    if (!self)
        return;
    // The tile may have missed the pointer moving away while the popup held the mouse, so it is
    // sent a Leave event to end its hover state. The event queue takes ownership of the event.
    if (!m_tile.rect().contains(m_tile.mapFromGlobal(QCursor::pos())))
        QCoreApplication::postEvent(&m_tile, new QEvent(QEvent::Leave));
}

void TileMenu::fillDistributeMenu()
{
    const QList<ChildAccountInfo> accounts = ChildAccountManager::getInstance()->accountList();
    for (const ChildAccountInfo &account : accounts) {
        // Qt menus read an ampersand as a shortcut marker, so a name chosen by the user goes in
        // escaped.
        QAction *entry = m_distributeMenu->addAction(escapeMnemonics(account.alias));
        entry->setCheckable(true);
        // Set before the connect below, so ticking an account that already has the phone does not
        // post a request.
        entry->setChecked(account.list.contains(m_tile.uuid()));
        // The record as it is now: toggles in this opening build on it.
        connect(entry, &QAction::toggled, this, [this, account](bool checked) { assignToChildAccount(account, checked); });
    }
    // An empty account list gets one disabled line instead of an empty submenu.
    if (accounts.isEmpty())
        m_distributeMenu->addAction(tileText("Lb_NoChildAccount"))->setEnabled(false);
}

void TileMenu::fillGroupMenu()
{
    PhoneManager *model = PhoneManager::getInstance();
    const QString current = model->groupNameOf(m_tile.uuid());
    const QList<GroupInfo *> groups = model->groupList();
    for (const GroupInfo *group : groups) {
        // Two names are in play: the default group is shown under defaultGroupName(), while the
        // tick and the later comparison use the stored groupname.
        const QString name = group->isdefault ? PhoneManager::defaultGroupName() : group->groupname;
        QAction *entry = m_groupMenu->addAction(escapeMnemonics(name));
        entry->setCheckable(true);
        entry->setProperty("groupName", name);
        entry->setProperty("groupID", group->groupid);
        entry->setChecked(current == group->groupname);
        // The lambda keeps a copy of the name, not the GroupInfo pointer, so the entry does not
        // depend on how long the model keeps that record.
        const QString groupname = group->groupname;
        connect(entry, &QAction::triggered, this, [this, entry, groupname] {
            moveToGroup(entry->property("groupName").toString(), entry->property("groupID").toString(), groupname);
        });
    }
    if (!groups.isEmpty())
        m_groupMenu->addSeparator();
    m_groupMenu->addAction(m_actAddGroup);
}

// currentName is the stored name of the group picked, as fillGroupMenu passes it, not the phone's
// present group. If the phone is already in it, the method ends without asking. The prompt shows
// groupName; the move itself goes by groupId.
void TileMenu::moveToGroup(const QString &groupName, const QString &groupId, const QString &currentName)
{
    if (PhoneManager::getInstance()->groupNameOf(m_tile.uuid()) == currentName)
        return;
    const QString uuid = m_tile.uuid();
    QPointer<PreviewItem> self(&m_tile);
    RodeMsgBox box(tileText("Tips_AreYouSureToMoveToGroup").arg(groupName), 0, gMainWindow ? gMainWindow->widget() : nullptr);
    QPushButton *ok = box.addButton(tileText("Btn_OK"), true);
    box.addButton(tileText("Btn_Cancel"));
    box.exec();
    // The tile may have been dropped or bound to another phone meanwhile.
    if (box.clickedButton() != ok || !self || m_tile.uuid() != uuid || !m_tile.phoneInfo())
        return;
    // The uuid saved before the dialog is the one moved; UPDATE_DATA follows so that listeners
    // hear of it after the move was started.
    movePhonesToGroup({uuid}, groupId);
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
}

// Posts the account's whole phone list as it is after the toggle, built from the record captured
// at the menu's opening. The answer arrives later in onRequestModifyChildAccountDevicesFinished.
void TileMenu::assignToChildAccount(const ChildAccountInfo &account, bool assigned)
{
    const QStringList phones = ChildAssignment::phonesAfter(account.list, m_tile.uuid(), assigned);
    QNetworkReply *reply = ChildAssignment::post(m_network, account.username, phones);
    reply->setProperty("uuid", m_tile.uuid());
}

// A reply that readReply rejects ends here, with no message and no refresh. For any other, the
// account list is requested again, whether rc is zero or not and even if the tile has since been
// bound to another phone.
void TileMenu::onRequestModifyChildAccountDevicesFinished(QNetworkReply *reply)
{
    const QString uuid = reply->property("uuid").toString();
    int rc = 0;
    if (!ChildAssignment::readReply(reply, &rc))
        return;
    // A tile bound to another phone since shows nothing about this one.
    if (rc != 0 && uuid == m_tile.uuid()) {
        RodeMsgBox box(errorCodeText(rc), 0, &m_tile);
        box.addButton(tileText("Btn_OK"), false);
        box.exec();
    }
    ChildAccountManager::getInstance()->requestAccountList();
}

void TileMenu::onbtnClickCopyUuid()
{
    if (!m_tile.uuid().isEmpty())
        QApplication::clipboard()->setText(m_tile.uuid(), QClipboard::Clipboard);
}

// Only sends the wish and does not wait. The switch already shows the new position; the next port
// report for this phone sets it to the actual state.
void TileMenu::onbtnClickSwitchAdbConnect(bool checked)
{
    if (m_tile.uuid().isEmpty())
        return;
    AdbManager *adb = AdbManager::getInstance();
    if (checked)
        emit adb->sig_enableAdb({m_tile.uuid()});
    else
        emit adb->sig_disableAdb({m_tile.uuid()});
}

// The port alone decides the row: an empty one turns the switch off and restores the plain label,
// any other turns it on and puts the port into the label.
void TileMenu::onAdbPortUpdated(const QString &uuid, const QString &port)
{
    if (uuid.isEmpty() || uuid != m_tile.uuid())
        return;
    // A report shows the relay's state; only the user's toggle asks for a change.
    const QSignalBlocker quiet(m_adbSwitch);
    m_adbSwitch->setChecked(!port.isEmpty());
    m_adbLabel->setText(port.isEmpty() ? tileText("Lb_AdbConnect") : tileText("Lb_AdbConnectPort").arg(port));
}

void TileMenu::onactClickUpgrade()
{
    if (!m_tile.uuid().isEmpty())
        jumpToPayment({2, QStringList{m_tile.uuid()}});
}

void TileMenu::onactClickRenewal()
{
    if (!m_tile.uuid().isEmpty())
        jumpToPayment({1, QStringList{m_tile.uuid()}});
}

// A click counts only while the pointer is over the active spot: the whole first button, or just
// the renewal link area for the second. The first needs no phone, the second does. Both areas are
// compared in the tile's coordinates.
void TileMenu::onbtnClickPayment(const QObject *button)
{
    const QPoint pointer = m_tile.mapFromGlobal(QCursor::pos());
    if (button == m_tile.firstPaymentButton()) {
        if (m_tile.firstPaymentButton()->geometry().contains(pointer))
            jumpToPayment({0});
    } else if (button == m_tile.secondPaymentButton()) {
        if (m_tile.renewalLinkArea().contains(pointer) && !m_tile.uuid().isEmpty())
            jumpToPayment({1, QStringList{m_tile.uuid()}});
    }
}

// Offers the authorization for this one phone and returns only when the dialog has closed.
void TileMenu::onactClickAuthorization()
{
    AuthorizationDialog dialog({m_tile.uuid()}, dialogHostWindow());
    dialog.exec();
}
