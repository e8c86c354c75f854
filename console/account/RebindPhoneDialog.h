#pragma once

#include "account/AccountDialogFrame.h"

#include <QNetworkAccessManager>

class QCheckBox;
class QLineEdit;
class QPushButton;
class SmsCountdown;

// Moves the logged-in account to a new phone number, proven by one SMS code
// to the current number and one to the new number; the same request may take
// the QQ or WeChat login off the account.
class RebindPhoneDialog : public AccountDialogFrame
{
    Q_OBJECT
public:
    explicit RebindPhoneDialog(QWidget *parent);

    void setCurrentPhone(const QString &phone);
    void clearInputs();

signals:
    // The service took the new number (the new-number field's text).
    void sigRebindPhoneSuccess(QString strNewPhone);

public slots:
    void onLeCodeChange();
    void onBtnClickOK();
    void onBtnClickGetVerificationCodeForOld();
    void onBtnClickGetVerificationCodeForNew();
    void onVerificationCodeForOldNetworkReply(QNetworkReply *reply);
    void onVerificationCodeForNewNetworkReply(QNetworkReply *reply);
    void onRebindPhoneNetworkReply(QNetworkReply *reply);

private:
    QLineEdit *m_currentPhoneEdit = nullptr;
    QLineEdit *m_oldCodeEdit = nullptr;
    QPushButton *m_oldCodeButton = nullptr;
    QLineEdit *m_newPhoneEdit = nullptr;
    QLineEdit *m_newCodeEdit = nullptr;
    QPushButton *m_newCodeButton = nullptr;
    QCheckBox *m_qqBox = nullptr;
    QCheckBox *m_weChatBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QNetworkAccessManager m_oldCodeManager;
    QNetworkAccessManager m_newCodeManager;
    QNetworkAccessManager m_rebindManager;
    SmsCountdown *m_oldCountdown = nullptr;
    SmsCountdown *m_newCountdown = nullptr;
};
