#pragma once

#include "login/SignInLog.h"
#include "mainwindow/MainPages.h"
#include "shell/ConsoleMainWindow.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVariant>

class AccountMenu;
class AntifraudPopup;
class AntifraudWidget;
class CloudDefinitions;
class CloudFilesLoader;
class ConsoleTray;
class DestoryAccountDialog;
class GuestRequests;
class LinkQrCode;
class LoginRoad;
class MessageNotice;
class PurchaseHistoryDialog;
class QAction;
class QLabel;
class QMenu;
class QNetworkReply;
class QPushButton;
class QRCodeDialog;
class RebindPhoneDialog;
class RodeMsgBox;
class SettingsDialog;
class ThirdPartyLoginDialog;
class UnbindDialog;
class UpgradeDialog;

// The console's one top-level window: title bar with its own buttons, page
// buttons over a stack of pages, the tray icon, and the switchboard through
// which other parts of the console (on the message bus) change the page, ask
// for the login, report a forced logout or a maintenance and open the
// settings. It also runs the boss key for the whole console. Each concern
// with its own state is a part the window owns and wires (the page row, the
// login road, the account menu, the tray, the message notice, the link
// button's QR code, the popup notice, the guest requests, the cloud files'
// loading); the window's slots forward to them.
class MainWindow : public RodeBaseDialog, public ConsoleMainWindow
{
    Q_OBJECT
public:
    // One page button and its page; the customer-service entry has no page.
    using PageEntry = MainPages::PageEntry;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QWidget *widget() override { return this; }
    QWidget *loginDialog() override;
    void moveAndShow(int x, int y) override;
    void startLogin() override;
    void setStayHidden(bool stayHidden) override { m_stayHidden = stayHidden; }
    bool showPage(int index) override;

    bool stayHidden() const { return m_stayHidden; }
    const QList<PageEntry> &pageEntries() const;

    void showFromTray();
    // True: go on quitting.
    bool confirmExit();
    // The news-button's unread mark, with the style sheet following it.
    void setNewsNotifyMode(bool unread);

    // The account menu's multiple-logins switch, which mirrors the account's setting.
    QPushButton *multiLoginSwitch() const;
    QMenu *accountMenu() const;

    // Service-fed extras: the popup notice after login, the QR code of the
    // link button and the cloud-definitions database at start-up.
    void requestAntifraud();
    void requestAntifraudImage();
    void requestQrCodeInfo();
    void requestCloudDefinitions();
    UpgradeDialog *upgradeDialog() const { return m_upgradeDialog; }
    QRCodeDialog *qrCodeDialog() const;
    AntifraudWidget *antifraudWidget() const;
    PurchaseHistoryDialog *purchaseHistoryDialog() const;
    // The account dialogs; the rebind and delete ones exist after their first use.
    ThirdPartyLoginDialog *thirdPartyLoginDialog() const;
    UnbindDialog *unbindDialog() const;
    RebindPhoneDialog *rebindPhoneDialog() const;
    DestoryAccountDialog *destoryAccountDialog() const;
    QAction *weChatAction() const;
    QAction *qqAction() const;

    // Posted to this window by the installer download when it is finished.
    int downloadFinishedEventType = 0;

signals:
    void sigOpenPanel(int nIndex);
    void sigLogin();
    void sigLogout(QString strContent);
    void sigServerUnderMaintenance();
    void sigShowPayment(bool);
    void sigRefreshItem(QString strUuid);
    void sigRefreshScriptStatus(QString strUuid);
    void sigRefreshChildAccount();

public slots:
    void onRestart();
    void onLoginError(int, QString infoString);
    void onLoginFinished();
    void onBindFinished();
    void onLoginDataReady();
    void onPingFinished(int iResult, QString errorString);
    void onThirdLogin(int nType, bool bAutoLogin);
    void onFindUpgrade();
    void setAllMsgRead();
    QVariant selectPanel(QVariant *data);
    QVariant onLogin(QVariant *data);
    void onLogout(QVariant *variant);
    void onServerUnderMaintenance(QVariant *data);
    void onOpenSettingDialog(QVariant *page);
    void onTriggerBosskey();
    void onRegisterBossKey();
    QVariant onFilterTriggerBosskey(QVariant *data);
    void onIconActivated(QSystemTrayIcon::ActivationReason reason);
    void onOutmigtationWithoutData(QString strUuid);
    void onOutmigtation(QString strUuid);
    void onRequestAntifraud(QNetworkReply *reply);
    void onRequestAntifraudImageFinished(QNetworkReply *reply);
    void onbtnClickExit();
    void onbtnClickSelectPanel();
    void onbtnClickOpenCustomerService();
    void onbtnClickLogin();
    void onbtnClickUserInfo();
    void onbtnClickQRCode();
    void onbtnClickNews();
    void onbtnClickMenu();
    void onbtnClickEditNikeName();
    void onbtnClickAllowMultipleLogins();
    void onbtnClickBindThirdParty();
    void onbtnClickModifyPassword();
    void onbtnClickRebindPhone();
    void onbtnClickLogout();
    void onRequestLogout(QString strContent);
    void onRequestServerUnderMaintenance();
    void onAskRemoteAssistance(QString strUuid);
    void onNikeNameEditFinished();
    void onactClickDestoryAccount();
    void onactClickChildAccountManager();
    void onactClickRedeemCode();
    void onactClickPurchaseHistory();
    void onSelectPanel(int nIndex);
    void onRequestQRCodeInfoFinished(QNetworkReply *reply);
    void onTrayMenuShowPanelClicked(bool);
    void onTrayMenuQuitClicked();
    void onDirectCloseApp();
    void onCheckUpdate();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int r) override;
    int winHitTest(QMouseEvent *event) override;

private:
    void initMessageBoxes();
    void initTitleButtons();
    void initPages();
    void initConnections();
    void initBossKey();
    void showAfterLogin();
    // Ends the session: logged, then everything of the account let go.
    void signOut(SignInLog::SignOutReason reason, const QString &serviceText = QString());
    // The console ends with the account still signed in: its session ends
    // with it, logged once however many ways ask for the end.
    void logSessionEndsWithConsole();
    // The window's share once the account's user information is in.
    void onUserInfoStored();
    void adviseWiredNetwork();
    void onStartupTimer();
    QPushButton *makeTitleButton(const char *name);

    bool m_stayHidden = false;
    // Set while a login started from the saved account runs inside another one.
    bool m_reenteringLogin = false;
    bool m_sessionEndLogged = false;
    CloudDefinitions *m_cloudDefinitions = nullptr;
    AccountMenu *m_account = nullptr;
    MainPages *m_pages = nullptr;
    ConsoleTray *m_tray = nullptr;
    GuestRequests *m_guestRequests = nullptr;
    LinkQrCode *m_linkQrCode = nullptr;
    AntifraudPopup *m_antifraud = nullptr;
    MessageNotice *m_messages = nullptr;
    CloudFilesLoader *m_cloudFiles = nullptr;
    LoginRoad *m_login = nullptr;


    QPushButton *m_loginButton = nullptr;
    QPushButton *m_userButton = nullptr;
    QPushButton *m_linkButton = nullptr;
    QPushButton *m_newsButton = nullptr;
    QPushButton *m_menuButton = nullptr;
    SettingsDialog *m_settingsDialog = nullptr;
    UpgradeDialog *m_upgradeDialog = nullptr;
    QLabel *m_cornerGrip = nullptr;
    QPointer<RodeMsgBox> m_anotherUserBox;
    RodeMsgBox *m_maintenanceBox = nullptr;
    QTimer m_startupTimer;
};
