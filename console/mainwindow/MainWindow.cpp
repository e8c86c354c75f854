#include "mainwindow/MainWindow.h"

#include "account/DestoryAccountDialog.h"
#include "account/PingManager.h"
#include "account/RebindPhoneDialog.h"
#include "account/ThirdPartyLoginDialog.h"
#include "account/UnbindDialog.h"
#include "adb/AdbManager.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountDialog.h"
#include "child_accounts/ChildAccountManager.h"
#include "cloud_files/FileManagerWidget.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/AdInfoManager.h"
#include "extras/AntifraudWidget.h"
#include "extras/CloudDefinitions.h"
#include "extras/DownloadEvent.h"
#include "extras/PurchaseHistoryDialog.h"
#include "extras/QRCodeDialog.h"
#include "extras/UpgradeDialog.h"
#include "help/FaqWidget.h"
#include "help/NetworkChecker.h"
#include "login/AccountConventions.h"
#include "login/LoginDialog.h"
#include "mainwindow/MainPageButton.h"
#include "mainwindow/MainWindowGeometry.h"
#include "messages/MsgBoxData.h"
#include "messages/MsgBoxDialog.h"
#include "phone_model/DeviceListReply.h"
#include "phone_model/FileManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "phone_page/DuvurAvoriveWidget.h"
#include "platform/ForegroundWindow.h"
#include "redeem/RedeemCodeDialog.h"
#include "scripts/ConsoleScriptStorage.h"
#include "scripts/ScriptFilesManager.h"
#include "settings/SettingsDialog.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleMain.h"
#include "shell/ConsoleUtils.h"
#include "shell/ServiceResultCodes.h"
#include "shop/FeatureDetailDialog.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentManagerWidget.h"
#include "shop/ShopPayDialogs.h"
#include "shortcuts/BosskeyManager.h"
#include "shortcuts/ShortCutsManager.h"
#include "storage/ConfigDBManager.h"
#include "util/DisplayScale.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/WindowHelpers.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <memory>

namespace {
// How long after the last message download a return to the console asks again.
constexpr qint64 kMessageRefreshMs = 10800000;

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}
} // namespace

bool MainWindow::loggedIn()
{
    return !UserManager::getInstance()->username.isEmpty();
}

MainWindow::MainWindow(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    downloadFinishedEventType = QEvent::registerEventType();
    // The title widget's own drag-resize stays off: the window resizes from its border.
    m_resizeEnabled = true;
    m_maximizeEnabled = true;

    const QList<QScreen *> screens = QGuiApplication::screens();
    const QRect screenGeometry = screens.isEmpty() ? QRect() : screens.first()->geometry();
    const QRect available = screens.isEmpty() ? QRect() : screens.first()->availableGeometry();
    const MainWindowSize start = mainWindowStartSize(screenGeometry, available, gScale);
    resize(start.size);
    setMinimumHeight(start.minimumHeight);

    m_minimizeButton->show();
    m_maximizeButton->show();
    disconnect(m_closeButton, nullptr, this, nullptr);
    connect(m_closeButton, &QToolButton::clicked, this, &MainWindow::onbtnClickExit);

    setFrameTitle(tr("Title_DuvurAvoriveName"));
    setWindowTitle(tr("Title_DuvurAvoriveName"));
    setFrameIcon(QPixmap(adjusteResourcePath(QStringLiteral(":/logo.png")))
                     .scaled(scaledPixels(20), scaledPixels(20), Qt::KeepAspectRatio, Qt::SmoothTransformation),
                 0);

    initTray();
    m_settingsDialog = new SettingsDialog(this);
    m_upgradeDialog = new UpgradeDialog(this);
    initMessageBoxes();
    initTitleButtons();
    buildAccountMenu();
    initPanels();

    m_loginDialog = new LoginDialog(nullptr);
    m_thirdPartyLoginDialog = new ThirdPartyLoginDialog(m_loginDialog);
    m_unbindDialog = new UnbindDialog(this);
    m_childAccountDialog = new ChildAccountDialog(this);
    m_qrCodeDialog = new QRCodeDialog(this);

    initPages();

    m_cornerGrip = new QLabel(this);
    m_cornerGrip->setObjectName(QStringLiteral("mainwindow_scrach"));
    m_cornerGrip->setMouseTracking(true);
    m_cornerGrip->installEventFilter(this);
    m_cornerGrip->show();

    initConnections();
    m_startupTimer.setSingleShot(true);
    m_startupTimer.start(1000);
    initBossKey();

    m_antifraudWidget = new AntifraudWidget(m_contentWidget);
    m_antifraudWidget->hide();
    connect(m_antifraudWidget, &AntifraudWidget::sig_closeWidget, this, [](bool notRemind) {
        if (notRemind)
            RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::showantifraud, true);
    });
    m_cloudDefinitions = new CloudDefinitions(this);
}

MainWindow::~MainWindow()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleServiceMessage("SELECT_PANEL");
    bus->unregisterModuleServiceMessage("REQUEST_USER_LOGIN");
    bus->unregisterModuleMessage("REQUEST_USER_LOGOUT", this);
    bus->unregisterModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", this);
    bus->unregisterModuleMessage("OPEN_SETTING", this);
    bus->unregisterModuleMessage("GLOBAL_BOSSKEY_TRIGGER", this);
    if (BosskeyManager::_instance && BosskeyManager::_instance->m_mainWidget == this)
        BosskeyManager::_instance->m_mainWidget = nullptr;
    m_startupTimer.stop();
    delete m_anotherUserBox;
    // Before the window's children go: it deletes the user-info block itself.
    delete m_userInfoAction;
    // Also when it became this window's child: deleting it first takes it off the child list.
    delete m_loginDialog;
}

void MainWindow::initTray()
{
    auto *showPanel = new QAction(tr("Action_ShowMainPanel"), this);
    connect(showPanel, &QAction::triggered, this, &MainWindow::onTrayMenuShowPanelClicked);
    auto *exitAction = new QAction(tr("Action_Exit"), this);
    connect(exitAction, &QAction::triggered, this, &MainWindow::onTrayMenuQuitClicked);
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(showPanel);
    m_trayMenu->addAction(exitAction);
    // Desktops without a tray get none: the window is then reached through "activatewindow".
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = new QSystemTrayIcon(QIcon(adjusteResourcePath(QStringLiteral(":/win_logo.png"))), this);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::onIconActivated);
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->setToolTip(tr("Title_MultipleManagerName"));
    m_trayIcon->setVisible(false);
}

void MainWindow::initMessageBoxes()
{
    m_anotherUserBox = new RodeMsgBox(tr("Tips_AnotherUserHasLogin"), 0, nullptr);
    QPushButton *ok = m_anotherUserBox->addButton(tr("Btn_OK"), true, false, true);
    connect(ok, &QPushButton::clicked, this, &MainWindow::onbtnClickLogin);

    m_maintenanceBox = new RodeMsgBox(errorCodeText(-21), 0, this);

    m_remoteAssistanceBox = new RodeMsgBox(
        tr("Tips_AreYouWantToQueryRemoteAssistance").arg(QStringLiteral("00000000")), 0, this);
    m_remoteAssistanceBox->getTitleButton(DIALOG_BUTTON_CLOSE)->hide();
    m_remoteAssistanceOk = m_remoteAssistanceBox->addButton(tr("Btn_OK"), true, false, true);
    m_remoteAssistanceCancel = m_remoteAssistanceBox->addButton(tr("Btn_Cancel"), false, false, true);
}

