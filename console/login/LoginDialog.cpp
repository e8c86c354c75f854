/*
 * Frames the login window and routes between its main, child and password pages. The pages report
 * through signals, which the dialog turns into page changes, sliding tips or signals of its own,
 * such as sigLoginFinished. A finished login reloads a page's history first and is announced
 * afterwards; closing the window is left to the receiver. Adverts arrive through m_adverts at some
 * later time and change the height of the window.
 */
#include "login/LoginDialog.h"

#include "config/DevodGlobals.h"
#include "extras/AdInfoBarrageView.h"
#include "extras/AdInfoManager.h"
#include "util/DisplayScale.h"
#include "login/ChildLoginWidget.h"
#include "login/MainLoginWidget.h"
#include "login/PasswordWidget.h"
#include "login/SavedPasswordEdit.h"
#include "login/ServiceLinks.h"
#include "util/SharedHelpers.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/WindowHelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// adverts may be null, in which case the shared AdInfoManager is used. The base constructor has to
// run first, since the frame, tip bar and pages are created on its m_contentWidget.
LoginDialog::LoginDialog(QWidget *parent, AdInfoManager *adverts)
    : RodeBaseDialog(parent, QString(), 1)
    , m_adverts(adverts ? adverts : AdInfoManager::getInstance())
    , m_helpButton(new QToolButton(this))
    , m_headFrame(new QFrame(m_contentWidget))
    , m_headLabel(new QLabel(tr("Title_DuvurAvoriveName"), m_headFrame))
    , m_tipBar(new AdInfoBarrageView(m_contentWidget))
    , m_stack(new QStackedWidget(m_contentWidget))
    , m_mainPage(new MainLoginWidget(m_contentWidget))
    , m_childPage(new ChildLoginWidget(m_contentWidget))
    , m_passwordPage(new PasswordWidget(m_contentWidget))
{
    setWindowTitle(tr("Title_DuvurAvoriveName"));
    setModal(true);
    setEnableDragBody(true);
    setFixedSize(scaledPixels(488), scaledPixels(611));
    disableIME(&m_imeContext, winId(), true);

    m_helpButton->setObjectName(QStringLiteral("help-button"));
    m_helpButton->setFixedSize(m_titleButtonWidth, m_titleButtonHeight);
    m_helpButton->setMouseTracking(true);
    insertItemAfterItem(m_helpButton, nullptr);

    m_headFrame->setObjectName(QStringLiteral("loginwindow_headframe"));
    m_headFrame->setFixedHeight(scaledPixels(125));
    m_headLabel->setObjectName(QStringLiteral("loginwindow_login"));
    auto *headLayout = new QHBoxLayout(m_headFrame);
    headLayout->setContentsMargins(0, scaledPixels(6), 0, 0);
    headLayout->setSpacing(0);
    headLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    headLayout->addWidget(m_headLabel);

    m_tipBar->setObjectName(QStringLiteral("loginwindow_tipbar"));
    m_tipBar->setFixedHeight(scaledPixels(40));
    // Stays hidden until checkShowAd finds an advert.
    m_tipBar->hide();

    // Pages are selected by pointer, so their order in the stack need not match the page
    // constants.
    m_stack->addWidget(m_mainPage);
    m_stack->addWidget(m_childPage);
    m_stack->addWidget(m_passwordPage);

    auto *layout = new QVBoxLayout(m_contentWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_headFrame);
    layout->addWidget(m_tipBar);
    layout->addWidget(m_stack);

    connect(m_helpButton, &QToolButton::clicked, this, [] { openServiceLink(QStringLiteral("/help/kf.php")); });
    // The close button ends a first-password page as a finished login.
    disconnect(m_closeButton, &QToolButton::clicked, this, nullptr);
    connect(m_closeButton, &QToolButton::clicked, this, &LoginDialog::onCloseClicked);

    connect(m_mainPage, &MainLoginWidget::sigLoginError, this,
            [this](int, const QString &text) { showTipAnimation(text); });
    connect(m_mainPage, &MainLoginWidget::sigLoginFinished, this, [this] {
        // Reloading first means that receivers of sigLoginFinished find the page already up to
        // date.
        m_mainPage->reloadHistory();
        emit sigLoginFinished();
    });
    connect(m_mainPage, &MainLoginWidget::sigThirdLogin, this, &LoginDialog::sigThirdLogin);
    connect(m_mainPage, &MainLoginWidget::sigChildLogin, this, [this] { m_stack->setCurrentWidget(m_childPage); });
    connect(m_mainPage, &MainLoginWidget::sigForgetPassword, this, [this] { showPage(PasswordPage, 0); });
    connect(m_mainPage, &MainLoginWidget::sigRegFinished, this, [this](const QString &phone, const QString &code) {
        // The mode is set before the phone and code are filled in, so a mode change cannot
        // overwrite them.
        showPage(PasswordPage, 2);
        m_passwordPage->setCurrentPhone(phone);
        m_passwordPage->setSmsCode(code);
    });
    connect(m_mainPage, &MainLoginWidget::sigShowLoginTip, this, &LoginDialog::showTipAnimation);
    // The slot's return value is the answer the page gets from its emit, so this must remain a
    // direct connection; a queued one would lose the answer.
    connect(m_mainPage, &MainLoginWidget::sigComfirmAgreePolicy, this, &LoginDialog::onConfirmAgreePolicy);

    connect(m_childPage, &ChildLoginWidget::sigLoginError, this,
            [this](int, const QString &text) { showTipAnimation(text); });
    // With a direct connection the reload and the outer signal are done before the page's emit
    // returns.
    connect(
        m_childPage, &ChildLoginWidget::sigLoginFinished, this,
        [this] {
            m_childPage->reloadHistory();
            emit sigLoginFinished();
        },
        Qt::DirectConnection);
    connect(m_childPage, &ChildLoginWidget::sigMainLogin, this, &LoginDialog::showMainPage);
    connect(m_childPage, &ChildLoginWidget::sigShowLoginTip, this, &LoginDialog::showTipAnimation);
    connect(m_childPage, &ChildLoginWidget::sigComfirmAgreePolicy, this, &LoginDialog::onConfirmAgreePolicy);

    connect(m_passwordPage, &PasswordWidget::sigLoginFinished, this, [this] {
        m_mainPage->reloadHistory();
        emit sigLoginFinished();
    });
    connect(m_passwordPage, &PasswordWidget::sigCloseDialog, this, &LoginDialog::accept);
    connect(m_passwordPage, &PasswordWidget::sigMainLogin, this, &LoginDialog::showMainPage);
    // The logout is announced before the page changes. The password field is then cleared, so the
    // old password has to be entered again.
    connect(m_passwordPage, &PasswordWidget::sigLogoutAgain, this, [this] {
        emit sigLogout();
        showMainPage();
        m_mainPage->passwordEdit()->clearPassword();
    });
    connect(m_passwordPage, &PasswordWidget::sigModifyFinished, this, [this](const QString &username, const QString &) {
        showMainPage();
        // Puts the name from the signal into the account box, so only the password is left to fill
        // in.
        m_mainPage->accountBox()->setCurrentText(username);
    });
    connect(m_passwordPage, &PasswordWidget::sigShowLoginTip, this, &LoginDialog::showTipAnimation);

    connect(m_adverts, &AdInfoManager::queryAdInfoBeforeLoginFinished, this, &LoginDialog::checkShowAd);
    connect(m_tipBar, &AdInfoBarrageView::sig_closeAd, this, [this] { setAdVisible(false); });
    connect(m_tipBar, &AdInfoBarrageView::sig_showLoginTip, this, &LoginDialog::showTipAnimation);

    showMainPage();
    // Comes last, so the connection to checkShowAd and the finished layout are in place however
    // soon the answer arrives.
    m_adverts->queryBannerBeforeLogin();
}

