#pragma once

#include "account/AccountDialogFrame.h"

#include <QNetworkAccessManager>

class QLineEdit;
class QPushButton;
class SmsCountdown;

// An account change confirmed by an SMS code to the account's own number:
// the current number (masked), the code with its get-code button, and OK,
// which is enabled once a code is typed. The change itself is the subclass's.
class CodeConfirmDialog : public AccountDialogFrame
{
    Q_OBJECT
public:
    void setCurrentPhone(const QString &phone);
    void clearInputs();

public slots:
    void onCheckOKEnable();
    virtual void onBtnClickOK() = 0;
    void onBtnClickGetVerificationCode();
    void onVerificationCodeNetworkReply(QNetworkReply *reply);

protected:
    CodeConfirmDialog(QWidget *parent, const QString &title, const QString &phonePlaceholder,
                      const QString &codePlaceholder, const QString &okText);

    QLineEdit *m_currentPhoneEdit = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QNetworkAccessManager m_codeManager;
    SmsCountdown *m_countdown = nullptr;
};
