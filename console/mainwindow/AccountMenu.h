#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

class ChildAccountDialog;
class DestoryAccountDialog;
class LoginDialog;
class PurchaseHistoryDialog;
class QAction;
class QJsonDocument;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QWidget;
class QWidgetAction;
class RebindPhoneDialog;
class ThirdPartyLoginDialog;
class UnbindDialog;

// The user button's menu: the user-info block with its nickname editor, the
// account submenu (multiple-logins switch, third-party binding, password,
// phone, account deletion) and the child-account, redeem, purchase-history
// and logout entries, with the dialogs they open. Widgets and dialogs are the
// window's children, as a menu's and a dialog's parent must be a widget.
class AccountMenu : public QObject
{
    Q_OBJECT
public:
    // userButton: where the menu opens and whose text follows the nickname.
    AccountMenu(QWidget *window, QPushButton *userButton);
    // Deletes the user-info entry, which deletes the block itself.
    ~AccountMenu() override;

    // Made after the pages, as the window always made them.
    void createDialogs();
    // The dialogs the password and third-party entries open.
    void setLoginDialogs(LoginDialog *login, ThirdPartyLoginDialog *thirdParty);

    // The entries that follow the logged-in account.
    void showAccount();
    // Closes what belongs to the session before the credentials go.
    void hideChildAccounts();
    void closeUserMenu();

    void showUserMenu();
    void editNickName();
    void toggleMultipleLogins();
    void modifyPassword();
    void rebindPhone();
    void destroyAccount();
    void showChildAccounts();
    void redeemCode();
    void showPurchaseHistory();
    void bindFinished();

    QMenu *accountMenu() const { return m_accountMenu; }
    QPushButton *multiLoginSwitch() const { return m_multiLoginSwitch; }
    QAction *weChatAction() const { return m_weChatAction; }
    QAction *qqAction() const { return m_qqAction; }
    UnbindDialog *unbindDialog() const { return m_unbindDialog; }
    RebindPhoneDialog *rebindPhoneDialog() const { return m_rebindPhoneDialog; }
    DestoryAccountDialog *destoryAccountDialog() const { return m_destoryAccountDialog; }
    PurchaseHistoryDialog *purchaseHistoryDialog() const { return m_purchaseHistoryDialog; }

public slots:
    void finishNickNameEdit();
    void bindThirdParty();

signals:
    void logoutRequested();

private:
    void buildMenu();
    void buildUserInfoWidget();
    void onMultiLoginReply(bool ok, const QJsonDocument &document);
    void onUnbindSuccess();
    void onRebindPhoneSuccess(QString strNewPhone);
    void onDestorySuccess();

    QWidget *m_window;
    QPushButton *m_userButton;
    QPointer<LoginDialog> m_loginDialog;
    ThirdPartyLoginDialog *m_thirdPartyLoginDialog = nullptr;
    UnbindDialog *m_unbindDialog = nullptr;
    RebindPhoneDialog *m_rebindPhoneDialog = nullptr;
    DestoryAccountDialog *m_destoryAccountDialog = nullptr;
    PurchaseHistoryDialog *m_purchaseHistoryDialog = nullptr;
    ChildAccountDialog *m_childAccountDialog = nullptr;
    QMenu *m_accountMenu = nullptr;
    QPushButton *m_multiLoginSwitch = nullptr;
    QAction *m_weChatAction = nullptr;
    QAction *m_qqAction = nullptr;
    QAction *m_modifyPasswordAction = nullptr;
    QAction *m_changePhoneAction = nullptr;
    QAction *m_destoryAccountAction = nullptr;
    QAction *m_childAccountAction = nullptr;
    QAction *m_redeemCodeAction = nullptr;
    QAction *m_purchaseHistoryAction = nullptr;
    QAction *m_logoutAction = nullptr;
    QPointer<QMenu> m_userMenu;
    QPointer<QWidget> m_userInfoWidget;
    QPointer<QWidgetAction> m_userInfoAction;
    QStackedWidget *m_nickNameStack = nullptr;
    QLabel *m_nickNameLabel = nullptr;
    QLineEdit *m_nickNameEdit = nullptr;
    // The alias the editor holds unedited: the last one shown or sent.
    QString m_editedAlias;
    QPointer<QLabel> m_phoneLabel;
    QNetworkAccessManager m_userInfoNetwork;
};
