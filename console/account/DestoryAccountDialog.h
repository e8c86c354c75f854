#pragma once

#include "account/AccountDialogFrame.h"

#include <QNetworkAccessManager>

class QLineEdit;
class QPushButton;
class CodeResendCountdown;

// Deletes the logged-in account at the service, after an SMS code to the
// account's number and a last warning.
class DestoryAccountDialog : public AccountDialogFrame
{
    Q_OBJECT
public:
    explicit DestoryAccountDialog(QWidget *parent);

    void setCurrentPhone(const QString &phone);
    void clearInputs();

signals:
    // The account is gone; emitted after the dialog has closed.
    void sigDestorySuccess();

public slots:
    void onCheckOKEnable();
    void onBtnClickOK();
    void onBtnClickGetVerificationCode();
    void onVerificationCodeNetworkReply(QNetworkReply *reply);
    void onDestoryAccountNetworkReply(QNetworkReply *reply);
    void onCountDownTimeout();

private:
    QLineEdit *m_currentPhoneEdit = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QNetworkAccessManager m_codeManager;
    QNetworkAccessManager m_destoryManager;
    CodeResendCountdown *m_countdown = nullptr;
};
