/*
 * Builds the menu behind the user button and runs what its entries start. The lasting entries are
 * made once in the constructor, while the user-info block and the popup around it are made anew
 * for each opening by showUserMenu. The slots read the account from the shared UserManager, then
 * open a dialog or post a signed request, and some ask for a fresh account through
 * REFRESH_USER_INFO. createDialogs and setLoginDialogs have to run before the entries that open
 * those dialogs can be used.
 */
#include "mainwindow/AccountMenu.h"

#include "account/DestoryAccountDialog.h"
#include "account/RebindPhoneDialog.h"
#include "account/ThirdPartyLoginDialog.h"
#include "account/UnbindDialog.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountDialog.h"
#include "config/DevodGlobals.h"
#include "extras/PurchaseHistoryDialog.h"
#include "login/AccountConventions.h"
#include "login/LoginDialog.h"
#include "phone_model/UserManager.h"
#include "redeem/RedeemCodeDialog.h"
#include "shell/ConsoleUtils.h"
#include "shell/ServiceResultCodes.h"
#include "util/DisplayScale.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiRequest.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/RodeMsgBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

// The window is the QObject parent, so this object goes with it. userButton needs a parent widget,
// because showUserMenu maps the popup's position through it.
AccountMenu::AccountMenu(QWidget *window, QPushButton *userButton)
    : QObject(window)
    , m_window(window)
    , m_userButton(userButton)
{
    buildMenu();
}

AccountMenu::~AccountMenu()
{
    // The pointer is guarded, so this does nothing when no menu was ever opened.
    delete m_userInfoAction;
}

// Only these two dialogs are made up front. bindThirdParty, showChildAccounts and
// hideChildAccounts use them without a null check, so this has to come first; the rebind, deletion
// and purchase-history dialogs are made on first use.
void AccountMenu::createDialogs()
{
    m_unbindDialog = new UnbindDialog(m_window);
    m_childAccountDialog = new ChildAccountDialog(m_window);
    connect(m_unbindDialog, &UnbindDialog::sigUnbindSuccess, this, &AccountMenu::onUnbindSuccess);
}

// Both pointers are borrowed. modifyPassword and bindThirdParty use them unchecked, so they must
// be set before those entries are triggered.
void AccountMenu::setLoginDialogs(LoginDialog *login, ThirdPartyLoginDialog *thirdParty)
{
    m_loginDialog = login;
    m_thirdPartyLoginDialog = thirdParty;
}

void AccountMenu::showAccount()
{
    const UserManager *user = UserManager::getInstance();
    // These actions outlive each popup, so the visibility set here holds for later openings until
    // the next call.
    m_childAccountAction->setVisible(!user->isram);
    m_redeemCodeAction->setVisible(!user->isram);
    m_purchaseHistoryAction->setVisible(!user->isram);
    // setChecked emits no clicked signal, so showing the account's state sends no request.
    m_multiLoginSwitch->setChecked(user->multilogin);
}

// Closing emits aboutToHide, which showUserMenu ties to finishNickNameEdit. That slot gives up
// once username or usertoken is empty, so this has to be called before they are cleared.
void AccountMenu::closeUserMenu()
{
    // The menu's close sends the nickname, which needs the live session.
    if (m_userMenu && m_userMenu->isVisible())
        m_userMenu->close();
}

void AccountMenu::hideChildAccounts()
{
    m_childAccountDialog->hide();
}

void AccountMenu::showChildAccounts()
{
    m_childAccountDialog->show();
}

void AccountMenu::showPurchaseHistory()
{
    // Made on the first use and kept; each later call goes back to the first page of the same
    // dialog.
    if (!m_purchaseHistoryDialog)
        m_purchaseHistoryDialog = new PurchaseHistoryDialog(m_window);
    m_purchaseHistoryDialog->showFirstPage();
}

// Multiple logins.

