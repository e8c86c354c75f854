#include "account/UnbindDialog.h"

#include "account/AccountRequests.h"
#include "account/CodeResendCountdown.h"
#include "shell/ConsoleUtils.h"

#include <QNetworkReply>
#include <QLineEdit>
#include <QPushButton>

UnbindDialog::UnbindDialog(QWidget *parent)
    : AccountDialogFrame(parent, 511, tr("Title_UnbindAccount"))
{
    m_currentPhoneEdit = addPhoneField(tr("Lb_CurrentPhoneNumber"));
    m_codeEdit = addCodeField(tr("Lb_VerificationCode"), &m_codeButton);
    addSpacing();
    m_okButton = addOkButton(tr("Btn_OK"));
    m_okButton->setEnabled(false);
    finishBody();

    m_countdown = new CodeResendCountdown(m_codeButton, this);

    connect(m_codeEdit, &QLineEdit::textChanged, this, &UnbindDialog::onCheckOKEnable);
    connect(m_okButton, &QPushButton::clicked, this, &UnbindDialog::onBtnClickOK);
    connect(m_codeButton, &QPushButton::clicked, this, &UnbindDialog::onBtnClickGetVerificationCode);
    connect(&m_codeManager, &QNetworkAccessManager::finished, this, &UnbindDialog::onVerificationCodeNetworkReply);
    connect(&m_unbindManager, &QNetworkAccessManager::finished, this, &UnbindDialog::onUnbindNetworkReply);
    connect(m_countdown->timer(), &QTimer::timeout, this, &UnbindDialog::onCountDownTimeout);
}

void UnbindDialog::setCurrentPhone(const QString &phone)
{
    clearInputs();
    showCurrentPhone(m_currentPhoneEdit, phone);
}

void UnbindDialog::clearInputs()
{
    m_currentPhoneEdit->clear();
    m_currentPhoneEdit->setProperty("currentPhone", QString());
    m_codeEdit->clear();
}

void UnbindDialog::setThirdPartyType(int type)
{
    m_type = type;
}

void UnbindDialog::onCheckOKEnable()
{
    m_okButton->setEnabled(!m_codeEdit->text().isEmpty());
}

void UnbindDialog::onBtnClickOK()
{
    if (!isPhoneNumber(currentPhone(m_currentPhoneEdit))) {
        showPhoneNumberTip();
        return;
    }
    postSignedForm(&m_unbindManager, QStringLiteral("/account.php"),
                   unbindThirdPartyParams(m_codeEdit->text(), m_type));
}

void UnbindDialog::onBtnClickGetVerificationCode()
{
    requestSmsCode(&m_codeManager, currentPhone(m_currentPhoneEdit), true);
}

void UnbindDialog::onVerificationCodeNetworkReply(QNetworkReply *reply)
{
    handleSmsCodeReply(reply, m_countdown);
}

void UnbindDialog::onUnbindNetworkReply(QNetworkReply *reply)
{
    if (!handleAccountReply(reply, false))
        return;
    accept();
    emit sigUnbindSuccess(m_type);
}

void UnbindDialog::onCountDownTimeout()
{
    m_countdown->tick();
}