QPushButton *MainWindow::makeTitleButton(const char *name)
{
    auto *button = new QPushButton(m_titleWidget);
    button->setObjectName(QLatin1String(name));
    button->setMouseTracking(true);
    return button;
}

void MainWindow::initTitleButtons()
{
    m_loginButton = makeTitleButton("login-button");
    m_loginButton->setText(tr("Btn_NotLogin"));
    m_loginButton->setFixedHeight(m_titleButtonHeight);

    m_userButton = makeTitleButton("user-button");
    m_userButton->setText(escapeMnemonics(UserManager::getInstance()->alias));
    m_userButton->setFixedHeight(m_titleButtonHeight);

    m_linkButton = makeTitleButton("link-button");
    m_linkButton->setFixedSize(m_titleButtonWidth, m_titleButtonHeight);
    m_linkButton->installEventFilter(this);
    m_linkButton->setToolTip(tr("ToolTip_PhoneApp"));

    m_newsButton = makeTitleButton("news-button");
    m_newsButton->setProperty("notifyMode", 0);
    m_newsButton->setFixedSize(m_titleButtonWidth, m_titleButtonHeight);
    m_newsButton->setToolTip(tr("ToolTip_Messages"));

    m_menuButton = makeTitleButton("menu-button");
    m_menuButton->setProperty("notifyMode", 0);
    m_menuButton->setFixedSize(m_titleButtonWidth, m_titleButtonHeight);
    m_menuButton->setToolTip(tr("ToolTip_Settings"));

    QWidget *previous = nullptr;
    for (QPushButton *button : {m_loginButton, m_userButton, m_linkButton, m_newsButton, m_menuButton}) {
        insertItemAfterItem(button, previous);
        previous = button;
    }
    // Inserting shows every item; the user button waits for a login.
    m_userButton->hide();
}

void MainWindow::initPanels()
{
    m_buttonPanel = new QWidget(this);
    m_buttonPanel->setObjectName(QStringLiteral("mainwindow_buttonpanel"));
    m_buttonPanel->setFixedHeight(scaledPixels(38));
    m_pageStack = new QStackedWidget(m_contentWidget);
    m_blankPanel = new QWidget(m_contentWidget);
    m_blankPanel->setObjectName(QStringLiteral("mainwindow_blankpanel"));
    m_blankPanel->setFixedWidth(scaledPixels(304));
    m_buttonPanel->installEventFilter(this);
    m_pageStack->installEventFilter(this);
    m_blankPanel->installEventFilter(this);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_blankPanel);
    row->addWidget(m_buttonPanel);
    auto *column = new QVBoxLayout(m_contentWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(m_pageStack);
}

void MainWindow::initPages()
{
    m_pageGroup = new QButtonGroup(this);
    m_pageGroup->setExclusive(true);

    struct Row
    {
        int type;
        QString text;
        const char *normal;
        const char *checked;
    };
    const Row rows[] = {
        {0, tr("Btn_DuvurAvorive"), ":/tag_device.png", ":/tag_device_pressed.png"},
        {1, tr("Btn_FileManager"), ":/tag_file.png", ":/tag_file_pressed.png"},
        {2, tr("Btn_PaymentManager"), ":/tag_trolley.png", ":/tag_trolley_pressed.png"},
        {3, tr("Btn_FAQ"), ":/tag_FAQ.png", ":/tag_FAQ_pressed.png"},
        {4, tr("Btn_CustomerService"), ":/tag_service.png", ":/tag_service.png"},
    };
    for (const Row &row : rows) {
        auto *button = new MainPageButton(row.text, m_buttonPanel);
        button->setProperty("type", row.type);
        button->setIcons(QPixmap(adjusteResourcePath(QLatin1String(row.normal))),
                         QPixmap(adjusteResourcePath(QLatin1String(row.checked))));
        button->setFixedSize(scaledPixels(120), m_buttonPanel->height());

        QWidget *page = nullptr;
        switch (row.type) {
        case 0:
            page = new DuvurAvoriveWidget(m_pageStack);
            break;
        case 1:
            page = new FileManagerWidget(m_pageStack);
            break;
        case 2: {
            auto *shop = new PaymentManagerWidget(m_pageStack);
            installShopPayRoad(shop, this);
            page = shop;
            break;
        }
        case 3:
            page = new FaqWidget(m_pageStack);
            break;
        default:
            break;
        }
        if (page) {
            button->setCheckable(true);
            connect(button, &QPushButton::clicked, this, &MainWindow::onbtnClickSelectPanel);
            m_pageStack->addWidget(page);
            m_pageGroup->addButton(button);
        } else {
            connect(button, &QPushButton::clicked, this, &MainWindow::onbtnClickOpenCustomerService);
        }
        m_pageEntries.append({button, page});

        if (row.type == 2) {
            connect(this, &MainWindow::sigShowPayment, this, [this, button](bool show) {
                const bool hidesShownShop = !show && button->isChecked();
                button->setVisible(show);
                if (hidesShownShop && !m_pageEntries.isEmpty())
                    m_pageEntries.first().button->click();
            });
        }
    }
    m_pageEntries.first().button->setChecked(true);
    layoutPageButtons();

    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->registerModuleServiceMessage("SELECT_PANEL", "selectPanel", this);
    bus->registerModuleServiceMessage("REQUEST_USER_LOGIN", "onLogin", this);
    bus->registerModuleMessage("REQUEST_USER_LOGOUT", "onLogout", this);
    bus->registerModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", "onServerUnderMaintenance", this);
    bus->registerModuleMessage("OPEN_SETTING", "onOpenSettingDialog", this);
}

void MainWindow::layoutPageButtons()
{
    delete m_buttonPanel->layout();
    auto *layout = new QHBoxLayout(m_buttonPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const PageEntry &entry : qAsConst(m_pageEntries))
        layout->addWidget(entry.button);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Expanding));
}

