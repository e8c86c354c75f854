/*
 * Ties the console together: the window creates the tray, the pages, the login, the account menu
 * and the message notice, and passes signals and bus messages between them. A login ends in
 * onLoginFinished, which asks for the user information; onUserInfoStored then sets up the session
 * and asks for the phones. signOut undoes all this and goes back to startLogin. consoleShown and
 * m_stayHidden decide whether the window may appear, and the boss key, the tray and the login read
 * or set them. Frame, border and mouse handling build on RodeBaseDialog.
 */
#include "mainwindow/MainWindow.h"

#include "account/PingManager.h"
#include "account/ThirdPartyLoginDialog.h"
#include "adb/AdbManager.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountManager.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/AdInfoManager.h"
#include "extras/CloudDefinitions.h"
#include "extras/DownloadEvent.h"
#include "extras/UpgradeDialog.h"
#include "help/NetworkChecker.h"
#include "login/LoginDialog.h"
#include "mainwindow/AccountMenu.h"
#include "mainwindow/AntifraudPopup.h"
#include "mainwindow/CloudFilesLoader.h"
#include "mainwindow/ConsoleTray.h"
#include "mainwindow/GuestRequests.h"
#include "mainwindow/LinkQrCode.h"
#include "mainwindow/LoginRoad.h"
#include "mainwindow/MainPages.h"
#include "mainwindow/MainWindowGeometry.h"
#include "mainwindow/MessageNotice.h"
#include "messages/MsgBoxData.h"
#include "phone_model/FileManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "scripts/ConsoleScriptStorage.h"
#include "scripts/ScriptFilesManager.h"
#include "settings/SettingsDialog.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleMain.h"
#include "shell/ConsoleUtils.h"
#include "shell/ServiceResultCodes.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentManagerWidget.h"
#include "shortcuts/BosskeyManager.h"
#include "shortcuts/ShortCutsManager.h"
#include "util/DisplayScale.h"
#include "util/SharedHelpers.h"
#include "util/UiHelpers.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/WindowHelpers.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QPixmap>
#include <QToolButton>

namespace {
// Picks the mouse events that the corner grip passes on to the window. Enter, leave and paint
// events are left out, so the grip handles those itself.
bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
    // The number is handed out at run time so that it clashes with no other event type. event()
    // compares with it, so it has to be set before a download can finish.
    downloadFinishedEventType = QEvent::registerEventType();
    // The title widget's own drag-resize stays off: the window resizes from its border.
    m_resizeEnabled = true;
    m_maximizeEnabled = true;

    const QList<QScreen *> screens = QGuiApplication::screens();
    // Without a screen, null rectangles go to mainWindowStartSize, which avoids calling first() on
    // an empty list.
    const QRect screenGeometry = screens.isEmpty() ? QRect() : screens.first()->geometry();
    const QRect available = screens.isEmpty() ? QRect() : screens.first()->availableGeometry();
    const MainWindowSize start = mainWindowStartSize(screenGeometry, available, gScale);
    resize(start.size);
    setMinimumHeight(start.minimumHeight);

    m_minimizeButton->show();
    m_maximizeButton->show();
    // Removes whatever the base class connected from the close button to this window. Otherwise a
    // click would run that handler as well as onbtnClickExit, which may only hide the window or
    // ask first.
    disconnect(m_closeButton, nullptr, this, nullptr);
    connect(m_closeButton, &QToolButton::clicked, this, &MainWindow::onbtnClickExit);

    setFrameTitle(tr("Title_DuvurAvoriveName"));
    setWindowTitle(tr("Title_DuvurAvoriveName"));
    setFrameIcon(QPixmap(adjusteResourcePath(QStringLiteral(":/logo.png")))
                     .scaled(scaledPixels(20), scaledPixels(20), Qt::KeepAspectRatio, Qt::SmoothTransformation),
                 0);

    m_tray = new ConsoleTray(this);
    connect(m_tray, &ConsoleTray::showPanelClicked, this, &MainWindow::onTrayMenuShowPanelClicked);
    connect(m_tray, &ConsoleTray::quitClicked, this, &MainWindow::onTrayMenuQuitClicked);
    connect(m_tray, &ConsoleTray::activated, this, &MainWindow::onIconActivated);
    m_settingsDialog = new SettingsDialog(this);
    m_upgradeDialog = new UpgradeDialog(this);
    initMessageBoxes();
    // The title buttons must exist before the account menu and the QR code below, which take
    // m_userButton and m_linkButton as arguments.
    initTitleButtons();
    m_account = new AccountMenu(this, m_userButton);
    connect(m_account, &AccountMenu::logoutRequested, this, &MainWindow::onbtnClickLogout);
    m_pages = new MainPages(this, m_contentWidget);

