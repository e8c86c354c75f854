/*
 * Builds the main-account login page and carries a click through to a stored login. A click passes
 * the policy check and the field check, disables the login button and hands the account and secret
 * to the requester after a short delay. The requester's signals then enable the button again and
 * lead to an error, a finished login or a finished registration. Stored preferences and the
 * account history fill the page when it is built, and the preferences are read again on each show.
 * The SMS and password modes share one account box and one login button; the mode decides which
 * secret is shown and sent.
 */
#include "login/MainLoginWidget.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "login/LoginAccountStore.h"
#include "login/LoginPageParts.h"
#include "login/LoginRequester.h"
#include "login/SavedAccountList.h"
#include "login/SavedPasswordEdit.h"
#include "login/ServiceLinks.h"
#include "login/SmsCodeRequester.h"
#include "login/SmsCountdown.h"
#include "storage/ConfigDBManager.h"
#include "util/DisplayScale.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPushButton *makeProviderButton(const QString &text, const char *name, const char *icon, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    const QPixmap pixmap(adjusteResourcePath(QLatin1String(icon)));
    button->setIcon(pixmap);
    button->setIconSize(pixmap.size());
    // The row's three buttons share its width alike (the design's 112 pixels
    // each), but none gets less than its icon and words with room on both
    // sides: a longer name takes from the shorter ones.
    button->ensurePolished();
    // The 4 is the gap between icon and text. A 20-pixel icon with a 60-pixel text makes 84, and
    // with 12 pixels of room on both sides the button gets a minimum width of 108.
    const int content = pixmap.width() + 4 + button->fontMetrics().horizontalAdvance(text);
    button->setMinimumWidth(content + 2 * scaledPixels(12));
    button->setFixedHeight(scaledPixels(40));
    // Ignored drops the size hint, so the row's equal stretch factors set the width and only the
    // minimum width holds it back.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}
} // namespace