void LoginDialog::showLogin()
{
    // -1 leaves the main page in the login mode it already had.
    showPage(MainPage, -1);
    showCentered();
}

void LoginDialog::showMainPage()
{
    m_stack->setCurrentWidget(m_mainPage);
}

void LoginDialog::showPage(int page, int mode)
{
    // A negative mode switches the page and keeps its mode. The child page has no modes and
    // ignores the value, and an unknown page number changes nothing.
    switch (page) {
    case MainPage:
        showMainPage();
        if (mode >= 0)
            m_mainPage->selectLoginMode(mode);
        return;
    case ChildPage:
        m_stack->setCurrentWidget(m_childPage);
        return;
    case PasswordPage:
        m_stack->setCurrentWidget(m_passwordPage);
        if (mode >= 0) {
            // The advert gives way when a password is being modified, which also brings the window
            // back to its lower height.
            if (mode == PasswordWidget::ModifyMode)
                setAdVisible(false);
            m_passwordPage->setMode(mode);
        }
        return;
    default:
        return;
    }
}

void LoginDialog::showCentered()
{
    // show returns at once even for a modal dialog, so centring and activation follow while the
    // window is visible; exec would block here until it closed.
    show();
    center(parentWidget());
    activateWidget(this);
}

void LoginDialog::setExitOnClose(bool exitOnClose)
{
    // Holds for one close only, as closeEvent resets it.
    m_exitOnClose = exitOnClose;
}