    // Has to come before initConnections. Qt calls slots in the order they were connected, so the
    // road notes the way of signing in before onLoginFinished asks for the user information that
    // uses it.
    m_login = new LoginRoad(this);
    m_account->createDialogs();
    m_account->setLoginDialogs(m_login->loginDialog(), m_login->thirdPartyLoginDialog());
    m_linkQrCode = new LinkQrCode(this, m_linkButton);

    initPages();

    // A small label in the lower right corner. It lies on top of the content, so its mouse events
    // are caught by the filter and sent on to the window, which does the resizing.
    m_cornerGrip = new QLabel(this);
    m_cornerGrip->setObjectName(QStringLiteral("mainwindow_scrach"));
    m_cornerGrip->setMouseTracking(true);
    m_cornerGrip->installEventFilter(this);
    m_cornerGrip->show();

    connect(m_login, &LoginRoad::userInfoFailed, this, &MainWindow::onbtnClickLogin);
    connect(m_login, &LoginRoad::userInfoStored, this, &MainWindow::onUserInfoStored);
    connect(m_login, &LoginRoad::phonesLoaded, this, &MainWindow::onLoginDataReady);
    // Uses the dialogs, the login road and the title buttons, so it runs after all of them are
    // made.
    initConnections();
    m_startupTimer.setSingleShot(true);
    // The first requests for extras wait one second, which leaves the start itself to the window
    // and the login.
    m_startupTimer.start(1000);
    initBossKey();

    m_antifraud = new AntifraudPopup(m_contentWidget);
    m_cloudDefinitions = new CloudDefinitions(this);
}

// Takes the window off the bus and out of the boss key manager first, so that neither can call
// into it while its parts are being deleted.
MainWindow::~MainWindow()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    bus->unregisterModuleServiceMessage("SELECT_PANEL");
    bus->unregisterModuleServiceMessage("REQUEST_USER_LOGIN");
    bus->unregisterModuleMessage("REQUEST_USER_LOGOUT", this);
    bus->unregisterModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", this);
    bus->unregisterModuleMessage("OPEN_SETTING", this);
    bus->unregisterModuleMessage("GLOBAL_BOSSKEY_TRIGGER", this);
    // Cleared only if it still points here, so a window that has taken over meanwhile keeps its
    // place.
    if (BosskeyManager::_instance && BosskeyManager::_instance->m_mainWidget == this)
        BosskeyManager::_instance->m_mainWidget = nullptr;
    m_startupTimer.stop();
    // Created without a parent, so no one else deletes it. The maintenance box is a child of the
    // window and goes with it.
    delete m_anotherUserBox;
    // Before the window's children go: its user-info entry deletes the block itself.
    delete m_account;
    delete m_login;
}

void MainWindow::initMessageBoxes()
{
    m_anotherUserBox = new RodeMsgBox(tr("Tips_AnotherUserHasLogin"), 0, nullptr);
    QPushButton *ok = m_anotherUserBox->addButton(tr("Btn_OK"), true, false, true);
    // Confirming the notice leads straight to the login page.
    connect(ok, &QPushButton::clicked, this, &MainWindow::onbtnClickLogin);

    m_maintenanceBox = new RodeMsgBox(errorCodeText(-21), 0, this);
    m_guestRequests = new GuestRequests(this);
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
    // An '&' in a button's text marks a shortcut letter: without the escape, the alias "R&D" would
    // appear as "RD".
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
    // Each button is inserted after the one before it, and the first after nullptr. The order of
    // this list is therefore the order in the title bar.
    for (QPushButton *button : {m_loginButton, m_userButton, m_linkButton, m_newsButton, m_menuButton}) {
        insertItemAfterItem(button, previous);
        previous = button;
    }
    // Inserting shows every item; the user button waits for a login.
    m_userButton->hide();
}

void MainWindow::initPages()
{
    // Must come before the connection below: setShopShown works on the shop's button, which build
    // creates.
    m_pages->build();
    connect(this, &MainWindow::sigShowPayment, m_pages, &MainPages::setShopShown);

    MessageCenter *bus = MessageCenter::defaultCenter();
    // The methods are given as strings, which the compiler does not check. Renaming one of them
    // means changing it here as well, and each name registered here has its counterpart in the
    // destructor.
    bus->registerModuleServiceMessage("SELECT_PANEL", "selectPanel", this);
    bus->registerModuleServiceMessage("REQUEST_USER_LOGIN", "onLogin", this);
    bus->registerModuleMessage("REQUEST_USER_LOGOUT", "onLogout", this);
    bus->registerModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", "onServerUnderMaintenance", this);
    bus->registerModuleMessage("OPEN_SETTING", "onOpenSettingDialog", this);
}