void MainWindow::initConnections()
{
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    ClientManager *link = ClientManager::getInstance();

    connect(PingManager::getInstance(), &PingManager::onPingFinished, this, &MainWindow::onPingFinished);
    connect(PhoneManager::getInstance(), &PhoneManager::sigAskRemoteAssistance, this,
            &MainWindow::onAskRemoteAssistance);
    connect(link, &ClientManager::sigOutmigtation, this, &MainWindow::onOutmigtation);
    connect(link, &ClientManager::sigOutmigtationWithoutData, this, &MainWindow::onOutmigtationWithoutData);
    connect(this, &MainWindow::sigOpenPanel, this, &MainWindow::onSelectPanel);
    connect(this, &MainWindow::sigLogin, this, &MainWindow::onbtnClickLogin);
    connect(this, &MainWindow::sigLogout, this, &MainWindow::onRequestLogout);
    connect(this, &MainWindow::sigServerUnderMaintenance, this, &MainWindow::onRequestServerUnderMaintenance);
    connect(this, &MainWindow::sigRefreshChildAccount, ChildAccountManager::getInstance(),
            &ChildAccountManager::requestAccountList);
    connect(m_loginButton, &QPushButton::clicked, this, &MainWindow::onbtnClickLogin);
    connect(m_userButton, &QPushButton::clicked, this, &MainWindow::onbtnClickUserInfo);
    connect(m_linkButton, &QPushButton::clicked, this, &MainWindow::onbtnClickQRCode);
    connect(m_newsButton, &QPushButton::clicked, this, &MainWindow::onbtnClickNews);
    connect(m_menuButton, &QPushButton::clicked, this, &MainWindow::onbtnClickMenu);
    connect(m_loginDialog, &LoginDialog::sigLoginError, this, &MainWindow::onLoginError);
    connect(m_loginDialog, &LoginDialog::sigLoginFinished, this, &MainWindow::onLoginFinished);
    connect(m_loginDialog, &LoginDialog::sigThirdLogin, this, &MainWindow::onThirdLogin);
    connect(m_loginDialog, &LoginDialog::sigLogout, this, &MainWindow::onbtnClickLogout);
    connect(m_loginDialog, &LoginDialog::sigExit, this, &MainWindow::onTrayMenuQuitClicked);
    connect(m_thirdPartyLoginDialog, &ThirdPartyLoginDialog::sigLoginError, this, &MainWindow::onLoginError);
    connect(m_thirdPartyLoginDialog, &ThirdPartyLoginDialog::sigLoginFinished, this, &MainWindow::onLoginFinished);
    connect(m_thirdPartyLoginDialog, &ThirdPartyLoginDialog::sigBindFinished, this, &MainWindow::onBindFinished);
    connect(m_unbindDialog, &UnbindDialog::sigUnbindSuccess, this, &MainWindow::onUnbindSuccess);
    connect(m_upgradeDialog, &UpgradeDialog::sigFindUpgrade, this, &MainWindow::onFindUpgrade);
    connect(m_upgradeDialog, &UpgradeDialog::sigCloseApp, this, &MainWindow::onDirectCloseApp);
    connect(&m_popupNetwork, &QNetworkAccessManager::finished, this, &MainWindow::onRequestAntifraud);
    connect(&m_popupImageNetwork, &QNetworkAccessManager::finished, this,
            &MainWindow::onRequestAntifraudImageFinished);
    connect(MsgBoxData::getInstance(), &MsgBoxData::emitMsgDataDownloaded, this, &MainWindow::onMsgDataDownloaded);
    connect(&m_startupTimer, &QTimer::timeout, this, &MainWindow::onStartupTimer);
    connect(qApp, &QCoreApplication::aboutToQuit, &m_startupTimer, &QTimer::stop);
    ScriptFilesManager *scripts = ScriptFilesManager::getInstance();
    scripts->setStorage(std::make_shared<ConsoleScriptStorage>());
    scripts->setShortcutParent(this);
    connect(scripts, &ScriptFilesManager::sig_loadScriptFileFinished, scripts, &ScriptFilesManager::updateShortcuts);
    connect(ShortCutsManager::_instance, &ShortCutsManager::updateShortCutKey, link,
            &ClientManager::pushUpdateShortcut);
    connect(m_settingsDialog, &SettingsDialog::sigRestart, this, &MainWindow::onRestart);
    initCloudFiles();
}

void MainWindow::initBossKey()
{
    BosskeyManager *manager = BosskeyManager::get();
    manager->m_mainWidget = this;
    manager->start(QThread::InheritPriority);
    connect(manager, &BosskeyManager::registerBosskey, this, &MainWindow::onRegisterBossKey, Qt::QueuedConnection);
    connect(
        manager, &BosskeyManager::activated, this,
        [this] {
            onTriggerBosskey();
            ClientManager::getInstance()->pushBossKey(QString());
        },
        Qt::QueuedConnection);
    MessageCenter::defaultCenter()->registerModuleMessage("GLOBAL_BOSSKEY_TRIGGER", "onFilterTriggerBosskey", this);
}

QWidget *MainWindow::loginDialog()
{
    return m_loginDialog;
}

void MainWindow::moveAndShow(int x, int y)
{
    if (x < 0)
        x = 1;
    if (y < 0)
        y = this->y();
    move(x, y);
    showFromTray();
}

void MainWindow::showFromTray()
{
    if (isMinimized())
        showNormal();
    else
        show();
    activateWidget(this);
    if (m_trayIcon)
        m_trayIcon->setVisible(true);
}

bool MainWindow::showPage(int index)
{
    if (index < 0 || index >= m_pageEntries.size())
        return false;
    const PageEntry &entry = m_pageEntries.at(index);
    if (entry.button->property("type").toInt() == 2 && UserManager::getInstance()->isram) {
        showChildAccountRefusal();
        return false;
    }
    // The customer-service entry has no page to show.
    if (!entry.page)
        return false;
    entry.button->setChecked(true);
    m_pageStack->setCurrentWidget(entry.page);
    return true;
}

void MainWindow::showChildAccountRefusal()
{
    RodeMsgBox box(tr("Tips_PlsContactMainAccountToPay"), 0, this);
    box.addButton(tr("Btn_OK"));
    box.exec();
}

QAbstractButton *MainWindow::pageButtonOfType(int type) const
{
    for (const PageEntry &entry : m_pageEntries) {
        if (entry.button->property("type").toInt() == type)
            return entry.button;
    }
    return nullptr;
}

void MainWindow::onSelectPanel(int nIndex)
{
    QAbstractButton *button = pageButtonOfType(nIndex);
    if (!button)
        return;
    if (nIndex == 2 && UserManager::getInstance()->isram) {
        showChildAccountRefusal();
        return;
    }
    button->click();
}

void MainWindow::onbtnClickSelectPanel()
{
    for (const PageEntry &entry : qAsConst(m_pageEntries)) {
        if (entry.button != sender() || !entry.page)
            continue;
        m_pageStack->setCurrentWidget(entry.page);
        if (auto *shop = qobject_cast<PaymentManagerWidget *>(entry.page))
            shop->onbtnClickSelectPanel(false);
        return;
    }
}