void AccountMenu::toggleMultipleLogins()
{
    // The click has already flipped the switch, so unchecked here means the user is turning
    // multiple logins off. Only that direction asks for confirmation, and every outcome but the OK
    // button puts the switch back without sending anything.
    if (!m_multiLoginSwitch->isChecked()) {
        RodeMsgBox box(QCoreApplication::translate("MainWindow", "Tips_PleaseConfirmExitAllowML"), 0,
                       m_window);
        QPushButton *ok
            = box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
        box.addButton(QCoreApplication::translate("MainWindow", "Btn_Cancel"), false, false, true);
        box.exec();
        if (box.clickedButton() != ok) {
            m_multiLoginSwitch->setChecked(true);
            return;
        }
    }
    // The switch is read after the confirmation, so the body carries the state the user settled
    // on: checked gives multilogin=1, unchecked multilogin=0. The flag joins the list before
    // signing.
    const QByteArray body
        = signRequestParams(sessionRequestParams(QStringLiteral("updateMultiLogin"))
                            << (m_multiLoginSwitch->isChecked() ? QStringLiteral("multilogin=1")
                                                                : QStringLiteral("multilogin=0")));
    auto *worker
        = new NetworkAccessManagerThread(webApiRequest(QStringLiteral("/account.php")), body, true, nullptr);
    // With this object as the context, the handler is no longer called once the menu is gone. A
    // failed transfer leaves the body empty, which makes ok false below.
    connect(worker, &NetworkAccessManagerThread::requestFinished, this, [this](QNetworkReply *reply) {
        const bool transferred = reply->error() == QNetworkReply::NoError;
        const QByteArray body = transferred ? reply->readAll() : QByteArray();
        reply->deleteLater();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        // All three conditions are needed: an HTML page delivered without a network error, for
        // example, still fails the JSON check and is handled as a network error.
        const bool ok = transferred && !body.isEmpty() && error.error == QJsonParseError::NoError;
        // The handler may open a modal box, which runs its own event loop. Going through the event
        // loop lets this slot return to the emitter first.
        QTimer::singleShot(0, this, [this, ok, document] { onMultiLoginReply(ok, document); });
    });
    worker->start(QThread::InheritPriority);
}

void AccountMenu::onMultiLoginReply(bool ok, const QJsonDocument &document)
{
    if (!ok) {
        // The switch already shows the wanted state, so a failure has to flip it back. toggle
        // emits no clicked signal and so starts no second request.
        m_multiLoginSwitch->toggle();
        RodeMsgBox box(QCoreApplication::translate("MainWindow", "Tips_Network_Error"), 0, m_window);
        box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
        box.exec();
        return;
    }
    // A missing or non-numeric rc reads as 0 and takes the success path.
    const int rc = document.object().value(QLatin1String("rc")).toInt(0);
    if (rc == 0) {
        MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO", nullptr);
        return;
    }
    // When checkSessionError takes the code, this stops without a message of its own and leaves
    // the switch as the user set it.
    if (checkSessionError(rc))
        return;
    m_multiLoginSwitch->toggle();
    RodeMsgBox box(errorCodeText(rc), 0, m_window);
    box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
    box.exec();
}

// The menu and the user-info block.