void MainWindow::initConnections()
{
    // Made here if nobody has done so yet, because the connection to updateShortCutKey further
    // down needs an existing sender.
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    ClientManager *link = ClientManager::getInstance();

    connect(PingManager::getInstance(), &PingManager::onPingFinished, this, &MainWindow::onPingFinished);
    connect(PhoneManager::getInstance(), &PhoneManager::sigAskRemoteAssistance, this,
            &MainWindow::onAskRemoteAssistance);
    connect(link, &ClientManager::sigOutmigtation, this, &MainWindow::onOutmigtation);
    connect(link, &ClientManager::sigOutmigtationWithoutData, this, &MainWindow::onOutmigtationWithoutData);
    // Queued: the refused window has its answer before the box waits for the
    // user. Refusals while it is open (a synchronised opening) update it.
    connect(
        link, &ClientManager::windowRefused, this,
        [this](const QString &, const QString &text) {
            if (auto *open = findChild<RodeMsgBox *>(QStringLiteral("window_refused"))) {
                open->setText(text);
                return;
            }
            RodeMsgBox box(text, RodeMsgBox::Warning, this);
            box.setObjectName(QStringLiteral("window_refused"));
            box.addButton(tr("Btn_OK"), true);
            box.exec();
        },
        Qt::QueuedConnection);
    // The bus handlers such as selectPanel and onLogin only emit these signals; the work is done
    // in the slots connected here.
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
    LoginDialog *login = m_login->loginDialog();
    ThirdPartyLoginDialog *thirdParty = m_login->thirdPartyLoginDialog();
    connect(login, &LoginDialog::sigLoginError, this, &MainWindow::onLoginError);
    // The login page and the provider dialog share the same slot, so both kinds of login continue
    // in the same way.
    connect(login, &LoginDialog::sigLoginFinished, this, &MainWindow::onLoginFinished);
    connect(login, &LoginDialog::sigThirdLogin, this, &MainWindow::onThirdLogin);
    connect(login, &LoginDialog::sigLogout, this, &MainWindow::onbtnClickLogout);
    connect(login, &LoginDialog::sigExit, this, &MainWindow::onTrayMenuQuitClicked);
    connect(thirdParty, &ThirdPartyLoginDialog::sigLoginError, this, &MainWindow::onLoginError);
    connect(thirdParty, &ThirdPartyLoginDialog::sigLoginFinished, this, &MainWindow::onLoginFinished);
    connect(thirdParty, &ThirdPartyLoginDialog::sigBindFinished, this, &MainWindow::onBindFinished);
    connect(m_upgradeDialog, &UpgradeDialog::sigFindUpgrade, this, &MainWindow::onFindUpgrade);
    connect(m_upgradeDialog, &UpgradeDialog::sigCloseApp, this, &MainWindow::onDirectCloseApp);
    m_messages = new MessageNotice(this, m_newsButton);
    connect(m_messages, &MessageNotice::allMsgRead, this, &MainWindow::setAllMsgRead);
    connect(&m_startupTimer, &QTimer::timeout, this, &MainWindow::onStartupTimer);
    // Keeps the delayed start-up requests from being sent when the console quits within its first
    // second.
    connect(qApp, &QCoreApplication::aboutToQuit, &m_startupTimer, &QTimer::stop);
    ScriptFilesManager *scripts = ScriptFilesManager::getInstance();
    scripts->setStorage(std::make_shared<ConsoleScriptStorage>());
    scripts->setShortcutParent(this);
    connect(scripts, &ScriptFilesManager::sig_loadScriptFileFinished, scripts, &ScriptFilesManager::updateShortcuts);
    connect(ShortCutsManager::_instance, &ShortCutsManager::updateShortCutKey, link,
            &ClientManager::pushUpdateShortcut);
    connect(m_settingsDialog, &SettingsDialog::sigRestart, this, &MainWindow::onRestart);
    m_cloudFiles = new CloudFilesLoader(this);
}

void MainWindow::initBossKey()
{
    BosskeyManager *manager = BosskeyManager::get();
    // Set before the manager's thread starts, so the thread finds the window already in place.
    manager->m_mainWidget = this;
    manager->start(QThread::InheritPriority);
    connect(manager, &BosskeyManager::registerBosskey, this, &MainWindow::onRegisterBossKey, Qt::QueuedConnection);
    // Queued, so hiding and showing run from this window's event loop, whichever thread reports
    // the key. The clients are told after the console has switched.
    connect(
        manager, &BosskeyManager::activated, this,
        [this] {
            onTriggerBosskey();
            ClientManager::getInstance()->pushBossKey(QString());
        },
        Qt::QueuedConnection);
    MessageCenter::defaultCenter()->registerModuleMessage("GLOBAL_BOSSKEY_TRIGGER", "onFilterTriggerBosskey", this);
}

