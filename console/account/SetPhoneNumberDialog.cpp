/*
 * Gathers a phone number and an SMS code for registering or binding an account. It requests the
 * code itself but sends no registration: onBtnClickRegister hands both values to the listener of
 * sigRegisterByPhoneNumberAndSmsCode and closes. setMode() chooses between the two uses by
 * changing the texts and locking the number. Unlike the dialogs that keep OK disabled, the submit
 * button stays enabled and the inputs are checked on the click.
 */
#include "account/SetPhoneNumberDialog.h"

#include "account/AccountReplyOutcome.h"
#include "account/AccountRequests.h"
#include "login/SmsCountdown.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleUtils.h"

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkReply>
#include <QLineEdit>
#include <QPushButton>

SetPhoneNumberDialog::SetPhoneNumberDialog(QWidget *parent)
    : AccountDialogFrame(parent, 511, tr("Title_ResisterAccount"))
{
    m_phoneEdit = addPhoneField(tr("Lb_PhoneNumber"));
    m_codeEdit = addCodeField(tr("Lb_VerificationCode"), &m_codeButton);
    addSpacing();
    m_submitButton = addOkButton(tr("Btn_Registered"));
    finishBody();

    m_countdown = new SmsCountdown(m_codeButton, this);

    connect(m_codeButton, &QPushButton::clicked, this, &SetPhoneNumberDialog::onBtnClickGetVerificationCode);
    connect(m_submitButton, &QPushButton::clicked, this, &SetPhoneNumberDialog::onBtnClickRegister);
    connect(&m_codeManager, &QNetworkAccessManager::finished, this,
            &SetPhoneNumberDialog::onVerificationCodeNetworkReply);
}

// Mode 1 binds and fills in the number known to UserManager; any other value shows the
// registration texts. The number can be edited in mode 0 only.
void SetPhoneNumberDialog::setMode(int mode)
{
    m_mode = mode;
    if (mode == 1) {
        m_titleLabel->setText(tr("Title_BindAccount"));
        m_submitButton->setText(tr("Btn_Bind"));
        m_phoneEdit->setText(UserManager::getInstance()->phonenumber);
    } else {
        m_titleLabel->setText(tr("Title_ResisterAccount"));
        m_submitButton->setText(tr("Btn_Registered"));
    }
    m_phoneEdit->setEnabled(mode == 0);
}

// This also removes the number that setMode(1) filled in, and the locked field gives the user no
// way to retype it. Call it before setMode(), not after.
void SetPhoneNumberDialog::clearInputs()
{
    m_phoneEdit->clear();
    m_codeEdit->clear();
}

void SetPhoneNumberDialog::onBtnClickGetVerificationCode()
{
    const QString phone = m_phoneEdit->text();
    if (phone.isEmpty()) {
        execMessageBox(this, tr("Tips_PleaseInputPhoneNumber"));
        return;
    }
    if (!isPhoneNumber(phone)) {
        // The text is looked up in the "QObject" translation context; tr() would search this
        // class's context instead.
        execMessageBox(this, QCoreApplication::translate("QObject", "Tips_PleaseInputCorrectPhoneNumber"));
        return;
    }
    // Sent without the check, since a number being registered belongs to no account yet.
    postSignedForm(&m_codeManager, QStringLiteral("/sendsms.php"), smsCodeParams(phone, false));
}

void SetPhoneNumberDialog::onBtnClickRegister()
{
    const QString phone = m_phoneEdit->text();
    const QString code = m_codeEdit->text();
    if (phone.isEmpty() || code.isEmpty()) {
        execMessageBox(this, tr("Tips_RegisterInfoNotFinished"));
        return;
    }
    if (!isPhoneNumber(phone)) {
        execMessageBox(this, QCoreApplication::translate("QObject", "Tips_PleaseInputCorrectPhoneNumber"));
        return;
    }
    // Emitted before accept(), so directly connected slots run while the dialog is still open. The
    // code has only been tested for being non-empty at this point.
    emit sigRegisterByPhoneNumberAndSmsCode(phone, code);
    accept();
}

void SetPhoneNumberDialog::onVerificationCodeNetworkReply(QNetworkReply *reply)
{
    // Unlike the other account dialogs, this one never moves the service host on.
    const AccountReplyOutcome result = readAccountReply(reply, false);
    // The wait starts only once the service has accepted the request; after a failure the user can
    // ask again without waiting.
    if (result.isSuccess())
        m_countdown->start();
    else
        execMessageBox(this, result.message);
}
