#include "account/DestoryAccountDialog.h"

#include "account/AccountRequests.h"
#include "account/CodeResendCountdown.h"
#include "shell/ConsoleUtils.h"
#include "widgets/RodeMsgBox.h"

#include <QNetworkReply>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

DestoryAccountDialog::DestoryAccountDialog(QWidget *parent)
    : AccountDialogFrame(parent, 511, tr("Title_DestoryAccount"))
{
    m_currentPhoneEdit = addPhoneField(tr("Lb_CurrentPhoneNumber"));
    m_codeEdit = addCodeField(tr("Lb_VerificationCode"), &m_codeButton);
    addSpacing();
    m_okButton = addOkButton(tr("Btn_OK"));
    m_okButton->setEnabled(false);
    finishBody();

    m_countdown = new CodeResendCountdown(m_codeButton, this);

    connect(m_codeEdit, &QLineEdit::textChanged, this, &DestoryAccountDialog::onCheckOKEnable);
    connect(m_okButton, &QPushButton::clicked, this, &DestoryAccountDialog::onBtnClickOK);
    connect(m_codeButton, &QPushButton::clicked, this, &DestoryAccountDialog::onBtnClickGetVerificationCode);
    connect(&m_codeManager, &QNetworkAccessManager::finished, this,
            &DestoryAccountDialog::onVerificationCodeNetworkReply);
    connect(&m_destoryManager, &QNetworkAccessManager::finished, this,
            &DestoryAccountDialog::onDestoryAccountNetworkReply);
    connect(m_countdown->timer(), &QTimer::timeout, this, &DestoryAccountDialog::onCountDownTimeout);
}

void DestoryAccountDialog::setCurrentPhone(const QString &phone)
{
    clearInputs();
    showCurrentPhone(m_currentPhoneEdit, phone);
}

void DestoryAccountDialog::clearInputs()
{
    m_currentPhoneEdit->clear();
    m_currentPhoneEdit->setProperty("currentPhone", QString());
    m_codeEdit->clear();
}

void DestoryAccountDialog::onCheckOKEnable()
{
    m_okButton->setEnabled(!m_codeEdit->text().isEmpty());
}

void DestoryAccountDialog::onBtnClickOK()
{
    if (!isPhoneNumber(currentPhone(m_currentPhoneEdit))) {
        showPhoneNumberTip();
        return;
    }
    QPointer<DestoryAccountDialog> self(this);
    QPointer<RodeMsgBox> box = new RodeMsgBox(tr("Tips_AreYouSureToDestoryThisAccount"), RodeMsgBox::Warning, this);
    QPushButton *ok = box->addButton(tr("Btn_OK"), true);
    box->addButton(tr("Btn_Cancel"), false);
    box->exec();
    const bool confirmed = box && box->clickedButton() == ok;
    delete box;
    if (!self || !confirmed)
        return;
    postSignedForm(&m_destoryManager, QStringLiteral("/account.php"), destroyAccountParams(m_codeEdit->text()));
}

void DestoryAccountDialog::onBtnClickGetVerificationCode()
{
    requestSmsCode(&m_codeManager, currentPhone(m_currentPhoneEdit), true);
}

void DestoryAccountDialog::onVerificationCodeNetworkReply(QNetworkReply *reply)
{
    handleSmsCodeReply(reply, m_countdown);
}

void DestoryAccountDialog::onDestoryAccountNetworkReply(QNetworkReply *reply)
{
    if (!handleAccountReply(reply, true))
        return;
    accept();
    emit sigDestorySuccess();
}

void DestoryAccountDialog::onCountDownTimeout()
{
    m_countdown->tick();
}
