/*
 * Collects two SMS codes, a new phone number and the optional unbinding of QQ or WeChat, and sends
 * them as one rebind request. Each of the two codes has its own button, network manager and
 * countdown, so asking for one does not hold up the other. The rebind request has a third manager,
 * and its success closes the dialog and announces the new number.
 */
#include "account/RebindPhoneDialog.h"

#include "account/AccountRequests.h"
#include "config/DevodGlobals.h"
#include "login/SmsCountdown.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleUtils.h"
#include "util/DisplayScale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QNetworkReply>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RebindPhoneDialog::RebindPhoneDialog(QWidget *parent)
    : AccountDialogFrame(parent, 611, tr("Title_ChangePhone"))
{
    // The rows appear in the order of these calls, so the check boxes and OK have to be added
    // between the last code field and finishBody().
    m_currentPhoneEdit = addPhoneField(tr("Lb_CurrentPhoneNumber"));
    m_oldCodeEdit = addCodeField(tr("Lb_VerificationCodeForOld"), &m_oldCodeButton);
    m_newPhoneEdit = addPhoneField(tr("Lb_NewPhoneNumber"));
    m_newCodeEdit = addCodeField(tr("Lb_VerificationCodeForNew"), &m_newCodeButton);

    m_qqBox = new QCheckBox(tr("Btn_UnbindQQ"), m_bodyFrame);
    m_qqBox->setIcon(QIcon(adjusteResourcePath(QStringLiteral(":/recommend_QQ.png"))));
    m_weChatBox = new QCheckBox(tr("Btn_UnbindWX"), m_bodyFrame);
    m_weChatBox->setIcon(QIcon(adjusteResourcePath(QStringLiteral(":/recommend_WeChat.png"))));
    const UserManager *user = UserManager::getInstance();
    // A box can be ticked only if that login was bound when the dialog was built, which keeps the
    // request from naming a login the account didn't have.
    m_qqBox->setEnabled(user->boundqq);
    m_weChatBox->setEnabled(user->boundwx);
    auto *boxes = new QHBoxLayout();
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(int(8 * gScale));
    boxes->addWidget(m_qqBox);
    boxes->addWidget(m_weChatBox);
    boxes->addStretch();
    m_bodyLayout->addLayout(boxes);

    m_okButton = addOkButton(tr("Btn_OK"));
    // textChanged fires only on a change, so the button must start disabled to match the empty
    // code fields.
    m_okButton->setEnabled(false);
    finishBody();

    m_oldCountdown = new SmsCountdown(m_oldCodeButton, this);
    m_newCountdown = new SmsCountdown(m_newCodeButton, this);

    connect(m_oldCodeEdit, &QLineEdit::textChanged, this, &RebindPhoneDialog::onLeCodeChange);
    connect(m_newCodeEdit, &QLineEdit::textChanged, this, &RebindPhoneDialog::onLeCodeChange);
    connect(m_okButton, &QPushButton::clicked, this, &RebindPhoneDialog::onBtnClickOK);
    connect(m_oldCodeButton, &QPushButton::clicked, this, &RebindPhoneDialog::onBtnClickGetVerificationCodeForOld);
    connect(m_newCodeButton, &QPushButton::clicked, this, &RebindPhoneDialog::onBtnClickGetVerificationCodeForNew);
    // One manager per request is what tells the replies apart: each finished signal leads straight
    // to the slot for its own request.
    connect(&m_oldCodeManager, &QNetworkAccessManager::finished, this,
            &RebindPhoneDialog::onVerificationCodeForOldNetworkReply);
    connect(&m_newCodeManager, &QNetworkAccessManager::finished, this,
            &RebindPhoneDialog::onVerificationCodeForNewNetworkReply);
    connect(&m_rebindManager, &QNetworkAccessManager::finished, this, &RebindPhoneDialog::onRebindPhoneNetworkReply);
}

// Clears first, because clearInputs() also wipes the number that showCurrentPhone stores.
void RebindPhoneDialog::setCurrentPhone(const QString &phone)
{
    clearInputs();
    showCurrentPhone(m_currentPhoneEdit, phone);
}

void RebindPhoneDialog::clearInputs()
{
    m_currentPhoneEdit->clear();
    // The unmasked number lives in this property, so clearing the text alone would leave the
    // previous account's number behind for the next code request.
    m_currentPhoneEdit->setProperty("currentPhone", QString());
    m_oldCodeEdit->clear();
    m_newPhoneEdit->clear();
    m_newCodeEdit->clear();
}

// Both codes are required before OK opens. The new number is not looked at here; onBtnClickOK
// checks it.
void RebindPhoneDialog::onLeCodeChange()
{
    m_okButton->setEnabled(!m_oldCodeEdit->text().isEmpty() && !m_newCodeEdit->text().isEmpty());
}

void RebindPhoneDialog::onBtnClickOK()
{
    const QString newPhone = m_newPhoneEdit->text();
    if (!isPhoneNumber(newPhone)) {
        showPhoneNumberTip();
        return;
    }
    // Both boxes must be tested first, or the QQ branch would win and WeChat would be lost. Both
    // ticked gives "all", WeChat alone "wx"; with neither the word stays empty and
    // rebindPhoneParams leaves the key out.
    QString thirdLoginType;
    if (m_qqBox->isChecked() && m_weChatBox->isChecked())
        thirdLoginType = QStringLiteral("all");
    else if (m_qqBox->isChecked())
        thirdLoginType = QStringLiteral("qq");
    else if (m_weChatBox->isChecked())
        thirdLoginType = QStringLiteral("wx");
    postSignedForm(&m_rebindManager, QStringLiteral("/account.php"),
                   rebindPhoneParams(m_oldCodeEdit->text(), newPhone, m_newCodeEdit->text(), thirdLoginType));
}

void RebindPhoneDialog::onBtnClickGetVerificationCodeForOld()
{
    // The current number must belong to an account, so the service is asked to check it.
    requestSmsCode(&m_oldCodeManager, currentPhone(m_currentPhoneEdit), true);
}

void RebindPhoneDialog::onBtnClickGetVerificationCodeForNew()
{
    // No check here: the new number need not belong to an account yet, and with the check the
    // service would be asked to refuse it.
    requestSmsCode(&m_newCodeManager, m_newPhoneEdit->text(), false);
}

void RebindPhoneDialog::onVerificationCodeForOldNetworkReply(QNetworkReply *reply)
{
    handleSmsCodeReply(reply, m_oldCountdown);
}

void RebindPhoneDialog::onVerificationCodeForNewNetworkReply(QNetworkReply *reply)
{
    handleSmsCodeReply(reply, m_newCountdown);
}

void RebindPhoneDialog::onRebindPhoneNetworkReply(QNetworkReply *reply)
{
    // After a failure the dialog stays open with the typed values, so the user can correct them
    // and press OK again.
    if (!handleAccountReply(reply, true))
        return;
    accept();
    emit sigRebindPhoneSuccess(m_newPhoneEdit->text());
}