void LoginDialog::setCurrentPhone(const QString &phone)
{
    // Fills the password page whether or not it is the one showing, and does not switch to it.
    m_passwordPage->setCurrentPhone(phone);
}

void LoginDialog::setAdVisible(bool visible)
{
    m_tipBar->setVisible(visible);
    // The window has a fixed size, so it must grow by the bar's own height or the bar would take
    // room from the pages: 611 + 40 = 651, before scaling.
    setFixedHeight(scaledPixels(visible ? 651 : 611));
}

void LoginDialog::checkShowAd()
{
    // Runs when the advert query finishes. An empty list takes the bar away again, and of several
    // adverts only the first one's title is shown.
    const QList<AdInfo> adverts = m_adverts->beforeLoginAds();
    if (adverts.isEmpty()) {
        setAdVisible(false);
        return;
    }
    setAdVisible(true);
    m_tipBar->setBarrageText(adverts.first().title);
}

bool LoginDialog::onConfirmAgreePolicy()
{
    RodeMsgBox box(tr("Tips_UserPolicy"), tr("Tips_AgreePolicy").replace(QLatin1String("%1"), themeTextColor()), 0,
                   this);
    QPushButton *agree = box.addButton(tr("Btn_AgreeAndLogin"), true);
    box.addButton(tr("Btn_Cancel"));
    // Blocks in a nested event loop, so the page that emitted the signal waits in its click
    // handler for the answer.
    box.exec();
    // Anything but the agree button counts as a refusal, and the login is then not sent.
    return box.clickedButton() == agree;
}

void LoginDialog::onCloseClicked()
{
    // Returns without calling close, so closeEvent does not run and sigExit is not sent from here;
    // what becomes of the window is up to the receivers of sigLoginFinished.
    if (m_stack->currentWidget() == m_passwordPage && m_passwordPage->mode() == PasswordWidget::SetPasswordMode) {
        m_mainPage->reloadHistory();
        emit sigLoginFinished();
        return;
    }
    close();
}

void LoginDialog::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so the mask geometry set below is the one that lasts.
    RodeBaseDialog::resizeEvent(event);
    // The mask that comes with a sliding tip covers only the title and the head.
    m_maskWidget->setGeometry(0, 0, width(), m_titleWidget->height() + m_headFrame->height() + m_margin);
}

void LoginDialog::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    m_tipBar->hide();
    if (m_exitOnClose) {
        // Cleared before the signal goes out, so a receiver that closes the dialog again does not
        // cause a second sigExit.
        m_exitOnClose = false;
        emit sigExit();
    }
}

void LoginDialog::showEvent(QShowEvent *event)
{
    // The login window does not darken whatever lies under it.
    QDialog::showEvent(event);
}

void LoginDialog::hideEvent(QHideEvent *event)
{
    // Bypasses RodeBaseDialog just as showEvent does, so the base class sees neither half of a
    // show and hide pair.
    QDialog::hideEvent(event);
}