void AccountMenu::buildMenu()
{
    // The submenu belongs to the window. Each popup only links to it through addMenu, which takes
    // no ownership, so deleting the popup leaves it intact.
    m_accountMenu = new QMenu(QCoreApplication::translate("MainWindow", "Action_Account_Manager"), m_window);
    m_accountMenu->setObjectName(QStringLiteral("mainwindow_userinfo_menu"));
    m_accountMenu->setIcon(QIcon(adjusteResourcePath(QStringLiteral(":/accountmanager.png"))));

    auto *row = new QWidget(m_window);
    row->setObjectName(QStringLiteral("mainwindow_multiplelogins_widget"));
    row->setFixedHeight(scaledPixels(36));
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("mainwindow_multiplelogins_icon"));
    icon->setFixedSize(scaledPixels(19), scaledPixels(23));
    auto *text = new QLabel(QCoreApplication::translate("MainWindow", "Action_MultipleLogins"), row);
    m_multiLoginSwitch = new QPushButton(row);
    m_multiLoginSwitch->setObjectName(QStringLiteral("Rode_Switch"));
    m_multiLoginSwitch->setFixedSize(scaledPixels(30), scaledPixels(14));
    m_multiLoginSwitch->setCheckable(true);
    m_multiLoginSwitch->setChecked(false);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(scaledPixels(15), 0, scaledPixels(15), 0);
    rowLayout->setSpacing(scaledPixels(6));
    rowLayout->addWidget(icon);
    rowLayout->addWidget(text);
    rowLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    rowLayout->addWidget(m_multiLoginSwitch);
    // A widget action lets the whole row stand as one menu entry; the action takes ownership of
    // the row.
    auto *rowAction = new QWidgetAction(m_window);
    rowAction->setDefaultWidget(row);

    const UserManager *user = UserManager::getInstance();
    // These two texts are only a start: showUserMenu sets text and icon again at each opening,
    // since the bindings can change in between.
    m_weChatAction
        = new QAction(user->boundwx ? QCoreApplication::translate("MainWindow", "Action_UnbindWeChat")
                                    : QCoreApplication::translate("MainWindow", "Action_BindWeChat"),
                      m_window);
    m_qqAction = new QAction(user->boundqq ? QCoreApplication::translate("MainWindow", "Action_UnbindQQ")
                                           : QCoreApplication::translate("MainWindow", "Action_BindQQ"),
                             m_window);
    // Parenting the actions to the window rather than to a menu is what lets them be added to one
    // popup after another.
    auto action = [this](const QString &label, const char *iconPath) {
        return new QAction(QIcon(adjusteResourcePath(QLatin1String(iconPath))), label, m_window);
    };
    m_modifyPasswordAction
        = action(QCoreApplication::translate("MainWindow", "Action_ModifyPassword"), ":/changepassword.png");
    m_changePhoneAction
        = action(QCoreApplication::translate("MainWindow", "Action_ChangePhone"), ":/changephone.png");
    m_destoryAccountAction
        = action(QCoreApplication::translate("MainWindow", "Action_DestoryAccount"), ":/destoryaccount.png");
    m_childAccountAction = action(QCoreApplication::translate("MainWindow", "Action_ChildAccount_Manager"),
                                  ":/subAccount.png");
    m_redeemCodeAction
        = action(QCoreApplication::translate("MainWindow", "Action_RedeemCode"), ":/redeem.png");
    m_purchaseHistoryAction = action(QCoreApplication::translate("MainWindow", "Action_PurchaseHistory"),
                                     ":/purchase_history.png");
    m_logoutAction = action(QCoreApplication::translate("MainWindow", "Btn_Logout"), ":/exit.png");

    // Only the account entries go in here. The child-account, redeem, purchase-history and logout
    // actions are added to the popup itself by showUserMenu.
    m_accountMenu->addAction(rowAction);
    m_accountMenu->addAction(m_weChatAction);
    m_accountMenu->addAction(m_qqAction);
    m_accountMenu->addAction(m_modifyPasswordAction);
    m_accountMenu->addAction(m_changePhoneAction);
    m_accountMenu->addAction(m_destoryAccountAction);

    // clicked rather than toggled: showAccount and the failure paths change the switch from code,
    // and with toggled each of those changes would send a new request.
    connect(m_multiLoginSwitch, &QPushButton::clicked, this, &AccountMenu::toggleMultipleLogins);
    // Both binding entries share one slot, which tells them apart by its sender.
    connect(m_weChatAction, &QAction::triggered, this, &AccountMenu::bindThirdParty);
    connect(m_qqAction, &QAction::triggered, this, &AccountMenu::bindThirdParty);
    connect(m_modifyPasswordAction, &QAction::triggered, this, &AccountMenu::modifyPassword);
    connect(m_changePhoneAction, &QAction::triggered, this, &AccountMenu::rebindPhone);
    connect(m_destoryAccountAction, &QAction::triggered, this, &AccountMenu::destroyAccount);
    connect(m_childAccountAction, &QAction::triggered, this, &AccountMenu::showChildAccounts);
    connect(m_redeemCodeAction, &QAction::triggered, this, &AccountMenu::redeemCode);
    connect(m_purchaseHistoryAction, &QAction::triggered, this, &AccountMenu::showPurchaseHistory);
    connect(m_logoutAction, &QAction::triggered, this, &AccountMenu::logoutRequested);
}

