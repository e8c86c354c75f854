/*
 * Asks for a last confirmation, sends the destroy request and reports success. The code and its
 * request come from CodeConfirmDialog; this class adds the warning box and a separate manager for
 * the deletion reply.
 */
#include "account/DestoryAccountDialog.h"

#include "account/AccountRequests.h"
#include "shell/ConsoleUtils.h"
#include "widgets/RodeMsgBox.h"

#include <QLineEdit>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>

DestoryAccountDialog::DestoryAccountDialog(QWidget *parent)
    : CodeConfirmDialog(parent, tr("Title_DestoryAccount"), tr("Lb_CurrentPhoneNumber"), tr("Lb_VerificationCode"),
                        tr("Btn_OK"))
{
    connect(&m_destoryManager, &QNetworkAccessManager::finished, this,
            &DestoryAccountDialog::onDestoryAccountNetworkReply);
}

void DestoryAccountDialog::onBtnClickOK()
{
    if (!isPhoneNumber(currentPhone(m_currentPhoneEdit))) {
        showPhoneNumberTip();
        return;
    }
    // exec() runs a nested event loop in which this dialog, and the box as its child, may be
    // destroyed. The guarded pointers turn null then, and no member is touched before self is
    // checked.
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

void DestoryAccountDialog::onDestoryAccountNetworkReply(QNetworkReply *reply)
{
    // On failure the tip has already been shown, and the dialog stays open with its inputs for
    // another try.
    if (!handleAccountReply(reply, true))
        return;
    accept();
    emit sigDestorySuccess();
}
