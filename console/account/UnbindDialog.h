#pragma once

#include "account/AccountDialogFrame.h"

#include <QNetworkAccessManager>

class QLineEdit;
class QPushButton;
class CodeResendCountdown;

// Takes a bound WeChat or QQ login off the account, after an SMS code to the
// account's number.
class UnbindDialog : public AccountDialogFrame
{
    Q_OBJECT
public:
    explicit UnbindDialog(QWidget *parent);

    void setCurrentPhone(const QString &phone);
    void clearInputs();
    // 1 QQ, anything else WeChat.
    void setThirdPartyType(int type);

signals:
    // The service removed the binding of this provider type.
    void sigUnbindSuccess(int nType);

public slots:
    void onCheckOKEnable();
    void onBtnClickOK();
    void onBtnClickGetVerificationCode();
    void onVerificationCodeNetworkReply(QNetworkReply *reply);
    void onUnbindNetworkReply(QNetworkReply *reply);
    void onCountDownTimeout();

private:
    QLineEdit *m_currentPhoneEdit = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QNetworkAccessManager m_codeManager;
    QNetworkAccessManager m_unbindManager;
    CodeResendCountdown *m_countdown = nullptr;
    qint32 m_type = 0;
};