void MainWindow::onbtnClickOpenCustomerService()
{
    FeatureDetailDialog dialog(tr("Lb_CustomerService_Title"), tr("Lb_CustomerService_Description"), this);
    dialog.setButtonText(tr("Btn_Contact_CustomerService"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QUrl url(gHostAddress + QStringLiteral("/help/kf.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("username"), UserManager::getInstance()->username);
    url.setQuery(query);
    QDesktopServices::openUrl(url);
}

QVariant MainWindow::selectPanel(QVariant *data)
{
    if (data)
        emit sigOpenPanel(data->toInt());
    return QVariant();
}

QVariant MainWindow::onLogin(QVariant *)
{
    emit sigLogin();
    return QVariant();
}

void MainWindow::onLogout(QVariant *variant)
{
    emit sigLogout(variant ? errorCodeText(variant->toInt()) : QString());
}

void MainWindow::onServerUnderMaintenance(QVariant *)
{
    emit sigServerUnderMaintenance();
}

void MainWindow::onOpenSettingDialog(QVariant *page)
{
    const int index = page ? page->toInt() : 0;
    m_settingsDialog->showCentered();
    m_settingsDialog->selectPage(index);
}

void MainWindow::onbtnClickMenu()
{
    m_settingsDialog->showCentered();
}

void MainWindow::onRequestLogout(QString strContent)
{
    onbtnClickLogout();
    m_anotherUserBox->setText(strContent.isEmpty() ? tr("Tips_OperatorTokenExpired") : strContent);
    if (!m_anotherUserBox->isVisible())
        m_anotherUserBox->exec();
}

void MainWindow::onRequestServerUnderMaintenance()
{
    onbtnClickLogout();
    if (!m_maintenanceBox->isVisible())
        m_maintenanceBox->exec();
}

void MainWindow::onMsgDataDownloaded()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::lastquerymsg,
                                             QDateTime::currentMSecsSinceEpoch());
    setNewsNotifyMode(MsgBoxData::getInstance()->hasUnreadNotice());
}

void MainWindow::setNewsNotifyMode(bool unread)
{
    m_newsButton->setProperty("notifyMode", unread ? QStringLiteral("1") : QStringLiteral("0"));
    QApplication::style()->polish(m_newsButton);
}

void MainWindow::onactClickChildAccountManager()
{
    m_childAccountDialog->show();
}

void MainWindow::onactClickPurchaseHistory()
{
    if (!m_purchaseHistoryDialog)
        m_purchaseHistoryDialog = new PurchaseHistoryDialog(this);
    m_purchaseHistoryDialog->showFirstPage();
}

void MainWindow::onPingFinished(int iResult, QString)
{
    checkSessionError(iResult);
}

void MainWindow::onStartupTimer()
{
    requestCloudDefinitions();
    onCheckUpdate();
    m_qrInfoRetries = 0;
    requestQrCodeInfo();
}

// Login state.

void MainWindow::loadSavedAccount()
{
    UserManager *user = UserManager::getInstance();
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    QString name;
    QString usertoken;
    QString accesstoken;
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::lastlogintype).toInt() != 0)
        db->getCurrentChildInfo(nullptr, &name, &usertoken, &accesstoken, nullptr);
    else
        db->getCurrentUserInfo(nullptr, &name, &usertoken, &accesstoken, nullptr);
    user->username = name;
    user->usertoken = usertoken;
    user->accesstoken = accesstoken;
}

void MainWindow::showLoginPage()
{
    QString token;
    bool save = false;
    ConfigDBManager::getConfigManager()->getCurrentUserInfo(nullptr, nullptr, nullptr, &token, &save);
    m_loginDialog->showPage(LoginDialog::MainPage, !token.isEmpty() && save ? 1 : 0);
    m_loginDialog->showCentered();
}

void MainWindow::startLogin()
{
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::autologin).toBool()) {
        loadSavedAccount();
        onLoginFinished();
        return;
    }
    m_loginDialog->setExitOnClose(true);
    showLoginPage();
}

void MainWindow::showAfterLogin()
{
    showFromTray();
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        const QRect area = screens.first()->availableGeometry();
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
    UserManager *user = UserManager::getInstance();
    // Once at most, and only when the saved account names someone: a saved
    // account without a name would come back here without end.
    if (!m_reenteringLogin && user->username.isEmpty()
        && RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::autologin).toBool()) {
        loadSavedAccount();
        if (!user->username.isEmpty()) {
            m_reenteringLogin = true;
            onLoginFinished();
            m_reenteringLogin = false;
        }
    }
    const double s = 18 * gScale;
    m_cornerGrip->setGeometry(int(width() - s), int(height() - s), int(s), int(s));
    m_cornerGrip->raise();
    adviseWiredNetwork();
}

void MainWindow::adviseWiredNetwork()
{
    RodeConfig *config = RodeConfig::getInstance();
    if (NetworkChecker::getInstance()->checkNetworkType() == NetworkChecker::Other
        || !config->getRodeConfig(ConfigKeys::Preference::useLan).toBool())
        return;
    RodeMsgBox box(tr("Tips_PleaseChangeToLan"), 0, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    QCheckBox *dontRemind = box.addCheckbox(tr("Chk_DonotRemind"));
    box.exec();
    config->setRodeConfig(ConfigKeys::Preference::useLan, !dontRemind->isChecked());
}

void MainWindow::onLoginFinished()
{
    if (m_thirdPartyLoginDialog)
        m_thirdPartyLoginDialog->hide();
    m_loginDialog->setExitOnClose(false);
    m_loginDialog->hide();
    if (consoleShown) {
        showAfterLogin();
        m_stayHidden = false;
    } else {
        m_stayHidden = true;
    }
    onSelectPanel(0);
    AdInfoManager::getInstance()->queryBannerAfterLogin();
    AdInfoManager::getInstance()->queryProductAd();
    requestUserInfo();
    for (const PageEntry &entry : qAsConst(m_pageEntries)) {
        if (auto *shop = qobject_cast<PaymentManagerWidget *>(entry.page)) {
            shop->onbtnClickSelectPanel(true);
            break;
        }
    }
    if (!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::showantifraud).toBool())
        requestAntifraud();
}

void MainWindow::requestUserInfo()
{
    const QByteArray body = signRequestParams(sessionRequestParams(QStringLiteral("getuserinfo")));
    auto *worker = new NetworkAccessManagerThread(webApiRequest(QStringLiteral("/account.php")), body,
                                                  true, nullptr);
    connect(worker, &NetworkAccessManagerThread::requestFinished, this, &MainWindow::onUserInfoReply);
    worker->start(QThread::InheritPriority);
}

void MainWindow::onUserInfoReply(QNetworkReply *reply)
{
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QByteArray body = failed ? QByteArray() : reply->readAll();
    reply->deleteLater();
    const WebApiReply parsed = WebApiReply::parse(body);
    if (!parsed.isObject()) {
        onbtnClickLogin();
        return;
    }
    // Only an integer rc of 0 may fill the record: anything else leaves it as it is.
    if (!parsed.isSuccess()) {
        if (!checkSessionError(parsed.rc()))
            onbtnClickLogin();
        return;
    }
    UserManager *user = UserManager::getInstance();
    const QJsonObject data = parsed.dataObject();
    user->storeAccountInfo(data, true);
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO_FINISHED", nullptr);
    user->storeMaxPayNew(data);

    if (isMinimized())
        showNormal();
    else
        show();
    PingManager *ping = PingManager::getInstance();
    if (!ping->timer.isActive())
        ping->timer.start();
    if (!user->isram)
        ChildAccountManager::getInstance()->requestAccountList();
    MsgBoxData::getInstance()->initMsgBoxData();
    emit sigShowPayment(!user->isram);
    layoutPageButtons();
    onLoginDataReady();
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    ShortCutsManager::_instance->loadShortCutsKey();

    QPointer<MainWindow> self(this);
    ModifyGuestService::getInstance()->requestOnce(
        QStringLiteral("getuserguest"), QString(), QString(), QString(), [self](const QByteArray &guests) {
            if (self)
                self->onUserGuestReply(guests);
        });
}

void MainWindow::onUserGuestReply(const QByteArray &body)
{
    PhoneManager *phones = PhoneManager::getInstance();
    const std::shared_ptr<const DeviceListReply> reply =
        DeviceListReply::read(body.isEmpty() ? QByteArrayLiteral("[]") : body, phones->lastReply());
    if (!reply)
        return;
    const int rc = reply->hasRc ? reply->rc : 0;
    if (rc != 0) {
        checkSessionError(rc);
        return;
    }
    if (UserManager::getInstance()->username.isEmpty())
        return;
    // A reply without a list empties the model here: it is the account's first.
    phones->reloadReply(reply, true);
    phones->reloadPackage(reply->modules.isNull() ? QStringLiteral("[]") : reply->modules);
    onLoginDataReady();
}