const QList<MainWindow::PageEntry> &MainWindow::pageEntries() const
{
    // This and the getters after it only pass on what the parts own. They are valid once the
    // constructor has run, and the caller must not delete what it gets.
    return m_pages->entries();
}

QPushButton *MainWindow::multiLoginSwitch() const
{
    return m_account->multiLoginSwitch();
}

QMenu *MainWindow::accountMenu() const
{
    return m_account->accountMenu();
}

PurchaseHistoryDialog *MainWindow::purchaseHistoryDialog() const
{
    return m_account->purchaseHistoryDialog();
}

UnbindDialog *MainWindow::unbindDialog() const
{
    return m_account->unbindDialog();
}

RebindPhoneDialog *MainWindow::rebindPhoneDialog() const
{
    return m_account->rebindPhoneDialog();
}

DestoryAccountDialog *MainWindow::destoryAccountDialog() const
{
    return m_account->destoryAccountDialog();
}

QAction *MainWindow::weChatAction() const
{
    return m_account->weChatAction();
}

QAction *MainWindow::qqAction() const
{
    return m_account->qqAction();
}

QRCodeDialog *MainWindow::qrCodeDialog() const
{
    return m_linkQrCode->dialog();
}

AntifraudWidget *MainWindow::antifraudWidget() const
{
    return m_antifraud->widget();
}

QWidget *MainWindow::loginDialog()
{
    return m_login->loginDialog();
}

ThirdPartyLoginDialog *MainWindow::thirdPartyLoginDialog() const
{
    return m_login->thirdPartyLoginDialog();
}

void MainWindow::moveAndShow(int x, int y)
{
    // Negative coordinates are replaced, not clipped alike: x becomes 1, y keeps the window's
    // present value. With the window at y 120, (-5, -5) moves it to (1, 120).
    if (x < 0)
        x = 1;
    if (y < 0)
        y = this->y();
    move(x, y);
    showFromTray();
}

void MainWindow::showFromTray()
{
    // show() would leave a minimized window minimized, so that state is lifted with showNormal().
    if (isMinimized())
        showNormal();
    else
        show();
    activateWidget(this);
    m_tray->show();
}

bool MainWindow::showPage(int index)
{
    return m_pages->showPage(index);
}

void MainWindow::onSelectPanel(int nIndex)
{
    m_pages->selectPanel(nIndex);
}

void MainWindow::onbtnClickSelectPanel()
{
    // Works only as a slot of a page button's click, since sender() names the button.
    m_pages->showPageOf(sender());
}

void MainWindow::onbtnClickOpenCustomerService()
{
    m_pages->openCustomerService();
}

QVariant MainWindow::selectPanel(QVariant *data)
{
    // A message without data selects nothing. Zero can't stand in for it, as 0 is a page of its
    // own.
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
    // A null variant gives an empty text, for which onRequestLogout puts its general message.
    emit sigLogout(variant ? errorCodeText(variant->toInt()) : QString());
}

void MainWindow::onServerUnderMaintenance(QVariant *)
{
    emit sigServerUnderMaintenance();
}

void MainWindow::onOpenSettingDialog(QVariant *page)
{
    // Without data the first page is selected. The index is applied after the dialog is shown.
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
    // The session is closed before the box opens, so nothing goes on under the old account while
    // the user reads the notice.
    signOut(SignInLog::SignOutReason::Service, strContent);
    m_anotherUserBox->setText(strContent.isEmpty() ? tr("Tips_OperatorTokenExpired") : strContent);
    // exec() keeps handling events, so another logout message can come in meanwhile. It then only
    // changes the text of the open box and starts no second loop.
    if (!m_anotherUserBox->isVisible())
        m_anotherUserBox->exec();
}

void MainWindow::onRequestServerUnderMaintenance()
{
    signOut(SignInLog::SignOutReason::Maintenance);
    if (!m_maintenanceBox->isVisible())
        m_maintenanceBox->exec();
}

void MainWindow::setNewsNotifyMode(bool unread)
{
    m_messages->setUnread(unread);
}

void MainWindow::onPingFinished(int iResult, QString)
{
    // The ping is a regular check of the session: its result goes through the same error handling
    // as the service's replies.
    checkSessionError(iResult);
}