// Builds a new block from the current account, so a changed alias or phone number shows at the
// next opening. The nickname and phone members are pointed at the new block's widgets, so the old
// ones must not be used afterwards.
void AccountMenu::buildUserInfoWidget()
{
    // Deletion is deferred to the event loop, so the old block is detached from the window at once
    // and the guarded pointer is cleared by hand; until the deletion it would still name the old
    // block.
    if (m_userInfoWidget) {
        m_userInfoWidget->setParent(nullptr);
        // The menu entry that showed the block owns it and deletes it with itself.
        if (m_userInfoAction)
            m_userInfoAction->deleteLater();
        else
            m_userInfoWidget->deleteLater();
        m_userInfoWidget = nullptr;
    }
    const UserManager *user = UserManager::getInstance();
    auto *block = new QWidget(m_window);
    block->setObjectName(QStringLiteral("mainwindow_userinfo_widget"));
    block->setFixedSize(scaledPixels(234), scaledPixels(76));

    auto *avatar = new QLabel(block);
    avatar->setFixedSize(scaledPixels(50), scaledPixels(50));
    avatar->setPixmap(QPixmap(adjusteResourcePath(user->isram ? QStringLiteral(":/Avatar_default.png")
                                                              : QStringLiteral(":/Avatar_main.png"))));

    m_nickNameStack = new QStackedWidget(block);
    m_nickNameStack->setFixedSize(scaledPixels(138), scaledPixels(28));
    auto *display = new QWidget(m_nickNameStack);
    m_nickNameLabel = new QLabel(user->alias, display);
    m_nickNameLabel->setObjectName(QStringLiteral("mainwindow_userinfo_nikename"));
    auto *change = new QPushButton(display);
    change->setObjectName(QStringLiteral("mainwindow_userinfo_changenike"));
    change->setFixedSize(scaledPixels(12), scaledPixels(12));
    // With isram set the button is hidden, so the user has no way into the editor page.
    change->setVisible(!user->isram);
    // Starts equal to the editor's text, so opening and closing the menu without typing counts as
    // no change and sends nothing.
    m_editedAlias = user->alias;
    m_nickNameEdit = new QLineEdit(user->alias, m_nickNameStack);
    m_nickNameEdit->setObjectName(QStringLiteral("mainwindow_userinfo_nikenameedit"));
    // The order matters: the display page must be index 0, because finishNickNameEdit goes back to
    // it by index.
    m_nickNameStack->addWidget(display);
    m_nickNameStack->addWidget(m_nickNameEdit);
    m_nickNameStack->setCurrentWidget(display);

    auto *displayLayout = new QHBoxLayout(display);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    displayLayout->setSpacing(scaledPixels(10));
    displayLayout->addWidget(m_nickNameLabel);
    displayLayout->addWidget(change);
    displayLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_phoneLabel = new QLabel(maskPhoneNumber(user->phonenumber), block);
    m_phoneLabel->setObjectName(QStringLiteral("mainwindow_userinfo_phonenum"));
    m_phoneLabel->setVisible(!user->isram);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, scaledPixels(8), 0, scaledPixels(8));
    column->setSpacing(int(gScale));
    column->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_nickNameStack);
    column->addWidget(m_phoneLabel);

    auto *blockLayout = new QHBoxLayout(block);
    blockLayout->setContentsMargins(scaledPixels(20), 0, scaledPixels(20), 0);
    blockLayout->setSpacing(scaledPixels(15));
    blockLayout->addWidget(avatar, 0, Qt::AlignVCenter);
    blockLayout->addLayout(column);

    connect(change, &QPushButton::clicked, this, &AccountMenu::editNickName);
    // editingFinished comes on Return and also when the editor loses its focus, so the slot has to
    // cope with being called more than once for an edit.
    connect(m_nickNameEdit, &QLineEdit::editingFinished, this, &AccountMenu::finishNickNameEdit);
    m_userInfoWidget = block;
}