MainLoginWidget::MainLoginWidget(QWidget *parent)
    : QWidget(parent)
    , m_smsModeButton(new QPushButton(tr("Lb_SmsLogin"), this))
    , m_passwordModeButton(new QPushButton(tr("Lb_PasswordLogin"), this))
    , m_modeGroup(new QButtonGroup(this))
    , m_accountBox(new QComboBox(this))
    , m_accounts(new SavedAccountList(m_accountBox, this))
    , m_passwordEdit(new SavedPasswordEdit(this))
    , m_smsCodeEdit(new QLineEdit(this))
    , m_getCodeButton(new QPushButton(tr("Btn_GetVerificationCode"), m_smsCodeEdit))
    , m_autoLoginBox(new QCheckBox(tr("Btn_AutoLogin"), this))
    , m_savePasswordBox(new QCheckBox(tr("Btn_SavePassword"), this))
    , m_forgetButton(new QPushButton(tr("Lb_ForgetPassword"), this))
    , m_loginButton(new QPushButton(tr("Btn_RegisterAndLogin"), this))
    , m_agreeBox(new QCheckBox(tr("Lb_AgreePolicy"), this))
    , m_policyLabel(new QLabel(this))
    , m_qqButton(makeProviderButton(tr("Lb_LoginWithQQ"), "loginwindow_button_qqlogin", ":/qq.png", this))
    , m_wechatButton(
          makeProviderButton(tr("Lb_LoginWithWechat"), "loginwindow_button_wechatlogin", ":/wechat.png", this))
    , m_childButton(
          makeProviderButton(tr("Lb_LoginChildAccount"), "loginwindow_button_childlogin", ":/child.png", this))
    , m_requester(new LoginRequester(this))
    , m_codeRequester(new SmsCodeRequester(false, true, this))
    , m_countdown(new SmsCountdown(m_getCodeButton, this))
{
    // The group is exclusive by default, so checking one mode button unchecks the other.
    for (QPushButton *button : {m_smsModeButton, m_passwordModeButton}) {
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("loginwindow_label_loginmode"));
        button->setFixedSize(scaledPixels(180), scaledPixels(60));
        m_modeGroup->addButton(button);
    }
    // This must come first: a combo box has no line edit until it is editable, and the validator
    // and the lineEdit() calls below need one.
    m_accountBox->setEditable(true);
    // Return logs in; it must not add the typed text as a saved account.
    m_accountBox->setInsertPolicy(QComboBox::NoInsert);
    // Accepts digits with an optional leading plus. An empty box is not acceptable input, so
    // Return there emits no returnPressed; the empty-account tip comes from a click on the login
    // button or from Return in another field. The plus counts toward the 11 characters allowed
    // below.
    m_accountBox->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\+?[0-9]+$")), m_accountBox));
    m_accountBox->lineEdit()->setMaxLength(11);
    m_accountBox->lineEdit()->setPlaceholderText(tr("Lb_PhoneNumber"));
    m_accountBox->setFixedHeight(scaledPixels(40));
    m_passwordEdit->setPlaceholderText(tr("Lb_Password"));
    m_passwordEdit->setFixedHeight(scaledPixels(40));
    m_smsCodeEdit->setPlaceholderText(tr("Lb_SmsCode"));
    m_smsCodeEdit->setFixedHeight(scaledPixels(40));
    placeGetCodeButton(m_smsCodeEdit, m_getCodeButton, 0);
    m_forgetButton->setObjectName(QStringLiteral("loginwindow_button_forgetpassword"));
    m_forgetButton->setCursor(Qt::PointingHandCursor);
    m_loginButton->setObjectName(QStringLiteral("greenButton_14"));
    m_loginButton->setFixedHeight(scaledPixels(40));
    m_policyLabel->setText(tr("Lb_Policy").replace(QLatin1String("%1"), themeTextColor()));

    auto *otherLogin = new QLabel(tr("Lb_OtherLogin"), this);
    otherLogin->setObjectName(QStringLiteral("loginwindow_label_otherlogin"));
    otherLogin->setAlignment(Qt::AlignCenter);
    auto makeSeparator = [this] {
        auto *separator = new QLabel(this);
        separator->setObjectName(QStringLiteral("loginwindow_label_otherlogin_separate"));
        separator->setFixedHeight(scaledPixels(1));
        return separator;
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaledPixels(63), 0, scaledPixels(63), 0);
    layout->setSpacing(scaledPixels(16));
    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(0);
    modeRow->addWidget(m_smsModeButton);
    modeRow->addWidget(m_passwordModeButton);
    layout->addLayout(modeRow);
    layout->addSpacing(scaledPixels(16));
    layout->addWidget(m_accountBox);
    // Both secrets share one row, and setMode() shows just one of them, so the fields below keep
    // their place when the mode changes.
    auto *secretRow = new QHBoxLayout;
    secretRow->setSpacing(0);
    secretRow->addWidget(m_smsCodeEdit);
    secretRow->addWidget(m_passwordEdit);
    layout->addLayout(secretRow);
    auto *optionRow = new QHBoxLayout;
    optionRow->setSpacing(scaledPixels(20));
    optionRow->addWidget(m_autoLoginBox);
    optionRow->addWidget(m_savePasswordBox);
    optionRow->addStretch();
    optionRow->addWidget(m_forgetButton);
    layout->addLayout(optionRow);
    layout->addWidget(m_loginButton);
    auto *agreeRow = new QWidget(this);
    auto *agreeLayout = new QHBoxLayout(agreeRow);
    agreeLayout->setContentsMargins(0, 0, 0, 0);
    agreeLayout->addWidget(m_agreeBox);
    agreeLayout->addWidget(m_policyLabel);
    agreeLayout->addStretch();
    layout->addWidget(agreeRow);
    auto *otherRow = new QHBoxLayout;
    otherRow->addWidget(makeSeparator(), 1);
    otherRow->addWidget(otherLogin);
    otherRow->addWidget(makeSeparator(), 1);
    layout->addLayout(otherRow);
    auto *providerRow = new QHBoxLayout;
    providerRow->setSpacing(scaledPixels(12));
    // The mode row is 2 x 180 = 360 wide. Less two gaps of 12 that leaves 336, or 112 for each of
    // the three equal stretches.
    providerRow->addWidget(m_qqButton, 1);
    providerRow->addWidget(m_wechatButton, 1);
    providerRow->addWidget(m_childButton, 1);
    layout->addLayout(providerRow);
    layout->addStretch();

    connect(m_smsModeButton, &QPushButton::clicked, this, [this] { setMode(SmsMode); });
    connect(m_passwordModeButton, &QPushButton::clicked, this, [this] { setMode(PasswordMode); });
    // Return goes through click(), which does nothing on a disabled button, so it cannot send a
    // second request while the button is off.
    connect(m_accountBox->lineEdit(), &QLineEdit::returnPressed, m_loginButton, &QPushButton::click);
    connect(m_passwordEdit, &QLineEdit::returnPressed, m_loginButton, &QPushButton::click);
    connect(m_smsCodeEdit, &QLineEdit::returnPressed, m_loginButton, &QPushButton::click);
    // Connected before reloadHistory() runs below, so an index change made while the list is
    // filled can reach the password edit.
    connect(m_accountBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainLoginWidget::onComboSelectChanged);
    connect(m_getCodeButton, &QPushButton::clicked, this, &MainLoginWidget::onBtnClickGetVerificationCode);
    connect(m_loginButton, &QPushButton::clicked, this, &MainLoginWidget::onBtnClickLogin);
    // clicked, not toggled: only the user's own click is stored, while the setChecked() calls that
    // load the preference write nothing back.
    connect(m_agreeBox, &QCheckBox::clicked, this, &MainLoginWidget::onChkAgreePolicy);
    connect(m_policyLabel, &QLabel::linkActivated, this, [](const QString &link) { openServiceLink(link); });
    connect(m_forgetButton, &QPushButton::clicked, this, &MainLoginWidget::sigForgetPassword);
    connect(m_childButton, &QPushButton::clicked, this, &MainLoginWidget::sigChildLogin);
    // The provider number is 0 for this button and 1 for the QQ button below. Both need the policy
    // agreed to first and pass on the auto-login box as it stands.
    connect(m_wechatButton, &QPushButton::clicked, this, [this] {
        if (passAgreePolicy())
            emit sigThirdLogin(0, m_autoLoginBox->isChecked());
    });
    connect(m_qqButton, &QPushButton::clicked, this, [this] {
        if (passAgreePolicy())
            emit sigThirdLogin(1, m_autoLoginBox->isChecked());
    });
    // A hover travels from the list to this page's signal and from there back to the list's
    // showDeleteButton(), so emitting the page's signal has the same effect as a real hover.
    connect(m_accounts, &SavedAccountList::sigHover, this, &MainLoginWidget::sigUserSelectPanelHover);
    connect(this, &MainLoginWidget::sigUserSelectPanelHover, m_accounts, &SavedAccountList::showDeleteButton);
    connect(m_accounts, &SavedAccountList::sigRemoved, this,
            [](const QString &name) { ConfigDBManager::getConfigManager()->removeUserInfo(name); });

    // The requester emits this before it judges the reply, so the button is usable again before an
    // error or success is handled. The time-out below covers the case where no reply comes.
    connect(m_requester, &LoginRequester::sigReplyArrived, this, [this] { m_loginButton->setEnabled(true); });
    connect(m_requester, &LoginRequester::sigLoginTimedOut, this, [this] { m_loginButton->setEnabled(true); });
    connect(m_requester, &LoginRequester::sigLoginError, this, &MainLoginWidget::sigLoginError);
    connect(m_requester, &LoginRequester::sigLoginSucceeded, this, &MainLoginWidget::onLoginSucceeded);
    // The countdown starts when the code was sent, not on the click, so a failed request shows its
    // tip without starting the wait.
    connect(m_codeRequester, &SmsCodeRequester::sigCodeSent, m_countdown, &SmsCountdown::start);
    connect(m_codeRequester, &SmsCodeRequester::sigCodeFailed, this, &MainLoginWidget::sigShowLoginTip);

    m_agreeBox->setChecked(
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::agreeregisterpolicy).toBool());
    reloadHistory();
    // Until this click both secret edits count as visible; it checks the SMS button and runs
    // setMode(), which hides the password parts.
    m_smsModeButton->click();
}