void MainWindow::onStartupTimer()
{
    requestCloudDefinitions();
    onCheckUpdate();
    // The count is cleared first, so this request has its full three retries.
    m_linkQrCode->resetRetries();
    requestQrCodeInfo();
}

// Login state.

void MainWindow::startLogin()
{
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::autologin).toBool()) {
        // With auto-login the page is skipped and the saved account is treated as a finished
        // login. Whether its token still holds shows only in the user information; if that fails,
        // userInfoFailed opens the login page.
        m_login->useSavedAccount();
        onLoginFinished();
        return;
    }
    // While the page is the only thing the user sees, closing it has to be able to end the
    // console. hideLogin takes the setting back.
    m_login->setExitOnClose(true);
    m_login->showLoginPage();
}

void MainWindow::showAfterLogin()
{
    showFromTray();
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        const QRect area = screens.first()->availableGeometry();
        // Centres the window on the first screen without its task bar. For an area from 0 to 1919
        // by 0 to 1039 and a window of 1000 by 700, this gives 959 - 500 = 459 and 519 - 350 =
        // 169.
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
    UserManager *user = UserManager::getInstance();
    // Once at most, and only when the saved account names someone: a saved
    // account without a name would come back here without end.
    if (!m_reenteringLogin && user->username.isEmpty()
        && RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::autologin).toBool()) {
        m_login->useSavedAccount();
        if (!user->username.isEmpty()) {
            // onLoginFinished can call this method again, and the flag stops that inner call from
            // trying the saved account once more.
            m_reenteringLogin = true;
            onLoginFinished();
            m_reenteringLogin = false;
        }
    }
    const double s = 18 * gScale;
    // Puts the grip into the lower right corner, as resizeEvent does. At a scale of 1.5 it is 27
    // pixels wide, so in a 900 by 600 window it starts at (873, 573).
    m_cornerGrip->setGeometry(int(width() - s), int(height() - s), int(s), int(s));
    m_cornerGrip->raise();
    adviseWiredNetwork();
}

void MainWindow::adviseWiredNetwork()
{
    RodeConfig *config = RodeConfig::getInstance();
    // useLan serves here as "keep reminding": once it is false, the advice is not given again.
    if (NetworkChecker::getInstance()->checkNetworkType() == NetworkChecker::Other
        || !config->getRodeConfig(ConfigKeys::Preference::useLan).toBool())
        return;
    RodeMsgBox box(tr("Tips_PleaseChangeToLan"), 0, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    QCheckBox *dontRemind = box.addCheckbox(tr("Chk_DonotRemind"));
    box.exec();
    // Stored after any way of closing the box: ticking the box writes false, leaving it empty
    // writes true.
    config->setRodeConfig(ConfigKeys::Preference::useLan, !dontRemind->isChecked());
}

void MainWindow::onLoginFinished()
{
    // The dialogs go first, so the login page is not left in front of the window that appears
    // next.
    m_login->hideLogin();
    // If the boss key has hidden the console, a login must not bring the window back here.
    // m_stayHidden also makes the next boss-key press restore the tray icon without the window.
    if (consoleShown) {
        showAfterLogin();
        m_stayHidden = false;
    } else {
        m_stayHidden = true;
    }
    onSelectPanel(0);
    AdInfoManager::getInstance()->queryBannerAfterLogin();
    AdInfoManager::getInstance()->queryProductAd();
    // Only sends the request; the session is set up when the reply arrives in onUserInfoStored.
    m_login->requestUserInfo();
    if (PaymentManagerWidget *shop = m_pages->shopPage())
        shop->onbtnClickSelectPanel(true);
    // The preference means that the notice is no longer wanted: true skips the request.
    if (!RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::showantifraud).toBool())
        requestAntifraud();
}

// Runs once the account is in the user record, which everything here reads. The phones are asked
// for last, when messages, shop and shortcuts have been prepared for this account.
void MainWindow::onUserInfoStored()
{
    const UserManager *user = UserManager::getInstance();
    if (isMinimized())
        showNormal();
    else
        show();
    PingManager *ping = PingManager::getInstance();
    // Started only if it is idle, since starting a running QTimer would begin its interval anew.
    // signOut stops it.
    if (!ping->timer.isActive())
        ping->timer.start();
    // Only a main account has child accounts to list.
    if (!user->isram)
        ChildAccountManager::getInstance()->requestAccountList();
    MsgBoxData::getInstance()->initMsgBoxData();
    // Hides the shop for a child account and shows it for a main one. The buttons are laid out
    // afterwards, when their visibility is settled.
    emit sigShowPayment(!user->isram);
    m_pages->layoutButtons();
    // Called directly here and once more through phonesLoaded, so that method has to bear being
    // run twice in one login.
    onLoginDataReady();
    if (!ShortCutsManager::_instance)
        ShortCutsManager::_instance = new ShortCutsManager;
    ShortCutsManager::_instance->loadShortCutsKey();

    m_login->requestUserGuests();
}

