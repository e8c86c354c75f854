/*
 * Runs one form in three modes. setMode() empties and rearranges it, the OK button leads through
 * checkInputs() and the hashing to the modify client, and the client's answer comes back to
 * handleModifyResult(). number() hides where the phone number is kept, so the steps after it need
 * not care. The mode is read again when the request is sent and when its result arrives, so it has
 * to stay the same for the whole trip.
 */
#include "login/PasswordWidget.h"

#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "util/DisplayScale.h"
#include "login/AccountConventions.h"
#include "login/LoginAccountStore.h"
#include "login/LoginPageParts.h"
#include "login/PasswordModifyClient.h"
#include "login/SmsCodeRequester.h"
#include "login/SmsCountdown.h"
#include "shell/ConsoleUtils.h"
#include "storage/ConfigDBManager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char kCurrentPhone[] = "currentPhone";

} // namespace

// Members are built in the order the header declares them, so a widget that serves as a parent
// must be declared before its child: the title label before the back button, the code field before
// the get-code button.
PasswordWidget::PasswordWidget(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(tr("Lb_LoginForgetPassword"), this))
    , m_backButton(new QPushButton(tr("Lb_LoginBack"), m_titleLabel))
    , m_phoneEdit(new QLineEdit(this))
    , m_codeEdit(new QLineEdit(this))
    , m_getCodeButton(new QPushButton(tr("Btn_GetVerificationCode"), m_codeEdit))
    , m_passwordEdit(new QLineEdit(this))
    , m_savePasswordBox(new QCheckBox(tr("Btn_SavePassword"), this))
    , m_placeholder(new QWidget(this))
    , m_okButton(new QPushButton(tr("Btn_OK"), this))
    , m_codeRequester(new SmsCodeRequester(true, true, this))
    , m_modifyClient(new PasswordModifyClient(this))
    , m_countdown(new SmsCountdown(m_getCodeButton, this))
{
    setUpPageTitle(m_titleLabel, m_backButton);

    m_phoneEdit->setPlaceholderText(tr("Lb_PhoneNumber"));
    m_phoneEdit->setObjectName(QStringLiteral("loginwindow_edit_phonenumber"));
    m_phoneEdit->setFixedHeight(scaledPixels(40));
    // The validator limits what is typed, not what setText() puts in, so setCurrentPhone() can
    // still show a masked number. The length limit below counts a leading plus as one of its 11
    // characters.
    m_phoneEdit->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\+?[0-9]+$")), m_phoneEdit));
    m_phoneEdit->setMaxLength(11);
    m_phoneEdit->setProperty(kCurrentPhone, QString());
    m_codeEdit->setPlaceholderText(tr("Lb_VerificationCode"));
    m_codeEdit->setFixedHeight(scaledPixels(40));
    placeGetCodeButton(m_codeEdit, m_getCodeButton, 4);
    m_passwordEdit->setPlaceholderText(tr("Lb_RegisterPassword"));
    m_passwordEdit->setFixedHeight(scaledPixels(40));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setMaxLength(32);
    m_savePasswordBox->setChecked(true);
    // A visible widget of height 0 still gets the layout's spacing on both sides, so showing it
    // widens the gap above the OK button from one spacing to two, 16 to 32 before scaling.
    m_placeholder->setFixedHeight(0);
    m_okButton->setObjectName(QStringLiteral("greenButton_14"));
    m_okButton->setFixedHeight(scaledPixels(40));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaledPixels(63), 0, scaledPixels(63), 0);
    layout->setSpacing(scaledPixels(16));
    layout->addWidget(m_titleLabel);
    layout->addSpacing(scaledPixels(16));
    layout->addWidget(m_phoneEdit);
    layout->addWidget(m_codeEdit);
    layout->addWidget(m_passwordEdit);
    layout->addWidget(m_savePasswordBox);
    layout->addWidget(m_placeholder);
    layout->addWidget(m_okButton);
    layout->addStretch();

    connect(m_backButton, &QPushButton::clicked, this, &PasswordWidget::sigMainLogin);
    connect(m_getCodeButton, &QPushButton::clicked, this, &PasswordWidget::onBtnClickGetVerificationCode);
    connect(m_okButton, &QPushButton::clicked, this, &PasswordWidget::onBtnClickModifyPassword);
    // The wait starts when the service accepts the request, not at the click, so a failed request
    // leaves the button ready for another try.
    connect(m_codeRequester, &SmsCodeRequester::sigCodeSent, m_countdown, &SmsCountdown::start);
    connect(m_codeRequester, &SmsCodeRequester::sigCodeFailed, this, &PasswordWidget::sigShowLoginTip);
    connect(m_modifyClient, &PasswordModifyClient::sigFinished, this, &PasswordWidget::handleModifyResult);

    // Comes last because it uses the widgets and the layout set up above.
    setMode(ForgetMode);
}

void PasswordWidget::setMode(int mode)
{
    m_mode = mode;
    // This also drops the stored number, so in the modes with a fixed number checkInputs() refuses
    // the form until setCurrentPhone() has been called again.
    clearInputs();
    const bool forget = mode == ForgetMode;
    const bool setPassword = mode == SetPasswordMode;
    // Outside ForgetMode the field only displays the number; number() ignores its text there, so
    // an edit would have no effect.
    m_phoneEdit->setEnabled(forget);
    m_backButton->setVisible(forget);
    // The get-code button is a child of this field and disappears with it.
    m_codeEdit->setVisible(!setPassword);
    m_placeholder->setVisible(!setPassword);
    m_savePasswordBox->setVisible(setPassword);
    if (forget) {
        m_phoneEdit->setFocus();
        m_titleLabel->setText(tr("Lb_LoginForgetPassword"));
    } else if (setPassword) {
        m_passwordEdit->setFocus();
        m_titleLabel->setText(tr("Lb_LoginSetPassword"));
    } else {
        m_codeEdit->setFocus();
        m_titleLabel->setText(tr("Lb_LoginModifyPassword"));
    }
}