// Goes through click() because setMode() does not check the mode button itself. Clicking the
// button already checked leaves it checked and applies the mode again.
void MainLoginWidget::selectLoginMode(int mode)
{
    if (mode == SmsMode)
        m_smsModeButton->click();
    else if (mode == PasswordMode)
        m_passwordModeButton->click();
}

void MainLoginWidget::setMode(int mode)
{
    m_mode = mode;
    const bool sms = mode == SmsMode;
    m_loginButton->setText(sms ? tr("Btn_RegisterAndLogin") : tr("Btn_Login"));
    // The get-code button is a child of this edit, so it appears and disappears with it.
    m_smsCodeEdit->setVisible(sms);
    m_passwordEdit->setVisible(!sms);
    m_savePasswordBox->setVisible(!sms);
    m_forgetButton->setVisible(!sms);
}

// Makes the login button usable whatever the last attempt left behind, then fills the page from
// the database: the account list with the current phone, and the save-password box from the
// current user's flag.
void MainLoginWidget::reloadHistory()
{
    m_loginButton->setEnabled(true);
    QString phone;
    bool save = false;
    ConfigDBManager *db = ConfigDBManager::getConfigManager();
    db->getCurrentUserInfo(&phone, nullptr, nullptr, nullptr, &save);
    m_savedAccounts = db->getUserHistoryList();
    m_accounts->reload(m_savedAccounts, phone);
    m_savePasswordBox->setChecked(save);
    followPreferences();
}