void MainWindow::onLoginDataReady()
{
    const UserManager *user = UserManager::getInstance();
    // Replaces the login button with the account's name, escaped as in initTitleButtons.
    m_userButton->setText(escapeMnemonics(user->alias));
    m_loginButton->hide();
    m_userButton->show();
    m_account->showAccount();
    m_cloudFiles->loadForLogin();
    // Posted after the title bar and the account menu show the new account. As this method runs
    // again when the phones are in, listeners get both messages a second time.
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
    m_login->showLoginOverWindow();
}

void MainWindow::onbtnClickLogout()
{
    signOut(SignInLog::SignOutReason::User);
}

// The one way out of a session, for the user, the service and maintenance alike. It empties every
// store filled by the login, tells the listeners, and then starts the next login.
void MainWindow::signOut(SignInLog::SignOutReason reason, const QString &serviceText)
{
    // Logged first, while the account's data is still there; the credentials are cleared a few
    // lines below.
    SignInLog::signedOut(reason, serviceText);
    m_messages->forgetForeground();
    m_account->closeUserMenu();
    UserManager::getInstance()->clearCredentials();
    m_userButton->hide();
    m_loginButton->show();
    m_account->hideChildAccounts();
    // Asks only for an existing manager: signing out should not create one just to switch it off.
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
    m_cloudFiles->forget();
    m_messages->hideMessages();
    PingManager::getInstance()->timer.stop();
    // USER_LOGOUT goes out before the phones are cleared and UPDATE_DATA after, so the views
    // refresh from the emptied model.
    MessageCenter::defaultCenter()->postModuleMessage("USER_LOGOUT", nullptr);
    PhoneManager::getInstance()->clear();
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr);
    // Brings back the shop's button that a child account had hidden, so the next account starts
    // from the full row.
    emit sigShowPayment(true);
    m_pages->layoutButtons();
    setNewsNotifyMode(false);
    // Must be written before startLogin below, which would otherwise read true and sign the same
    // saved account in again at once.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::autologin, false);
    // Leaves the maximized state through the button, so the window comes back at normal size after
    // the next login and can be centred.
    if (m_maximized)
        m_restoreButton->click();
    hide();
    // The tray icon goes as well, because its menu would offer to show a window without an
    // account. showFromTray brings it back.
    m_tray->hide();
    startLogin();
    onCheckUpdate();
}

void MainWindow::onThirdLogin(int nType, bool bAutoLogin)
{
    m_login->thirdLogin(nType, bAutoLogin);
}

// The account menu's entries.

void MainWindow::onbtnClickUserInfo()
{
    m_account->showUserMenu();
}

void MainWindow::onbtnClickEditNikeName()
{
    m_account->editNickName();
}

void MainWindow::onNikeNameEditFinished()
{
    m_account->finishNickNameEdit();
}

void MainWindow::onbtnClickAllowMultipleLogins()
{
    m_account->toggleMultipleLogins();
}

void MainWindow::onbtnClickBindThirdParty()
{
    m_account->bindThirdParty();
}

void MainWindow::onbtnClickModifyPassword()
{
    m_account->modifyPassword();
}

void MainWindow::onbtnClickRebindPhone()
{
    m_account->rebindPhone();
}

void MainWindow::onactClickDestoryAccount()
{
    m_account->destroyAccount();
}

void MainWindow::onactClickChildAccountManager()
{
    m_account->showChildAccounts();
}

void MainWindow::onactClickRedeemCode()
{
    m_account->redeemCode();
}

void MainWindow::onactClickPurchaseHistory()
{
    m_account->showPurchaseHistory();
}

void MainWindow::onBindFinished()
{
    m_account->bindFinished();
}

void MainWindow::onbtnClickNews()
{
    m_messages->openMessages();
}

void MainWindow::setAllMsgRead()
{
    m_messages->setAllRead();
}

void MainWindow::onAskRemoteAssistance(QString strUuid)
{
    m_guestRequests->askRemoteAssistance(strUuid);
}

void MainWindow::onOutmigtation(QString strUuid)
{
    m_guestRequests->requestMigration(QStringLiteral("outmigration"), strUuid);
}

void MainWindow::onOutmigtationWithoutData(QString strUuid)
{
    m_guestRequests->requestMigration(QStringLiteral("restore"), strUuid);
}


// Service-fed extras.