void MainWindow::onLoginDataReady()
{
    const UserManager *user = UserManager::getInstance();
    m_userButton->setText(escapeMnemonics(user->alias));
    m_loginButton->hide();
    m_userButton->show();
    m_childAccountAction->setVisible(!user->isram);
    m_redeemCodeAction->setVisible(!user->isram);
    m_purchaseHistoryAction->setVisible(!user->isram);
    m_multiLoginSwitch->setChecked(user->multilogin);
    m_cloudFilesLoaded = getStoragePhone() != nullptr;
    FileManager::getInstance()->reloadFileInfo();
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    MessageCenter::defaultCenter()->postModuleMessage("USER_LOGIN", nullptr);
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
}

void MainWindow::onLoginError(int, QString infoString)
{
    RodeMsgBox box(infoString, 0, this);
    box.addButton(tr("Btn_OK"), false, false, true);
    box.exec();
}

void MainWindow::onbtnClickLogin()
{
    // Keeps the dialog a window of its own, now in front of this one.
    const Qt::WindowFlags flags = m_loginDialog->windowFlags();
    m_loginDialog->setParent(this);
    m_loginDialog->setWindowFlags(flags);
    showLoginPage();
}

void MainWindow::onbtnClickLogout()
{
    m_lastForegroundProcess = 0;
    // The menu's close sends the nickname, which needs the live session.
    if (m_userMenu && m_userMenu->isVisible())
        m_userMenu->close();
    UserManager::getInstance()->clearCredentials();
    m_userButton->hide();
    m_loginButton->show();
    m_childAccountDialog->hide();
    if (AdbManager *adb = AdbManager::getInstanceIfAny())
        adb->disableAllAdb();
    AdInfoManager::getInstance()->clearAfterLoginAds();
    SynchronizerManager::getInstance()->stopAll();
    if (ClientManager *link = ClientManager::getInstanceIfAny())
        link->quitAllClients();
    MsgBoxData::getInstance()->clear();
    FileManager::getInstance()->clearFileInfo();
    PaymentManager::getInstance()->clear();
    ScriptFilesManager::getInstance()->clearScripts();
    m_cloudFilesLoaded = false;
    if (m_msgBoxDialog)
        m_msgBoxDialog->hide();
    PingManager::getInstance()->timer.stop();
    MessageCenter::defaultCenter()->postModuleMessage("USER_LOGOUT", nullptr);
    PhoneManager::getInstance()->clear();
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
    emit sigShowPayment(true);
    layoutPageButtons();
    setNewsNotifyMode(false);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::autologin, false);
    if (m_maximized)
        m_restoreButton->click();
    hide();
    if (m_trayIcon)
        m_trayIcon->hide();
    startLogin();
    onCheckUpdate();
}

void MainWindow::onThirdLogin(int nType, bool bAutoLogin)
{
    m_thirdPartyLoginDialog->setLoginMode(0, nType);
    m_thirdPartyLoginDialog->setAutoLogin(bAutoLogin);
    m_thirdPartyLoginDialog->execDialog();
}

// Multiple logins.

void MainWindow::onbtnClickAllowMultipleLogins()
{
    if (!m_multiLoginSwitch->isChecked()) {
        RodeMsgBox box(tr("Tips_PleaseConfirmExitAllowML"), 0, this);
        QPushButton *ok = box.addButton(tr("Btn_OK"), true, false, true);
        box.addButton(tr("Btn_Cancel"), false, false, true);
        box.exec();
        if (box.clickedButton() != ok) {
            m_multiLoginSwitch->setChecked(true);
            return;
        }
    }
    const QByteArray body = signRequestParams(
        sessionRequestParams(QStringLiteral("updateMultiLogin"))
        << (m_multiLoginSwitch->isChecked() ? QStringLiteral("multilogin=1") : QStringLiteral("multilogin=0")));
    auto *worker = new NetworkAccessManagerThread(webApiRequest(QStringLiteral("/account.php")), body,
                                                  true, nullptr);
    connect(worker, &NetworkAccessManagerThread::requestFinished, this, [this](QNetworkReply *reply) {
        const bool transferred = reply->error() == QNetworkReply::NoError;
        const QByteArray body = transferred ? reply->readAll() : QByteArray();
        reply->deleteLater();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        const bool ok = transferred && !body.isEmpty() && error.error == QJsonParseError::NoError;
        QTimer::singleShot(0, this, [this, ok, document] { onMultiLoginReply(ok, document); });
    });
    worker->start(QThread::InheritPriority);
}

void MainWindow::onMultiLoginReply(bool ok, const QJsonDocument &document)
{
    if (!ok) {
        m_multiLoginSwitch->toggle();
        RodeMsgBox box(tr("Tips_Network_Error"), 0, this);
        box.addButton(tr("Btn_OK"), true, false, true);
        box.exec();
        return;
    }
    const int rc = document.object().value(QLatin1String("rc")).toInt(0);
    if (rc == 0) {
        MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO", nullptr);
        return;
    }
    if (checkSessionError(rc))
        return;
    m_multiLoginSwitch->toggle();
    RodeMsgBox box(errorCodeText(rc), 0, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
}

// Account menu and user-info panel.

void MainWindow::buildAccountMenu()
{
    m_accountMenu = new QMenu(tr("Action_Account_Manager"), this);
    m_accountMenu->setObjectName(QStringLiteral("mainwindow_userinfo_menu"));
    m_accountMenu->setIcon(QIcon(adjusteResourcePath(QStringLiteral(":/accountmanager.png"))));

    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("mainwindow_multiplelogins_widget"));
    row->setFixedHeight(scaledPixels(36));
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("mainwindow_multiplelogins_icon"));
    icon->setFixedSize(scaledPixels(19), scaledPixels(23));
    auto *text = new QLabel(tr("Action_MultipleLogins"), row);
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
    auto *rowAction = new QWidgetAction(this);
    rowAction->setDefaultWidget(row);

    const UserManager *user = UserManager::getInstance();
    m_weChatAction = new QAction(user->boundwx ? tr("Action_UnbindWeChat") : tr("Action_BindWeChat"), this);
    m_qqAction = new QAction(user->boundqq ? tr("Action_UnbindQQ") : tr("Action_BindQQ"), this);
    auto action = [this](const QString &label, const char *iconPath) {
        return new QAction(QIcon(adjusteResourcePath(QLatin1String(iconPath))), label, this);
    };
    m_modifyPasswordAction = action(tr("Action_ModifyPassword"), ":/changepassword.png");
    m_changePhoneAction = action(tr("Action_ChangePhone"), ":/changephone.png");
    m_destoryAccountAction = action(tr("Action_DestoryAccount"), ":/destoryaccount.png");
    m_childAccountAction = action(tr("Action_ChildAccount_Manager"), ":/subAccount.png");
    m_redeemCodeAction = action(tr("Action_RedeemCode"), ":/redeem.png");
    m_purchaseHistoryAction = action(tr("Action_PurchaseHistory"), ":/purchase_history.png");
    m_logoutAction = action(tr("Btn_Logout"), ":/exit.png");

    m_accountMenu->addAction(rowAction);
    m_accountMenu->addAction(m_weChatAction);
    m_accountMenu->addAction(m_qqAction);
    m_accountMenu->addAction(m_modifyPasswordAction);
    m_accountMenu->addAction(m_changePhoneAction);
    m_accountMenu->addAction(m_destoryAccountAction);

    connect(m_multiLoginSwitch, &QPushButton::clicked, this, &MainWindow::onbtnClickAllowMultipleLogins);
    connect(m_weChatAction, &QAction::triggered, this, &MainWindow::onbtnClickBindThirdParty);
    connect(m_qqAction, &QAction::triggered, this, &MainWindow::onbtnClickBindThirdParty);
    connect(m_modifyPasswordAction, &QAction::triggered, this, &MainWindow::onbtnClickModifyPassword);
    connect(m_changePhoneAction, &QAction::triggered, this, &MainWindow::onbtnClickRebindPhone);
    connect(m_destoryAccountAction, &QAction::triggered, this, &MainWindow::onactClickDestoryAccount);
    connect(m_childAccountAction, &QAction::triggered, this, &MainWindow::onactClickChildAccountManager);
    connect(m_redeemCodeAction, &QAction::triggered, this, &MainWindow::onactClickRedeemCode);
    connect(m_purchaseHistoryAction, &QAction::triggered, this, &MainWindow::onactClickPurchaseHistory);
    connect(m_logoutAction, &QAction::triggered, this, &MainWindow::onbtnClickLogout);
}

