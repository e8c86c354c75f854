#pragma once

#include "account/AccountDialogFrame.h"

#include <QNetworkAccessManager>

class QLineEdit;
class QPushButton;
class SmsCountdown;

// Asks the outside-provider login for a phone number and an SMS code: in
// register mode (0) the number of the service account a new provider account
// creates, in bind mode (1) a code to the logged-in account's own number. It
// sends only the code request; the number and code go back by signal.
// The caller empties the fields and sets the mode before each showing.
class SetPhoneNumberDialog : public AccountDialogFrame
{
    Q_OBJECT
public:
    explicit SetPhoneNumberDialog(QWidget *parent);

    void setMode(int mode);
    int mode() const { return m_mode; }
    // Empties the phone and code fields.
    void clearInputs();

signals:
    // The number and code as typed, just before the dialog closes.
    void sigRegisterByPhoneNumberAndSmsCode(QString strPhoneNum, QString strSmsCode);

public slots:
    void onBtnClickGetVerificationCode();
    void onBtnClickRegister();
    void onVerificationCodeNetworkReply(QNetworkReply *reply);

private:
    qint32 m_mode = 0;
    QLineEdit *m_phoneEdit = nullptr;
    QLineEdit *m_codeEdit = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_submitButton = nullptr;
    QNetworkAccessManager m_codeManager;
    SmsCountdown *m_countdown = nullptr;
};