void MainWindow::onCheckUpdate()
{
    // The preference turns off automatic and later checks alike, since they all pass through here.
    if (RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::disableupgrade).toBool())
        return;
    if (m_upgradeDialog->isVisible())
        return;
    m_upgradeDialog->checkUpgrade();
}

void MainWindow::onFindUpgrade()
{
    m_menuButton->setProperty("notifyMode", 1);
    // A changed property does not restyle a widget by itself; polishing makes the style look at
    // notifyMode again.
    QApplication::style()->polish(m_menuButton);
    const Qt::WindowFlags flags = m_upgradeDialog->windowFlags();
    LoginDialog *login = m_login->loginDialog();
    // The dialog opens over whatever the user sees: the login page if it is visible, else the
    // window. setParent resets the window flags, so they are saved before and set again after.
    m_upgradeDialog->setParent(login && login->isVisible() ? static_cast<QWidget *>(login) : this);
    m_upgradeDialog->setWindowFlags(flags);
    m_upgradeDialog->exec();
}

void MainWindow::requestCloudDefinitions()
{
    m_cloudDefinitions->requestCloudDefinitions();
}

void MainWindow::requestAntifraud()
{
    m_antifraud->request();
}

void MainWindow::onRequestAntifraud(QNetworkReply *reply)
{
    m_antifraud->onReply(reply);
}

void MainWindow::requestAntifraudImage()
{
    m_antifraud->requestImage();
}

void MainWindow::onRequestAntifraudImageFinished(QNetworkReply *reply)
{
    m_antifraud->onImageReply(reply);
}

void MainWindow::requestQrCodeInfo()
{
    m_linkQrCode->requestInfo();
}

void MainWindow::onRequestQRCodeInfoFinished(QNetworkReply *reply)
{
    m_linkQrCode->onInfoReply(reply);
}

void MainWindow::onbtnClickQRCode()
{
    // A click closes the code that the pointer opened by resting on the button.
    m_linkQrCode->hide();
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
    // Events also arrive before the constructor has made the message notice, so the pointer is
    // tested. The base class still gets the activation events.
    if (m_messages && event->type() == QEvent::WindowActivate)
        m_messages->windowActivated();
    else if (m_messages && event->type() == QEvent::WindowDeactivate)
        m_messages->windowDeactivated();
    return RodeBaseDialog::event(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Events reach the filter while the window is still being built.
    if (m_pages && m_pages->isPanel(watched)) {
        // A resize cursor set at the border would otherwise remain while the pointer moves on over
        // the panels.
        if (event->type() == QEvent::Enter)
            setCursor(Qt::ArrowCursor);
    } else if (watched == m_cornerGrip && isMouseEvent(event->type())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The event's position is relative to the grip and has to be turned into one of the
        // window: with the grip at (882, 582), a press at (5, 5) becomes (887, 587).
        const QPoint inWindow = mapFromGlobal(m_cornerGrip->mapToGlobal(mouse->localPos().toPoint()));
        // Posted, not sent, so it is handled after the present event. Qt's event queue owns the
        // copy and deletes it. The window then treats it like a press on its own border.
        QCoreApplication::postEvent(this, new QMouseEvent(mouse->type(), QPointF(inWindow), mouse->screenPos(),
                                                          mouse->button(), mouse->buttons(), mouse->modifiers()));
        event->accept();
        // Stops the grip from handling the event too, which could otherwise reach the window
        // twice.
        return true;
    } else if (watched == m_linkButton && m_linkQrCode) {
        // The event is only watched here. It falls through to the base class, so the button still
        // reacts to pointer and clicks.
        m_linkQrCode->linkButtonEvent(event);
    }
    return RodeBaseDialog::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->localPos().toPoint();
    if (m_resizeEnabled) {
        m_contentWidget->setFocus(Qt::OtherFocusReason);
        if (event->button() == Qt::LeftButton) {
            // Double clicks arrive here as well as presses, so the type has to be told apart: a
            // press may start resizing, a double click on the title switches between maximized and
            // normal.
            if (event->type() == QEvent::MouseButtonPress) {
                // Start point and geometry are recorded before the hit test, so they are there for
                // a resize as well as for other drags.
                m_pressGlobalPos = event->screenPos().toPoint();
                m_pressGeometry = geometry();
                const int code = winHitTest(event);
                // A hit on the border or the grip starts resizing and ends here, ahead of the test
                // for the pages below, which also reach to the border.
                if (code != HIT_NONE) {
                    m_pressing = true;
                    m_resizeHit = code;
                    return;
                }
            } else if (isTitleDoubleClick(event)) {
                slotShowMaxRestore();
                return;
            }
        }
    }
    // The sum works out as the heights of title and button row: 40 and 38 give 39 + 37 + 2 = 78. A
    // press on the content from there down belongs to a page and starts no drag.
    const int pagesTop = (m_titleWidget->height() - 1) + (m_pages->buttonPanel()->height() - 1) + 2;
    if (m_contentWidget->geometry().contains(m_pressPos) && m_pressPos.y() >= pagesTop)
        return;
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton)
        m_pressing = true;
}

