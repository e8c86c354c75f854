#pragma once

#include <QWidget>

class PasswordModifyClient;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SmsCodeRequester;
class SmsCountdown;

// The third page of the login dialog: resets a forgotten password (mode 0),
// changes the logged-in account's password (mode 1) or sets the first
// password of a number just registered by SMS (mode 2). Modes 1 and 2 work on
// the number handed in, kept in the phone field's "currentPhone" property
// while the field shows it masked.
class PasswordWidget : public QWidget
{
    Q_OBJECT
public:
    enum Mode { ForgetMode = 0, ModifyMode = 1, SetPasswordMode = 2 };

    explicit PasswordWidget(QWidget *parent);

    int mode() const { return m_mode; }
    // Clears the inputs; call setCurrentPhone (and for mode 2 setSmsCode) after it.
    void setMode(int mode);
    void setCurrentPhone(const QString &phone);
    void clearInputs();
    // The code of the SMS login that registered the number (mode 2).
    void setSmsCode(const QString &code);
    void sendModifyRequest(const QString &phone, const QString &smsCode, const QString &passwordHash);
    void handleModifyResult(int result, const QString &text);

    QLineEdit *phoneEdit() const { return m_phoneEdit; }
    QLineEdit *codeEdit() const { return m_codeEdit; }
    QLineEdit *passwordEdit() const { return m_passwordEdit; }
    QPushButton *getCodeButton() const { return m_getCodeButton; }
    QPushButton *okButton() const { return m_okButton; }
    QCheckBox *savePasswordBox() const { return m_savePasswordBox; }
    SmsCountdown *countdown() const { return m_countdown; }

signals:
    void sigModifyFinished(QString strUserName, QString strPassword);
    void sigLogoutAgain();
    void sigCloseDialog();
    void sigMainLogin();
    void sigLoginFinished();
    void sigShowLoginTip(QString strTip);

public slots:
    void onBtnClickGetVerificationCode();
    void onBtnClickModifyPassword();

private:
    QString number() const;
    QString checkInputs(const QString &number) const;

    int m_mode = ForgetMode;
    QString m_smsCode;
    // The hash of the request in flight, for the history of a mode-2 login.
    QString m_sentHash;
    QLabel *m_titleLabel;
    QPushButton *m_backButton;
    QLineEdit *m_phoneEdit;
    QLineEdit *m_codeEdit;
    QPushButton *m_getCodeButton;
    QLineEdit *m_passwordEdit;
    QCheckBox *m_savePasswordBox;
    QWidget *m_placeholder;
    QPushButton *m_okButton;
    SmsCodeRequester *m_codeRequester;
    PasswordModifyClient *m_modifyClient;
    SmsCountdown *m_countdown;
};