void MainLoginWidget::followPreferences()
{
    RodeConfig *config = RodeConfig::getInstance();
    // Both conditions must hold: auto-login is on and the last login was of type 0. With type 1
    // the box stays unticked even if auto-login is on. A stored type that is no number reads as 0.
    m_autoLoginBox->setChecked(config->getRodeConfig(ConfigKeys::Preference::autologin).toBool()
                               && config->getRodeConfig(ConfigKeys::Preference::lastlogintype).toInt() == 0);
}

void MainLoginWidget::setAccountText(const QString &text)
{
    // On an editable combo box this changes only the text, not the current index, so
    // onComboSelectChanged() does not run and the password edit keeps what it has.
    m_accountBox->setCurrentText(text);
}

void MainLoginWidget::setPasswordText(const QString &text)
{
    m_passwordEdit->clearPassword();
    m_passwordEdit->setText(text);
}

void MainLoginWidget::onComboSelectChanged(int nIndex)
{
    // The index can be -1, which the combo box sends when no entry is current, so entryAt() has to
    // accept it.
    m_passwordEdit->setSavedHash(m_accounts->entryAt(nIndex).password);
}

bool MainLoginWidget::passAgreePolicy()
{
    // The leading :: picks the shared function; without it the name would find this member. The
    // signal's return value is the answer of the connected slot, and with no slot connected it is
    // false, which counts as a refusal.
    return ::passAgreePolicy(m_agreeBox, [this] { return emit sigComfirmAgreePolicy(); });
}

void MainLoginWidget::onChkAgreePolicy()
{
    // Unticking is stored too, so the next login or code request asks for agreement again.
    storeAgreePolicy(m_agreeBox);
}

void MainLoginWidget::onBtnClickGetVerificationCode()
{
    if (!passAgreePolicy())
        return;
    const QString number = m_accountBox->currentText();
    // Only a number that passes this check reaches the requester; the other two cases end in a tip
    // with nothing sent.
    switch (SmsCodeRequester::checkNumber(number)) {
    case SmsCodeRequester::NumberEmpty:
        emit sigShowLoginTip(tr("Tips_PleaseInputPhoneNumber"));
        return;
    case SmsCodeRequester::NumberInvalid:
        emit sigShowLoginTip(SmsCodeRequester::invalidNumberTip());
        return;
    case SmsCodeRequester::NumberOk:
        m_codeRequester->request(number);
        return;
    }
}

