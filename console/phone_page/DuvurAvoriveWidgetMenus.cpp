// The drop-down menus of the toolbar and of the two select-all boxes, and the
// rule that enables the toolbar with the selection count.
#include "phone_page/DuvurAvoriveWidget.h"

#include "adb/AdbBatchDialog.h"
#include "child_accounts/ChildAccountInfo.h"
#include "child_accounts/ChildAccountManager.h"
#include "config/DevodGlobals.h"
#include "lending/AuthorizationDialog.h"
#include "lending/AuthorizationManagerDialog.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/UserManager.h"
#include "redeem/RedeemReply.h"
#include "util/DisplayScale.h"
#include "util/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

// The menu has no parent widget to own it. The caller fills it and hands it to execToolbarMenu()
// or execSelectionMenu(), which shows it and deletes it, so a handler that returned before that
// call would leave it behind.
QMenu *DuvurAvoriveWidget::newMenu() const
{
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("singleicon_selection_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

// The actions go with their menu: every click builds new ones.
QAction *DuvurAvoriveWidget::addMenuAction(QMenu *menu, const QString &icon, const QString &text,
                                           void (DuvurAvoriveWidget::*slot)())
{
    auto *action = new QAction(text, menu);
    // The select-reverse entries pass a null string here and get no icon.
    if (!icon.isEmpty())
        action->setIcon(QIcon(adjusteResourcePath(icon)));
    // The slot runs on the page while the menu's exec() is still on the stack, so a dialog opened
    // by the slot finishes before the helper deletes the menu.
    connect(action, &QAction::triggered, this, slot);
    menu->addAction(action);
    return action;
}

// Blocks until the menu is closed. The button must be a direct child of m_toolbarPage, because
// geometry() is relative to the parent and is mapped to the screen through that page.
void DuvurAvoriveWidget::execToolbarMenu(QMenu *menu, const QPushButton *button)
{
    // QRect::bottom() is the last row inside the button, hence the extra 1: a button at y 10 with
    // height 30 has bottom() 39, and the menu opens at 40.
    const QPoint corner(button->geometry().left(), button->geometry().bottom() + 1);
    menu->exec(m_toolbarPage->mapToGlobal(corner));
    delete menu;
}

void DuvurAvoriveWidget::execSelectionMenu(QMenu *menu, const QPushButton *button)
{
    // Mapping through the button itself works under whatever parent it has. The menu overlaps the
    // button a little: with height 24 and gScale 1.5 it opens 24 - 6 = 18 pixels below the
    // button's top.
    const QPoint corner = button->mapToGlobal(QPoint(0, 0)) + QPoint(0, button->height() - int(4 * gScale));
    menu->exec(corner);
    delete menu;
}

void DuvurAvoriveWidget::onbtnClickDeviceManager()
{
    QMenu *menu = newMenu();
    addMenuAction(menu, QStringLiteral(":/menu_restart.png"), tr("ToolTip_Restart"),
                  &DuvurAvoriveWidget::onactionClickBatchRestart);
    addMenuAction(menu, QStringLiteral(":/menu_restore.png"), tr("ToolTip_Restore"),
                  &DuvurAvoriveWidget::onactionClickBatchRestore);
    addMenuAction(menu, QStringLiteral(":/menu_newphone.png"), tr("Btn_BatchNewPhone"),
                  &DuvurAvoriveWidget::onactionClickBatchNewPhone);
    // The submenu belongs to the menu and is deleted with it. It is left out when isram is set, as
    // are the two lending entries further down.
    if (!UserManager::getInstance()->isram) {
        auto *children = new QMenu(tr("Action_Distribute"), menu);
        children->setIcon(QIcon(adjusteResourcePath(QStringLiteral(":/subAccount.png"))));
        const QList<ChildAccountInfo> accounts = ChildAccountManager::getInstance()->accountList();
        for (const ChildAccountInfo &account : accounts) {
            // Qt reads an ampersand in an action's text as a mnemonic mark, so the alias goes
            // through escapeMnemonics() first.
            QAction *entry = children->addAction(escapeMnemonics(account.alias));
            // The account is captured by value because the accounts list goes out of scope before
            // the menu is shown; a reference would dangle when the entry is triggered.
            connect(entry, &QAction::triggered, this,
                    [this, account] { assignSelectedToChildAccount(account); });
        }
        // With no accounts a disabled line explains the otherwise empty submenu.
        if (accounts.isEmpty())
            children->addAction(tr("Lb_NoChildAccount"))->setEnabled(false);
        menu->addMenu(children);
    }
    addMenuAction(menu, QStringLiteral(":/menu_bulkedit.png"), tr("Btn_BatchModifyName"),
                  &DuvurAvoriveWidget::onactionClickBatchModifyName);
    addMenuAction(menu, QStringLiteral(":/menu_bulkcopy.png"), tr("Btn_BatchCopyDeviceInfo"),
                  &DuvurAvoriveWidget::onactionClickBatchGetUuids);
    // A child account's phones are its owner's to lend.
    if (!UserManager::getInstance()->isram) {
        // Tested a second time, and not merged with the block above, to keep the lending entries
        // at the end of the menu.
        addMenuAction(menu, QStringLiteral(":/menu_lend.png"), tr("Btn_AuthorizationPhone"),
                      &DuvurAvoriveWidget::onbtnClickAuthorization);
        addMenuAction(menu, QStringLiteral(":/menu_lendings.png"), tr("Btn_AuthorizationManager"),
                      &DuvurAvoriveWidget::onbtnClickAuthorizationManager);
    }
    execToolbarMenu(menu, m_deviceManagerButton);
}

void DuvurAvoriveWidget::onbtnClickAuthorization()
{
    // The uuids are copied before the dialog runs its own event loop, since a list reload during
    // that time may replace the phone records.
    QStringList uuids;
    for (const ItemInfo *phone : selectedPhones())
        uuids.append(phone->guestuuid);
    AuthorizationDialog dialog(uuids, dialogHostWindow());
    dialog.exec();
}

void DuvurAvoriveWidget::onbtnClickAuthorizationManager()
{
    AuthorizationManagerDialog dialog(dialogHostWindow());
    dialog.exec();
}

void DuvurAvoriveWidget::onbtnClickAppManager()
{
    QMenu *menu = newMenu();
    addMenuAction(menu, QStringLiteral(":/menu_install.png"), tr("Title_InstallApp"),
                  &DuvurAvoriveWidget::onactionClickBatchInstallApp);
    addMenuAction(menu, QStringLiteral(":/menu_startapp.png"), tr("Title_RunApp"),
                  &DuvurAvoriveWidget::onactionClickBatchRunApp);
    addMenuAction(menu, QStringLiteral(":/menu_stopapp.png"), tr("Title_StopApp"),
                  &DuvurAvoriveWidget::onactionClickBatchKillApp);
    addMenuAction(menu, QStringLiteral(":/menu_uninstall.png"), tr("Title_UninstallApp"),
                  &DuvurAvoriveWidget::onactionClickBatchUninstallApp);
    addMenuAction(menu, QStringLiteral(":/menu_home.png"), tr("Title_ReturnHome"),
                  &DuvurAvoriveWidget::onactionClickBatchHome);
    addMenuAction(menu, QStringLiteral(":/menu_cleanup.png"), tr("Title_ClearBackground"),
                  &DuvurAvoriveWidget::onactionClickBatchClearBackground);
    execToolbarMenu(menu, m_appManagerButton);
}

void DuvurAvoriveWidget::onbtnClickOperator()
{
    QMenu *menu = newMenu();
    addMenuAction(menu, QStringLiteral(":/menu_script.png"), tr("Btn_BatchScript"),
                  &DuvurAvoriveWidget::onactionClickBatchRunScript);
    addMenuAction(menu, QStringLiteral(":/menu_shake.png"), tr("Btn_BatchShake"),
                  &DuvurAvoriveWidget::onactionClickBatchShake);
    addMenuAction(menu, QStringLiteral(":/menu_adb.png"), tr("Btn_ConnectADB"),
                  &DuvurAvoriveWidget::onactionClickBatchAdb);
    execToolbarMenu(menu, m_batchOperatorButton);
}

void DuvurAvoriveWidget::onbtnClickSelectReverse()
{
    QMenu *menu = newMenu();
    // Has the same text as the entry in the page box's menu, but acts on all of
    // selectionCandidates() and not just the current page.
    addMenuAction(menu, QString(), tr("Btn_SelectReverse"),
                  &DuvurAvoriveWidget::reverseSelection);
    execSelectionMenu(menu, m_listMenuButton);
}

void DuvurAvoriveWidget::onchkClickSelectReverseInPage()
{
    QMenu *menu = newMenu();
    addMenuAction(menu, QString(), tr("Btn_SelectReverse"),
                  &DuvurAvoriveWidget::reverseSelectionInPage);
    execSelectionMenu(menu, m_pageMenuButton);
}

void DuvurAvoriveWidget::selectCountChanged(int nCount)
{
    const bool any = nCount != 0;
    m_deviceManagerButton->setEnabled(any);
    m_appManagerButton->setEnabled(any);
    m_batchOperatorButton->setEnabled(any);
    // The switch counts as disabled with nothing selected and sync off. With a count of 0 but the
    // switch checked it stays usable, so that sync mode can still be ended.
    const bool syncDisabled = !any && !m_syncSwitch->isChecked();
    // A property and not setEnabled(false), because a disabled widget gets no clicks;
    // onbtnClickSwitchSyncMode() reads the property and answers the click with a tip.
    m_syncSwitch->setProperty("disabled", syncDisabled);
    // Qt does not evaluate style sheet rules again when a dynamic property changes; unpolish and
    // polish make it do so.
    QApplication::style()->unpolish(m_syncSwitch);
    QApplication::style()->polish(m_syncSwitch);
    m_syncLabel->setEnabled(!syncDisabled);
    refreshSelectState();
    // An ADB dialog that is already open follows the selection: both the enabling and its list get
    // the same new set of phones.
    if (m_adbDialog->isVisible()) {
        const QList<QPair<QString, QString>> phones = selectedPhonesSupporting(64);
        enableAdbFor(phones);
        m_adbDialog->setDeviceInfos(phones);
    }
}