// Opens the popup under the user button and stays in exec until it closes. The block, its entry
// and the popup are new each time; the other entries are the lasting ones, brought up to date
// before the menu shows.
void AccountMenu::showUserMenu()
{
    // Must come before m_userInfoAction is replaced below, as it deletes the previous block
    // through the previous entry.
    buildUserInfoWidget();
    auto *blockAction = new QWidgetAction(m_window);
    blockAction->setDefaultWidget(m_userInfoWidget);
    m_userInfoAction = blockAction;
    auto *menu = new NotAutoHideMenu(nullptr);
    menu->setObjectName(QStringLiteral("mainwindow_userinfo_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_userMenu = menu;
    const bool child = UserManager::getInstance()->isram;
    menu->addAction(blockAction);
    menu->addSeparator();
    // With isram set the submenu is left out, and showAccount hides the child-account, redeem and
    // purchase-history entries, so such an account gets only the user-info block and logout.
    if (!child)
        menu->addMenu(m_accountMenu);
    menu->addAction(m_childAccountAction);
    menu->addAction(m_redeemCodeAction);
    menu->addAction(m_purchaseHistoryAction);
    menu->addAction(m_logoutAction);
    // Saves a nickname still being typed when the menu is dismissed. The menu is the sender then,
    // so the hidden-editor check does not apply, and an untouched alias ends at the comparison.
    connect(menu, &QMenu::aboutToHide, this, &AccountMenu::finishNickNameEdit);

    const UserManager *user = UserManager::getInstance();
    m_weChatAction->setIcon(QIcon(adjusteResourcePath(user->boundwx ? QStringLiteral(":/unbindwx.png")
                                                                    : QStringLiteral(":/bindwx.png"))));
    m_weChatAction->setText(user->boundwx ? QCoreApplication::translate("MainWindow", "Action_UnbindWeChat")
                                          : QCoreApplication::translate("MainWindow", "Action_BindWeChat"));
    m_qqAction->setIcon(QIcon(adjusteResourcePath(user->boundqq ? QStringLiteral(":/unbindqq.png")
                                                                : QStringLiteral(":/bindqq.png"))));
    m_qqAction->setText(user->boundqq ? QCoreApplication::translate("MainWindow", "Action_UnbindQQ")
                                      : QCoreApplication::translate("MainWindow", "Action_BindQQ"));

    // Lines up the popup with the button's right edge, just below it. The button's geometry is in
    // its parent's coordinates, hence the mapping through the parent. With a button spanning x 900
    // to 999 and a block 234 wide, the popup starts at 999 - 234 - 1 = 764.
    const QRect r = menu->actionGeometry(blockAction);
    const QRect g = m_userButton->geometry();
    const QPoint at
        = m_userButton->parentWidget()->mapToGlobal(QPoint(g.right() - r.width() - 1, g.bottom() + 1));
    // WA_DeleteOnClose may delete the popup before this function is done with it. The guard is
    // null in that case, and the delete below does nothing.
    const QPointer<QMenu> guard(menu);
    menu->exec(at);
    // The block outlives the menu as the window's hidden child (the rebind
    // step writes into its phone label); its entry, which owns it, stays until
    // the next opening.
    blockAction->releaseWidget(m_userInfoWidget);
    delete guard.data();
    // Releasing leaves the block without a parent, so it is handed back to the window here.
    if (m_userInfoWidget)
        m_userInfoWidget->setParent(m_window);
}

void AccountMenu::editNickName()
{
    // No editor exists until the menu has been opened once.
    if (!m_nickNameStack)
        return;
    m_nickNameStack->setCurrentWidget(m_nickNameEdit);
    m_nickNameEdit->setFocus(Qt::OtherFocusReason);
    m_nickNameEdit->activateWindow();
}

// Ends an edit, whether by Return, by loss of focus or by the menu closing. A changed alias goes
// to UserManager, the label and the button at once, and then to the service; the local copies do
// not wait for the reply.
void AccountMenu::finishNickNameEdit()
{
    if (!m_nickNameEdit)
        return;
    // A hidden editor losing its focus finishes no edit.
    if (sender() == m_nickNameEdit && m_nickNameStack->currentWidget() != m_nickNameEdit)
        return;
    // The request needs both credentials, so without a session nothing is changed or sent.
    UserManager *user = UserManager::getInstance();
    if (user->username.isEmpty() || user->usertoken.isEmpty())
        return;
    {
        // Leaving the editor page takes its focus, which would finish the
        // same edit a second time.
        const QSignalBlocker quiet(m_nickNameEdit);
        m_nickNameStack->setCurrentIndex(0);
    }
    // Only what the user changed is written: the alias the editor started
    // with may since have been replaced by a fetch of the account.
    const QString alias = m_nickNameEdit->text();
    if (alias == m_editedAlias)
        return;
    // Remembered before sending, so a further call for the same text, such as the menu closing
    // after Return, stops at the comparison above.
    m_editedAlias = alias;
    user->alias = alias;
    m_nickNameLabel->setText(user->alias);
    // A button takes & as a shortcut mark, so an alias like A&B would show without it; the label
    // has no buddy and shows the plain text.
    m_userButton->setText(escapeMnemonics(user->alias));
    // + binds tighter than <<, so alias= and its value are joined first and enter the list as a
    // single parameter.
    const QByteArray body = signRequestParams(sessionRequestParams(QStringLiteral("updateuserinfo"))
                                              << QStringLiteral("alias=") + user->alias);
    QNetworkRequest request = webApiRequest(QStringLiteral("/account.php"));
    request.setTransferTimeout(AccountConventions::kRequestTimeoutMs);
    QNetworkReply *reply = m_userInfoNetwork.post(request, body);
    // finished is also emitted after an error or a timeout, so the reply is freed in those cases
    // too.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void AccountMenu::bindFinished()
{
    // Posted before the box, whose exec would otherwise hold the refresh back until the user
    // closes it.
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO", nullptr);
    RodeMsgBox box(QCoreApplication::translate("MainWindow", "Tips_Bind_Success"), 0, m_window);
    box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), false, false, true);
    box.exec();
}

void AccountMenu::bindThirdParty()
{
    const UserManager *user = UserManager::getInstance();
    // Type 1 is QQ and 0 is WeChat, here and in both dialogs. The sender decides, so a call that
    // does not come from the QQ entry's signal counts as WeChat.
    const int type = sender() == m_qqAction ? 1 : 0;
    const bool bound = type == 1 ? user->boundqq : user->boundwx;
    if (!bound) {
        m_thirdPartyLoginDialog->setLoginMode(1, type);
        m_thirdPartyLoginDialog->execDialog();
        return;
    }
    // The dialog is reused, so phone and type are set before each showing; otherwise it would keep
    // those of the previous one.
    m_unbindDialog->setCurrentPhone(user->phonenumber);
    m_unbindDialog->setThirdPartyType(type);
    m_unbindDialog->showDialog();
}

// Unlike bindFinished, this asks for the refresh only after the box has been closed.
void AccountMenu::onUnbindSuccess()
{
    RodeMsgBox box(QCoreApplication::translate("MainWindow", "Tips_UnbindSuccess")
                       .arg(UserManager::getInstance()->phonenumber),
                   0, m_window);
    box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
    box.exec();
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO", nullptr);
}

void AccountMenu::modifyPassword()
{
    // setParent turns a window into an embedded child by dropping its window type, so the flags
    // are saved first and put back after. Both calls also hide the dialog, which is why showing it
    // comes last.
    const Qt::WindowFlags flags = m_loginDialog->windowFlags();
    m_loginDialog->setParent(m_window);
    m_loginDialog->setWindowFlags(flags);
    m_loginDialog->showPage(LoginDialog::PasswordPage, 1);
    m_loginDialog->setCurrentPhone(UserManager::getInstance()->phonenumber);
    m_loginDialog->showCentered();
}

void AccountMenu::rebindPhone()
{
    // Made once, so the success signal is connected once; connecting at every opening would run
    // the slot several times for one change.
    if (!m_rebindPhoneDialog) {
        m_rebindPhoneDialog = new RebindPhoneDialog(m_window);
        connect(m_rebindPhoneDialog, &RebindPhoneDialog::sigRebindPhoneSuccess, this,
                &AccountMenu::onRebindPhoneSuccess);
    }
    m_rebindPhoneDialog->setCurrentPhone(UserManager::getInstance()->phonenumber);
    m_rebindPhoneDialog->showDialog();
}

void AccountMenu::onRebindPhoneSuccess(QString strNewPhone)
{
    // The stored number is what the next opening and the other dialogs read, so it is replaced
    // first. The block's label gets the masked form, while the message names the full number.
    UserManager::getInstance()->phonenumber = strNewPhone;
    if (m_phoneLabel)
        m_phoneLabel->setText(maskPhoneNumber(strNewPhone));
    RodeMsgBox box(QCoreApplication::translate("MainWindow", "Tips_RebindPhoneSuccess").arg(strNewPhone), 0,
                   m_window);
    box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
    box.exec();
}

void AccountMenu::destroyAccount()
{
    // Kept and connected once, as in rebindPhone, with the current phone number passed in at each
    // showing.
    if (!m_destoryAccountDialog) {
        m_destoryAccountDialog = new DestoryAccountDialog(m_window);
        connect(m_destoryAccountDialog, &DestoryAccountDialog::sigDestorySuccess, this,
                &AccountMenu::onDestorySuccess);
    }
    m_destoryAccountDialog->setCurrentPhone(UserManager::getInstance()->phonenumber);
    m_destoryAccountDialog->showDialog();
}

// The logout comes before the modal box, which would otherwise delay it until the user confirms.
void AccountMenu::onDestorySuccess()
{
    // The logout keeps the phone number that the message names.
    emit logoutRequested();
    RodeMsgBox box(QCoreApplication::translate("MainWindow", "Tips_DestoryAccountSuccess")
                       .arg(UserManager::getInstance()->phonenumber),
                   0, m_window);
    box.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true, false, true);
    box.exec();
}

void AccountMenu::redeemCode()
{
    // Lives only as long as exec, so each opening starts with a new dialog, unlike the kept ones
    // above.
    RedeemCodeDialog dialog(m_window);
    dialog.exec();
}
