/*
 * Runs the shared half of an account change confirmed by SMS: it builds the rows, requests the
 * code, starts the resend wait and enables OK. A subclass supplies onBtnClickOK and sends the
 * change itself, reading the number and code from the protected fields. The code request has its
 * own network manager, so its replies never mix with those of the subclass.
 */
#include "account/CodeConfirmDialog.h"

#include "login/SmsCountdown.h"

#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>

CodeConfirmDialog::CodeConfirmDialog(QWidget *parent, const QString &title, const QString &phonePlaceholder,
                                     const QString &codePlaceholder, const QString &okText)
    : AccountDialogFrame(parent, 511, title)
{
    m_currentPhoneEdit = addPhoneField(phonePlaceholder);
    m_codeEdit = addCodeField(codePlaceholder, &m_codeButton);
    addSpacing();
    m_okButton = addOkButton(okText);
    m_okButton->setEnabled(false);
    finishBody();

    // Needs the button that addCodeField has just stored in m_codeButton.
    m_countdown = new SmsCountdown(m_codeButton, this);

    connect(m_codeEdit, &QLineEdit::textChanged, this, &CodeConfirmDialog::onCheckOKEnable);
    connect(m_okButton, &QPushButton::clicked, this, &CodeConfirmDialog::onBtnClickOK);
    connect(m_codeButton, &QPushButton::clicked, this, &CodeConfirmDialog::onBtnClickGetVerificationCode);
    connect(&m_codeManager, &QNetworkAccessManager::finished, this,
            &CodeConfirmDialog::onVerificationCodeNetworkReply);
}

void CodeConfirmDialog::setCurrentPhone(const QString &phone)
{
    clearInputs();
    showCurrentPhone(m_currentPhoneEdit, phone);
}

// The property has to go along with the text, since it holds the unmasked number and would
// otherwise outlive the cleared field. Clearing the code also disables OK again through
// textChanged.
void CodeConfirmDialog::clearInputs()
{
    m_currentPhoneEdit->clear();
    m_currentPhoneEdit->setProperty("currentPhone", QString());
    m_codeEdit->clear();
}

void CodeConfirmDialog::onCheckOKEnable()
{
    m_okButton->setEnabled(!m_codeEdit->text().isEmpty());
}

void CodeConfirmDialog::onBtnClickGetVerificationCode()
{
    requestSmsCode(&m_codeManager, currentPhone(m_currentPhoneEdit), true);
}

void CodeConfirmDialog::onVerificationCodeNetworkReply(QNetworkReply *reply)
{
    handleSmsCodeReply(reply, m_countdown);
}