int MainWindow::winHitTest(QMouseEvent *event)
{
    // A full-screen window has no border to pull, so all positions count as inside.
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
    // A null test, as the popup is the constructor's last but one step and a resize may come
    // earlier.
    if (m_antifraud)
        m_antifraud->fitContent();
}

void MainWindow::done(int r)
{
    // The question goes over the bus, so the window needs no knowledge of the uploads. An empty
    // answer reads as false, and the window closes without asking.
    const QVariant uploading = MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("CHECK_UPLOAD_RUNNING",
                                                                                           nullptr);
    if (uploading.toBool()) {
        RodeMsgBox box(tr("Tips_AreYouSureToStopUploadingAndExit"), 0, this);
        QPushButton *ok = box.addButton(tr("Btn_OK"), true, false, true);
        box.addButton(tr("Btn_Cancel"), false, false, true);
        box.exec();
        // Only OK goes on to close; with any other outcome the uploads continue and the window
        // stays.
        if (box.clickedButton() != ok)
            return;
    }
    RodeBaseDialog::done(r);
}

// Tray and quitting.

void MainWindow::onIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Trigger is the plain click on the icon. Other reasons, such as the context menu's, leave the
    // window as it is.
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
    // A stored number other than 0 means that closing only hides the window, with the tray icon
    // left to bring it back. With 0, or a value that is no number, the console quits after
    // confirmExit.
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
    // Without running client windows there is nothing to lose, so no question is asked. The
    // manager is not created for this check.
    if (!link || link->runningUuids().isEmpty())
        return true;
    RodeMsgBox box(tr("Tips_CloseConsoleWillAlsoCloseClientWindow"), 0, this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true, false, true);
    box.addButton(tr("Btn_Cancel"), false, false, true);
    QCheckBox *dontRemind = box.addCheckbox(tr("Chk_DonotRemind"), false);
    box.exec();
    // The tick counts whichever button was pressed, so after Cancel with the tick set, the next
    // exit goes through without a question.
    config->setRodeConfig(ConfigKeys::Preference::exitWarning, !dontRemind->isChecked());
    return box.clickedButton() == ok;
}

void MainWindow::onDirectCloseApp()
{
    // The end of the session is logged while the application is still running; quit() only makes
    // the event loop return.
    logSessionEndsWithConsole();
    BosskeyManager::destroy();
    // Keeps a boss-key press that is still on its way from showing the window again during the
    // exit.
    m_stayHidden = true;
    m_tray->hide();
    QCoreApplication::quit();
}

void MainWindow::onRestart()
{
    logSessionEndsWithConsole();
    // The exit code is what tells the code that started the event loop to launch the console again
    // instead of ending.
    QCoreApplication::exit(RestartExitCode);
}

void MainWindow::logSessionEndsWithConsole()
{
    // Closing and restarting both come here, and the flag keeps the log to one entry however many
    // of them run.
    if (m_sessionEndLogged)
        return;
    m_sessionEndLogged = true;
    SignInLog::signedOut(SignInLog::SignOutReason::ConsoleEnd);
}

// Boss key.

void MainWindow::onRegisterBossKey()
{
    // The signal is queued and may be delivered after onDirectCloseApp has destroyed the manager,
    // hence the test.
    if (BosskeyManager::_instance)
        BosskeyManager::_instance->syncRegistration();
}

QVariant MainWindow::onFilterTriggerBosskey(QVariant *)
{
    // The way in for a key press reported over the bus. Unlike the manager's activated signal, it
    // does not pass the key on to the clients.
    onTriggerBosskey();
    return QVariant();
}

void MainWindow::onTriggerBosskey()
{
    MessageCenter *bus = MessageCenter::defaultCenter();
    // Each press switches between two states. consoleShown records the console's state as a whole,
    // not the window's visibility, so a window closed to the tray still counts as shown.
    if (consoleShown) {
        hide();
        m_tray->hide();
        bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
        consoleShown = false;
    } else {
        bus->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
        if (!m_stayHidden)
            showFromTray();
        // Needed for the case in which the window stays hidden: showFromTray has not run then, and
        // the icon would be missing.
        m_tray->show();
        consoleShown = true;
    }
}
