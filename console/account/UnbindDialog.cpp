/*
 * Confirms the phone number and SMS code and asks the service to remove the provider binding.
 * setThirdPartyType must be called before OK is pressed, as the type goes into both the request
 * and the success signal.
 */
#include "account/UnbindDialog.h"

#include "account/AccountRequests.h"
#include "shell/ConsoleUtils.h"

#include <QLineEdit>
#include <QNetworkReply>

UnbindDialog::UnbindDialog(QWidget *parent)
    : CodeConfirmDialog(parent, tr("Title_UnbindAccount"), tr("Lb_CurrentPhoneNumber"), tr("Lb_VerificationCode"),
                        tr("Btn_OK"))
{
    connect(&m_unbindManager, &QNetworkAccessManager::finished, this, &UnbindDialog::onUnbindNetworkReply);
}

void UnbindDialog::setThirdPartyType(int type)
{
    m_type = type;
}

void UnbindDialog::onBtnClickOK()
{
    if (!isPhoneNumber(currentPhone(m_currentPhoneEdit))) {
        showPhoneNumberTip();
        return;
    }
    // The number is only checked for its form above; the request carries just the code and the
    // type.
    postSignedForm(&m_unbindManager, QStringLiteral("/account.php"),
                   unbindThirdPartyParams(m_codeEdit->text(), m_type));
}

void UnbindDialog::onUnbindNetworkReply(QNetworkReply *reply)
{
    if (!handleAccountReply(reply, false))
        return;
    // A refused or failed reply returns above and leaves the dialog open for another try.
    accept();
    emit sigUnbindSuccess(m_type);
}