void MainLoginWidget::onBtnClickLogin()
{
    if (!passAgreePolicy())
        return;
    const QString account = m_accountBox->currentText().trimmed();
    // Only the secret of the current mode is checked. Text left in the hidden edit neither helps
    // nor blocks: in SMS mode an empty code stops the login even if a password is filled in.
    if (account.isEmpty() || (m_mode == SmsMode && m_smsCodeEdit->text().isEmpty())
        || (m_mode == PasswordMode && m_passwordEdit->text().isEmpty())) {
        emit sigShowLoginTip(tr("Tips_RegisterInfoNotFinished"));
        return;
    }
    // Disabled before the delayed send, so a second click cannot queue another request in between.
    m_loginButton->setEnabled(false);
    // The disabled button and any tip paint before the request is built.
    if (m_mode == SmsMode) {
        const QString code = m_smsCodeEdit->text().trimmed();
        // Account and code are captured by value, so typing during the delay does not change what
        // is sent. With this page as the context, the call is dropped if the page is destroyed
        // first.
        QTimer::singleShot(1, Qt::PreciseTimer, this, [this, account, code] { requestSmsLogin(account, code); });
    } else {
        const QString hash = m_passwordEdit->passwordHash();
        // The save choice is recorded at the click, before the outcome of the login is known.
        LoginAccountStore::setCurrentUserSave(m_savePasswordBox->isChecked());
        QTimer::singleShot(1, Qt::PreciseTimer, this, [this, account, hash] { requestLoginByPhone(account, hash); });
    }
}

// Sends directly, without the policy and field checks of onBtnClickLogin() and without disabling
// the button. The caller passes the hash, not the typed password.
void MainLoginWidget::requestLoginByPhone(const QString &phone, const QString &passwordHash)
{
    m_requester->send({LoginRequest::ByPhone, phone, passwordHash});
}

void MainLoginWidget::requestSmsLogin(const QString &phone, const QString &smsCode)
{
    m_requester->send({LoginRequest::BySmsCode, phone, smsCode});
}

void MainLoginWidget::requestLoginByUserName(const QString &username, const QString &passwordHash)
{
    m_requester->send({LoginRequest::ByUserName, username, passwordHash});
}

void MainLoginWidget::onLoginSucceeded(const AccountReplyResult &result)
{
    // A copy, not a reference to the kept request, so a send() started from one of the signals
    // below cannot change it here. Name and secret come from it because the user may have edited
    // the fields since the click.
    const LoginRequest request = m_requester->keptRequest();
    // Only the presence of the key counts; its value is not looked at.
    const bool newUser = result.object.contains(QLatin1String("newuser"));
    // Account data and history are written before the closing signal, so whoever handles that
    // signal finds them stored.
    LoginAccountStore::storeMainLogin(request.name, result.data(), m_autoLoginBox->isChecked());

    // The history follows the request that logged in: a code is never kept,
    // a password only as the hash that was sent, and only when asked to.
    QString saved;
    if (request.kind == LoginRequest::BySmsCode) {
        m_smsCodeEdit->clear();
    } else if (m_savePasswordBox->isChecked()) {
        // Taken by ByPhone and ByUserName alike. With the box ticked the sent hash goes into the
        // history; with it unticked the history gets an empty password and the edit is cleared.
        saved = request.secret;
    } else {
        m_passwordEdit->clearPassword();
    }
    ConfigDBManager::getConfigManager()->addUserInfo(request.name, saved);

    // Exactly one of the two signals ends a successful login. The secret is passed on only if it
    // is an SMS code; for the other kinds it is a password hash, so an empty string goes out
    // instead.
    if (newUser)
        emit sigRegFinished(request.name, request.kind == LoginRequest::BySmsCode ? request.secret : QString());
    else
        emit sigLoginFinished();
}

void MainLoginWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read again on each show because the preference is shared, and another page may have changed
    // it since this one was built.
    m_agreeBox->setChecked(
        RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::agreeregisterpolicy).toBool());
    followPreferences();
}