// Meant for the modes that read the property: in ForgetMode number() would return the masked text,
// not the phone passed in.
void PasswordWidget::setCurrentPhone(const QString &phone)
{
    m_phoneEdit->setProperty(kCurrentPhone, phone);
    m_phoneEdit->setText(maskPhoneNumber(phone));
}

void PasswordWidget::clearInputs()
{
    m_phoneEdit->clear();
    m_codeEdit->clear();
    m_passwordEdit->clear();
    // Without this the previous number would stay behind the emptied field, and number() would
    // still return it in the modes that read the property.
    m_phoneEdit->setProperty(kCurrentPhone, QString());
}

void PasswordWidget::setSmsCode(const QString &code)
{
    m_smsCode = code;
}

QString PasswordWidget::number() const
{
    return m_mode == ForgetMode ? m_phoneEdit->text() : m_phoneEdit->property(kCurrentPhone).toString();
}

void PasswordWidget::onBtnClickGetVerificationCode()
{
    const QString phone = number();
    switch (SmsCodeRequester::checkNumber(phone)) {
    case SmsCodeRequester::NumberEmpty:
        emit sigShowLoginTip(tr("Tips_PleaseInputPhoneNumber"));
        return;
    case SmsCodeRequester::NumberInvalid:
        emit sigShowLoginTip(SmsCodeRequester::invalidNumberTip());
        return;
    case SmsCodeRequester::NumberOk:
        // The number has just passed the same check that request() makes, so its return value
        // needs no look; the outcome arrives through the requester's signals.
        m_codeRequester->request(phone);
        return;
    }
}

// Returns the tip for the first problem found, or an empty string when the form can be sent. In
// SetPasswordMode a missing password is named before a missing phone, and the code is not checked,
// since it came from setSmsCode() and not from a field.
QString PasswordWidget::checkInputs(const QString &phone) const
{
    if (m_mode == SetPasswordMode) {
        if (m_passwordEdit->text().isEmpty())
            return tr("Tips_PlsSetYourPassword");
        if (phone.isEmpty())
            return tr("Tips_RegisterInfoNotFinished");
    } else if (phone.isEmpty() || m_codeEdit->text().isEmpty() || m_passwordEdit->text().isEmpty()) {
        return tr("Tips_RegisterInfoNotFinished");
    }
    // Reached only with a non-empty phone. The text is looked up in the "QObject" context, where
    // SmsCodeRequester::invalidNumberTip() finds it too, so both buttons show the same tip.
    if (!isPhoneNumber(phone))
        return QCoreApplication::translate("QObject", "Tips_PleaseInputCorrectPhoneNumber");
    return QString();
}

void PasswordWidget::onBtnClickModifyPassword()
{
    const QString phone = number();
    const QString tip = checkInputs(phone);
    if (!tip.isEmpty()) {
        emit sigShowLoginTip(tip);
        return;
    }
    const QString code = m_mode == SetPasswordMode ? m_smsCode : m_codeEdit->text();
    const QString hash = hashAccountPassword(m_passwordEdit->text());
    // The request is made from the event loop, after the click handler has returned. Phone, code
    // and hash are copied into the lambda, so later edits don't change them, while the mode is
    // read only in sendModifyRequest(). With this as the context object, the call is dropped if
    // the page is destroyed first.
    QTimer::singleShot(1, Qt::PreciseTimer, this,
                       [this, phone, code, hash] { sendModifyRequest(phone, code, hash); });
}

void PasswordWidget::sendModifyRequest(const QString &phone, const QString &smsCode, const QString &passwordHash)
{
    // Each send replaces the hash, so it belongs to the latest request.
    m_sentHash = passwordHash;
    m_modifyClient->send(phone, passwordHash, smsCode, m_mode == SetPasswordMode);
}

// Every failure returns before the fields are cleared, so the user can try again without typing it
// all anew.
void PasswordWidget::handleModifyResult(int result, const QString &text)
{
    if (result == -4) {
        emit sigShowLoginTip(tr("Tips_OperatorTimeOut"));
        return;
    }
    if (result == -21) {
        MessageCenter::defaultCenter()->postModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", nullptr);
        emit sigCloseDialog();
        return;
    }
    if (result != 0) {
        emit sigShowLoginTip(text);
        return;
    }
    m_codeEdit->clear();
    // Both values must be read before the fields are cleared: in ForgetMode number() is the phone
    // field's own text.
    const QString phone = number();
    const QString password = m_passwordEdit->text();
    m_phoneEdit->clear();
    m_passwordEdit->clear();
    if (m_mode == SetPasswordMode) {
        // Only a password the service took goes into the history, as its hash.
        const bool save = m_savePasswordBox->isChecked();
        // With the box unticked the number still enters the history, but with an empty hash.
        ConfigDBManager::getConfigManager()->addUserInfo(phone, save ? m_sentHash : QString());
        LoginAccountStore::setCurrentUserSave(save);
        emit sigLoginFinished();
        return;
    }
    emit sigShowLoginTip(tr("Tips_ModifyPasswordSuccess"));
    // A changed password asks for a new login of the current account. A reset one hands over the
    // number and the password as typed, not the hash.
    if (m_mode == ModifyMode)
        emit sigLogoutAgain();
    else
        emit sigModifyFinished(phone, password);
}