void MainWindow::buildUserInfoWidget()
{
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
    auto *block = new QWidget(this);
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
    change->setVisible(!user->isram);
    m_nickNameEdit = new QLineEdit(user->alias, m_nickNameStack);
    m_nickNameEdit->setObjectName(QStringLiteral("mainwindow_userinfo_nikenameedit"));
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

    connect(change, &QPushButton::clicked, this, &MainWindow::onbtnClickEditNikeName);
    connect(m_nickNameEdit, &QLineEdit::editingFinished, this, &MainWindow::onNikeNameEditFinished);
    m_userInfoWidget = block;
}

void MainWindow::onbtnClickUserInfo()
{
    buildUserInfoWidget();
    auto *blockAction = new QWidgetAction(this);
    blockAction->setDefaultWidget(m_userInfoWidget);
    m_userInfoAction = blockAction;
    auto *menu = new NotAutoHideMenu(nullptr);
    menu->setObjectName(QStringLiteral("mainwindow_userinfo_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_userMenu = menu;
    const bool child = UserManager::getInstance()->isram;
    menu->addAction(blockAction);
    menu->addSeparator();
    if (!child)
        menu->addMenu(m_accountMenu);
    menu->addAction(m_childAccountAction);
    menu->addAction(m_redeemCodeAction);
    menu->addAction(m_purchaseHistoryAction);
    menu->addAction(m_logoutAction);
    connect(menu, &QMenu::aboutToHide, this, &MainWindow::onNikeNameEditFinished);

    const UserManager *user = UserManager::getInstance();
    m_weChatAction->setIcon(QIcon(adjusteResourcePath(user->boundwx ? QStringLiteral(":/unbindwx.png")
                                                                    : QStringLiteral(":/bindwx.png"))));
    m_weChatAction->setText(user->boundwx ? tr("Action_UnbindWeChat") : tr("Action_BindWeChat"));
    m_qqAction->setIcon(QIcon(adjusteResourcePath(user->boundqq ? QStringLiteral(":/unbindqq.png")
                                                                : QStringLiteral(":/bindqq.png"))));
    m_qqAction->setText(user->boundqq ? tr("Action_UnbindQQ") : tr("Action_BindQQ"));

    const QRect r = menu->actionGeometry(blockAction);
    const QRect g = m_userButton->geometry();
    const QPoint at = m_userButton->parentWidget()->mapToGlobal(QPoint(g.right() - r.width() - 1, g.bottom() + 1));
    const QPointer<QMenu> guard(menu);
    menu->exec(at);
    // The block outlives the menu as the window's hidden child (the rebind
    // step writes into its phone label); its entry, which owns it, stays until
    // the next opening.
    blockAction->releaseWidget(m_userInfoWidget);
    delete guard.data();
    if (m_userInfoWidget)
        m_userInfoWidget->setParent(this);
}

void MainWindow::onbtnClickEditNikeName()
{
    if (!m_nickNameStack)
        return;
    m_nickNameStack->setCurrentWidget(m_nickNameEdit);
    m_nickNameEdit->setFocus(Qt::OtherFocusReason);
    m_nickNameEdit->activateWindow();
}

void MainWindow::onNikeNameEditFinished()
{
    if (!m_nickNameEdit)
        return;
    // A hidden editor losing its focus finishes no edit.
    if (sender() == m_nickNameEdit && m_nickNameStack->currentWidget() != m_nickNameEdit)
        return;
    UserManager *user = UserManager::getInstance();
    if (user->username.isEmpty() || user->usertoken.isEmpty())
        return;
    user->alias = m_nickNameEdit->text();
    {
        // Leaving the editor page takes its focus, which would finish the
        // same edit a second time.
        const QSignalBlocker quiet(m_nickNameEdit);
        m_nickNameStack->setCurrentIndex(0);
    }
    m_nickNameLabel->setText(user->alias);
    m_userButton->setText(escapeMnemonics(user->alias));
    const QByteArray body =
        signRequestParams(sessionRequestParams(QStringLiteral("updateuserinfo")) << QStringLiteral("alias=") + user->alias);
    QNetworkRequest request = webApiRequest(QStringLiteral("/account.php"));
    request.setTransferTimeout(AccountConventions::kRequestTimeoutMs);
    QNetworkReply *reply = m_userInfoNetwork.post(request, body);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void MainWindow::onBindFinished()
{
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO", nullptr);
    RodeMsgBox box(tr("Tips_Bind_Success"), 0, this);
    box.addButton(tr("Btn_OK"), false, false, true);
    box.exec();
}

void MainWindow::onbtnClickBindThirdParty()
{
    const UserManager *user = UserManager::getInstance();
    const int type = sender() == m_qqAction ? 1 : 0;
    const bool bound = type == 1 ? user->boundqq : user->boundwx;
    if (!bound) {
        m_thirdPartyLoginDialog->setLoginMode(1, type);
        m_thirdPartyLoginDialog->execDialog();
        return;
    }
    m_unbindDialog->setCurrentPhone(user->phonenumber);
    m_unbindDialog->setThirdPartyType(type);
    m_unbindDialog->showDialog();
}

void MainWindow::onUnbindSuccess()
{
    RodeMsgBox box(tr("Tips_UnbindSuccess").arg(UserManager::getInstance()->phonenumber), 0, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
    MessageCenter::defaultCenter()->postModuleMessage("REFRESH_USER_INFO", nullptr);
}

void MainWindow::onbtnClickModifyPassword()
{
    const Qt::WindowFlags flags = m_loginDialog->windowFlags();
    m_loginDialog->setParent(this);
    m_loginDialog->setWindowFlags(flags);
    m_loginDialog->showPage(LoginDialog::PasswordPage, 1);
    m_loginDialog->setCurrentPhone(UserManager::getInstance()->phonenumber);
    m_loginDialog->showCentered();
}

void MainWindow::onbtnClickRebindPhone()
{
    if (!m_rebindPhoneDialog) {
        m_rebindPhoneDialog = new RebindPhoneDialog(this);
        connect(m_rebindPhoneDialog, &RebindPhoneDialog::sigRebindPhoneSuccess, this,
                &MainWindow::onRebindPhoneSuccess);
    }
    m_rebindPhoneDialog->setCurrentPhone(UserManager::getInstance()->phonenumber);
    m_rebindPhoneDialog->showDialog();
}

void MainWindow::onRebindPhoneSuccess(QString strNewPhone)
{
    UserManager::getInstance()->phonenumber = strNewPhone;
    if (m_phoneLabel)
        m_phoneLabel->setText(maskPhoneNumber(strNewPhone));
    RodeMsgBox box(tr("Tips_RebindPhoneSuccess").arg(strNewPhone), 0, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
}

void MainWindow::onactClickDestoryAccount()
{
    if (!m_destoryAccountDialog) {
        m_destoryAccountDialog = new DestoryAccountDialog(this);
        connect(m_destoryAccountDialog, &DestoryAccountDialog::sigDestorySuccess, this, &MainWindow::onDestorySuccess);
    }
    m_destoryAccountDialog->setCurrentPhone(UserManager::getInstance()->phonenumber);
    m_destoryAccountDialog->showDialog();
}

void MainWindow::onDestorySuccess()
{
    // The logout keeps the phone number that the message names.
    onbtnClickLogout();
    RodeMsgBox box(tr("Tips_DestoryAccountSuccess").arg(UserManager::getInstance()->phonenumber), 0, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
}
void MainWindow::onactClickRedeemCode()
{
    RedeemCodeDialog dialog(this);
    dialog.exec();
}

void MainWindow::setAllMsgRead()
{
    m_newsButton->setProperty("notifyMode", 0);
    QApplication::style()->polish(m_newsButton);
}

void MainWindow::onAskRemoteAssistance(QString strUuid)
{
    if (m_remoteAssistanceBox->isVisible())
        return;
    m_remoteAssistanceBox->setText(tr("Tips_AreYouWantToQueryRemoteAssistance").arg(strUuid));
    m_remoteAssistanceBox->adjustSize();
    m_remoteAssistanceBox->exec();
    const bool accepted = m_remoteAssistanceBox->clickedButton() == m_remoteAssistanceOk;
    if (accepted)
        ClientManager::getInstance()->quitClient(strUuid);
    ModifyGuestService::getInstance()->addRequest(
        accepted ? QStringLiteral("acceptassistance") : QStringLiteral("cancelassistance"), strUuid, QString(),
        QString(), [](const QByteArray &) {
            MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
        });
}

void MainWindow::requestMigration(const QString &action, const QString &strUuid)
{
    QPointer<MainWindow> self(this);
    ModifyGuestService::getInstance()->addRequest(action, strUuid, QString(), QString(),
                                                  [self](const QByteArray &body) {
                                                      qDebug() << "phone migration reply" << body;
                                                      if (!self)
                                                          return;
                                                      QTimer::singleShot(0, self, [self, body] {
                                                          if (self)
                                                              self->onGuestActionReply(body);
                                                      });
                                                  });
    ClientManager::getInstance()->quitClient(strUuid);
}

void MainWindow::onOutmigtation(QString strUuid)
{
    requestMigration(QStringLiteral("outmigration"), strUuid);
}

void MainWindow::onOutmigtationWithoutData(QString strUuid)
{
    requestMigration(QStringLiteral("restore"), strUuid);
}

void MainWindow::onGuestActionReply(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const int rc = document.object().value(QLatin1String("rc")).toInt(0);
    if (rc == 0) {
        MessageCenter::defaultCenter()->postModuleMessage("REFRESH_REMOTE_LIST", nullptr);
        return;
    }
    if (checkSessionError(rc))
        return;
    RodeMsgBox box(errorCodeText(rc), 0, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
}


// Service-fed extras.

void MainWindow::onCheckUpdate()
{
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::disableupgrade).toBool())
        return;
    if (m_upgradeDialog->isVisible())
        return;
    m_upgradeDialog->checkUpgrade();
}

void MainWindow::onFindUpgrade()
{
    m_menuButton->setProperty("notifyMode", 1);
    QApplication::style()->polish(m_menuButton);
    const Qt::WindowFlags flags = m_upgradeDialog->windowFlags();
    m_upgradeDialog->setParent(m_loginDialog && m_loginDialog->isVisible() ? static_cast<QWidget *>(m_loginDialog)
                                                                           : this);
    m_upgradeDialog->setWindowFlags(flags);
    m_upgradeDialog->exec();
}

void MainWindow::requestCloudDefinitions()
{
    m_cloudDefinitions->requestCloudDefinitions();
}

void MainWindow::requestAntifraud()
{
    QUrl url(gHostAddress + gHostApiVersion + QStringLiteral("/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("getPopupAd"));
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("windows"));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    m_popupNetwork.get(request);
}

void MainWindow::onRequestAntifraud(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    if (body.isEmpty()) {
        if (m_popupRetries <= 2) {
            ++m_popupRetries;
            requestAntifraud();
        }
        return;
    }
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(body, &error).object();
    if (error.error != QJsonParseError::NoError || object.value(QLatin1String("rc")).toInt(0) != 0)
        return;
    const QJsonArray data = object.value(QLatin1String("data")).toArray();
    if (data.isEmpty())
        return;
    m_popupImageUrl = data.first().toObject().value(QLatin1String("imageUrl")).toString();
    requestAntifraudImage();
}

void MainWindow::requestAntifraudImage()
{
    if (m_popupImageUrl.isEmpty())
        return;
    QNetworkRequest request{QUrl(m_popupImageUrl)};
    request.setTransferTimeout(30000);
    m_popupImageNetwork.get(request);
}

void MainWindow::onRequestAntifraudImageFinished(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    if (body.isEmpty()) {
        if (m_popupImageRetries <= 2) {
            ++m_popupImageRetries;
            requestAntifraudImage();
        }
        return;
    }
    QPixmap picture;
    if (!picture.loadFromData(body))
        return;
    m_antifraudWidget->setGeometry(m_contentWidget->rect());
    m_antifraudWidget->setImage(picture);
    m_antifraudWidget->raise();
    m_antifraudWidget->show();
}

void MainWindow::requestQrCodeInfo()
{
    QUrl url(gHostAddress + QStringLiteral("/new_market/service.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("RaVadurUpdate"));
    query.addQueryItem(QStringLiteral("client_version"), QStringLiteral("1.0.0"));
    query.addQueryItem(QStringLiteral("channel"), QString::fromLatin1(QUrl::toPercentEncoding(getChannel())));
    query.addQueryItem(QStringLiteral("system"), QStringLiteral("android"));
    query.addQueryItem(QStringLiteral("qr"), QStringLiteral("1"));
    url.setQuery(query);
    auto *request = new NetworkAccessManagerThread(url, true, nullptr);
    connect(request, &NetworkAccessManagerThread::requestFinished, this, &MainWindow::onRequestQRCodeInfoFinished);
    request->start(QThread::InheritPriority);
}

void MainWindow::onRequestQRCodeInfoFinished(QNetworkReply *reply)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    if (body.isEmpty()) {
        if (m_qrInfoRetries < 3) {
            ++m_qrInfoRetries;
            requestQrCodeInfo();
        }
        return;
    }
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(body, &error).object();
    if (error.error != QJsonParseError::NoError || object.value(QLatin1String("rc")).toInt(0) != 0)
        return;
    m_qrCodeDialog->setQrCodeUrl(
        object.value(QLatin1String("data")).toObject().value(QLatin1String("url")).toString());
}

void MainWindow::onbtnClickQRCode()
{
    m_qrCodeDialog->hide();
}

// Window behaviour.

bool MainWindow::event(QEvent *event)
{
    if (event->type() == downloadFinishedEventType) {
        // Progress and cancel events of the download share the type; only completion acts.
        if (auto *done = dynamic_cast<DownloadEvent *>(event))
            m_upgradeDialog->onDownloadFinished(done->filePath);
        return true;
    }
    if (event->type() == QEvent::WindowActivate && loggedIn()) {
        const qint64 foreground = ForegroundWindow::instance()->processId();
        if (foreground != m_lastForegroundProcess) {
            m_lastForegroundProcess = foreground;
            const qint64 last =
                RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::lastquerymsg).toLongLong();
            if (last == 0 || QDateTime::currentMSecsSinceEpoch() - last >= kMessageRefreshMs)
                refreshMessagesIfForeground();
        }
    } else if (event->type() == QEvent::WindowDeactivate && loggedIn()) {
        m_lastForegroundProcess = ForegroundWindow::instance()->processId();
    }
    return RodeBaseDialog::event(event);
}

void MainWindow::refreshMessagesIfForeground()
{
    if (loggedIn() && ForegroundWindow::instance()->processId() == QCoreApplication::applicationPid())
        MsgBoxData::getInstance()->initMsgBoxData();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttonPanel || watched == m_blankPanel || watched == m_pageStack) {
        if (event->type() == QEvent::Enter)
            setCursor(Qt::ArrowCursor);
    } else if (watched == m_cornerGrip && isMouseEvent(event->type())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint inWindow = mapFromGlobal(m_cornerGrip->mapToGlobal(mouse->localPos().toPoint()));
        QCoreApplication::postEvent(this, new QMouseEvent(mouse->type(), QPointF(inWindow), mouse->screenPos(),
                                                          mouse->button(), mouse->buttons(), mouse->modifiers()));
        event->accept();
        return true;
    } else if (watched == m_linkButton) {
        if (event->type() == QEvent::Enter) {
            QTimer::singleShot(200, this, [this] {
                if (m_linkButton->rect().contains(m_linkButton->mapFromGlobal(QCursor::pos()))) {
                    const QPoint corner = m_linkButton->mapToGlobal(
                        QPoint(m_linkButton->width(), m_linkButton->height()));
                    m_qrCodeDialog->popupAt(corner.x(), corner.y());
                }
            });
        } else if (event->type() == QEvent::Leave && m_qrCodeDialog->isVisible()) {
            m_qrCodeDialog->hide();
        }
    }
    return RodeBaseDialog::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->localPos().toPoint();
    if (m_resizeEnabled) {
        m_contentWidget->setFocus(Qt::OtherFocusReason);
        if (event->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_pressGlobalPos = event->screenPos().toPoint();
                m_pressGeometry = geometry();
                const int code = winHitTest(event);
                if (code != HIT_NONE) {
                    m_pressing = true;
                    m_resizeHit = code;
                    return;
                }
            } else if (event->type() == QEvent::MouseButtonDblClick && m_pressPos.y() <= m_titleButtonHeight) {
                slotShowMaxRestore();
                return;
            }
        }
    }
    const int pagesTop = (m_titleWidget->height() - 1) + (m_buttonPanel->height() - 1) + 2;
    if (m_contentWidget->geometry().contains(m_pressPos) && m_pressPos.y() >= pagesTop)
        return;
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton)
        m_pressing = true;
}

int MainWindow::winHitTest(QMouseEvent *event)
{
    if (!m_resizeEnabled || m_fullScreen)
        return HIT_NONE;
    return mainWindowHitTest(event->localPos().toPoint(), size(), gScale, m_enableDirections, m_cornerGrip->pos());
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    RodeBaseDialog::resizeEvent(event);
    const double s = 18 * gScale;
    m_cornerGrip->setGeometry(int(width() - s), int(height() - s), int(s), int(s));
    m_cornerGrip->raise();
    if (m_antifraudWidget) {
        m_antifraudWidget->setGeometry(m_contentWidget->rect());
        m_antifraudWidget->raise();
    }
}

void MainWindow::done(int r)
{
    const QVariant uploading = MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("CHECK_UPLOAD_RUNNING",
                                                                                           nullptr);
    if (uploading.toBool()) {
        RodeMsgBox box(tr("Tips_AreYouSureToStopUploadingAndExit"), 0, this);
        QPushButton *ok = box.addButton(tr("Btn_OK"), true, false, true);
        box.addButton(tr("Btn_Cancel"), false, false, true);
        box.exec();
        if (box.clickedButton() != ok)
            return;
    }
    RodeBaseDialog::done(r);
}

// Tray and quitting.

void MainWindow::onIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        showFromTray();
}

void MainWindow::onTrayMenuShowPanelClicked(bool)
{
    showFromTray();
}

void MainWindow::onTrayMenuQuitClicked()
{
    if (confirmExit())
        onDirectCloseApp();
}

void MainWindow::onbtnClickExit()
{
    bool ok = false;
    const int option = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::exitOption).toInt(&ok);
    if (ok && option != 0) {
        hide();
        return;
    }
    if (confirmExit())
        onDirectCloseApp();
}

bool MainWindow::confirmExit()
{
    RodeConfig *config = RodeConfig::getInstance();
    if (!config->getRodeConfig(ConfigKeys::Preference::exitWarning).toBool())
        return true;
    ClientManager *link = ClientManager::getInstanceIfAny();
    if (!link || link->runningUuids().isEmpty())
        return true;
    RodeMsgBox box(tr("Tips_CloseConsoleWillAlsoCloseClientWindow"), 0, this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true, false, true);
    box.addButton(tr("Btn_Cancel"), false, false, true);
    QCheckBox *dontRemind = box.addCheckbox(tr("Chk_DonotRemind"), false);
    box.exec();
    config->setRodeConfig(ConfigKeys::Preference::exitWarning, !dontRemind->isChecked());
    return box.clickedButton() == ok;
}

void MainWindow::onDirectCloseApp()
{
    BosskeyManager::destroy();
    m_stayHidden = true;
    if (m_trayIcon)
        m_trayIcon->hide();
    QCoreApplication::quit();
}

void MainWindow::onRestart()
{
    QCoreApplication::exit(RestartExitCode);
}

// Boss key.

void MainWindow::onRegisterBossKey()
{
    if (BosskeyManager::_instance)
        BosskeyManager::_instance->syncRegistration();
}

QVariant MainWindow::onFilterTriggerBosskey(QVariant *)
{
    onTriggerBosskey();
    return QVariant();
}

void MainWindow::onTriggerBosskey()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    if (consoleShown) {
        hide();
        if (m_trayIcon)
            m_trayIcon->hide();
        bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
        consoleShown = false;
    } else {
        bus->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
        if (!m_stayHidden)
            showFromTray();
        if (m_trayIcon)
            m_trayIcon->setVisible(true);
        consoleShown = true;
    }
}
