#pragma once

#include "shell/ConsoleMainWindow.h"
#include "widgets/RodeBaseDialog.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVariant>

class AntifraudWidget;
class CloudDefinitions;
class ChildAccountDialog;
class DestoryAccountDialog;
class LoginDialog;
class PurchaseHistoryDialog;
class QAbstractButton;
class QButtonGroup;
class QAction;
class QJsonDocument;
class QLabel;
class QLineEdit;
class QMenu;
class QNetworkReply;
class QPushButton;
class QStackedWidget;
class QWidgetAction;
class QRCodeDialog;
class RebindPhoneDialog;
class RodeMsgBox;
class MsgBoxDialog;
class SettingsDialog;
class ThirdPartyLoginDialog;
class UnbindDialog;
class UpgradeDialog;

// The console's one top-level window: title bar with its own buttons, page
// buttons over a stack of pages, the tray icon, and the switchboard through
// which other parts of the console (on the message bus) change the page, ask
// for the login, report a forced logout or a maintenance and open the
// settings. It also runs the boss key for the whole console.
class MainWindow : public RodeBaseDialog, public ConsoleMainWindow
{
    Q_OBJECT
public:
    // One page button and its page; the customer-service entry has no page.
    struct PageEntry
    {
        QAbstractButton *button = nullptr;
        QWidget *page = nullptr;
    };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QWidget *widget() override { return this; }
    QWidget *loginDialog() override;
    void moveAndShow(int x, int y) override;
    void startLogin() override;
    void setStayHidden(bool stayHidden) override { m_stayHidden = stayHidden; }
    bool showPage(int index) override;

    bool stayHidden() const { return m_stayHidden; }
    const QList<PageEntry> &pageEntries() const { return m_pageEntries; }

    void showFromTray();
    // True: go on quitting.
    bool confirmExit();
    // The news-button's unread mark, with the style sheet following it.
    void setNewsNotifyMode(bool unread);

    // The account menu's multiple-logins switch, which mirrors the account's setting.
    QPushButton *multiLoginSwitch() const { return m_multiLoginSwitch; }
    QMenu *accountMenu() const { return m_accountMenu; }

    // Service-fed extras: the popup notice after login, the QR code of the
    // link button and the cloud-definitions database at start-up.
    void requestAntifraud();
    void requestAntifraudImage();
    void requestQrCodeInfo();
    void requestCloudDefinitions();
    UpgradeDialog *upgradeDialog() const { return m_upgradeDialog; }
    QRCodeDialog *qrCodeDialog() const { return m_qrCodeDialog; }
    AntifraudWidget *antifraudWidget() const { return m_antifraudWidget; }
    PurchaseHistoryDialog *purchaseHistoryDialog() const { return m_purchaseHistoryDialog; }
    // The account dialogs; the rebind and delete ones exist after their first use.
    ThirdPartyLoginDialog *thirdPartyLoginDialog() const { return m_thirdPartyLoginDialog; }
    UnbindDialog *unbindDialog() const { return m_unbindDialog; }
    RebindPhoneDialog *rebindPhoneDialog() const { return m_rebindPhoneDialog; }
    DestoryAccountDialog *destoryAccountDialog() const { return m_destoryAccountDialog; }
    QAction *weChatAction() const { return m_weChatAction; }
    QAction *qqAction() const { return m_qqAction; }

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
    static bool loggedIn();
    void initTray();
    void initMessageBoxes();
    void initTitleButtons();
    void initPanels();
    void initPages();
    void initConnections();
    // The cloud files' loading and the uploads' end (MainWindowCloud.cpp).
    void initCloudFiles();
    void initBossKey();
    void layoutPageButtons();
    void showAfterLogin();
    void loadSavedAccount();
    void showLoginPage();
    void requestUserInfo();
    void onUserInfoReply(QNetworkReply *reply);
    void onUserGuestReply(const QByteArray &body);
    void onMultiLoginReply(bool ok, const QJsonDocument &document);
    void buildAccountMenu();
    void buildUserInfoWidget();
    void onGuestActionReply(const QByteArray &body);
    void requestMigration(const QString &action, const QString &strUuid);
    void adviseWiredNetwork();
    void onUnbindSuccess();
    void onRebindPhoneSuccess(QString strNewPhone);
    void onDestorySuccess();
    void refreshMessagesIfForeground();
    void onMsgDataDownloaded();
    void onStartupTimer();
    void showChildAccountRefusal();
    QPushButton *makeTitleButton(const char *name);
    QAbstractButton *pageButtonOfType(int type) const;

    bool m_stayHidden = false;
    // Set while a login started from the saved account runs inside another one.
    bool m_reenteringLogin = false;
    qint64 m_lastForegroundProcess = 0;
    int m_qrInfoRetries = 0;
    int m_popupRetries = 0;
    int m_popupImageRetries = 0;
    QString m_popupImageUrl;
    CloudDefinitions *m_cloudDefinitions = nullptr;

    AntifraudWidget *m_antifraudWidget = nullptr;
    QWidget *m_blankPanel = nullptr;
    QWidget *m_buttonPanel = nullptr;
    QList<PageEntry> m_pageEntries;
    QStackedWidget *m_pageStack = nullptr;
    QButtonGroup *m_pageGroup = nullptr;
    // Without a parent: it lives as long as the window, shown on its own.
    QPointer<LoginDialog> m_loginDialog;
    UnbindDialog *m_unbindDialog = nullptr;
    RebindPhoneDialog *m_rebindPhoneDialog = nullptr;
    DestoryAccountDialog *m_destoryAccountDialog = nullptr;
    ThirdPartyLoginDialog *m_thirdPartyLoginDialog = nullptr;
    PurchaseHistoryDialog *m_purchaseHistoryDialog = nullptr;
    ChildAccountDialog *m_childAccountDialog = nullptr;
    QRCodeDialog *m_qrCodeDialog = nullptr;
    QPushButton *m_loginButton = nullptr;
    QPushButton *m_userButton = nullptr;
    QPushButton *m_linkButton = nullptr;
    QPushButton *m_newsButton = nullptr;
    MsgBoxDialog *m_msgBoxDialog = nullptr;
    bool m_cloudFilesLoaded = false;
    QPushButton *m_menuButton = nullptr;
    SettingsDialog *m_settingsDialog = nullptr;
    UpgradeDialog *m_upgradeDialog = nullptr;
    QLabel *m_cornerGrip = nullptr;
    QPointer<RodeMsgBox> m_anotherUserBox;
    RodeMsgBox *m_maintenanceBox = nullptr;
    RodeMsgBox *m_remoteAssistanceBox = nullptr;
    QPushButton *m_remoteAssistanceOk = nullptr;
    QPushButton *m_remoteAssistanceCancel = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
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
    QPointer<QLabel> m_phoneLabel;
    QTimer m_startupTimer;
    QNetworkAccessManager m_userInfoNetwork;
    QNetworkAccessManager m_popupNetwork;
    QNetworkAccessManager m_popupImageNetwork;
};
