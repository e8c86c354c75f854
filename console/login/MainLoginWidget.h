#pragma once

#include "login/LoginRequest.h"
#include "storage/LoginHistoryInfo.h"

#include <QList>
#include <QWidget>

class LoginRequester;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SavedAccountList;
class SavedPasswordEdit;
class SmsCodeRequester;
class SmsCountdown;
struct AccountReplyResult;

// The first page of the login dialog: a main account (a phone number) logs in
// with an SMS code, which also registers a new number, or with its password.
// It keeps the accounts used before, writes the logged-in account into
// Config.db for the next start, and reports through signals that the dialog
// routes.
class MainLoginWidget : public QWidget
{
    Q_OBJECT
public:
    enum Mode { SmsMode = 0, PasswordMode = 1 };

    explicit MainLoginWidget(QWidget *parent);

    int mode() const { return m_mode; }
    // 0 SMS login, 1 password login; other values do nothing.
    void selectLoginMode(int mode);
    void reloadHistory();
    void setAccountText(const QString &text);
    void setPasswordText(const QString &text);

    void requestLoginByPhone(const QString &phone, const QString &passwordHash);
    void requestSmsLogin(const QString &phone, const QString &smsCode);
    void requestLoginByUserName(const QString &username, const QString &passwordHash);

    QComboBox *accountBox() const { return m_accountBox; }
    SavedPasswordEdit *passwordEdit() const { return m_passwordEdit; }
    QLineEdit *smsCodeEdit() const { return m_smsCodeEdit; }
    QPushButton *getCodeButton() const { return m_getCodeButton; }
    QPushButton *loginButton() const { return m_loginButton; }
    QCheckBox *autoLoginBox() const { return m_autoLoginBox; }
    QCheckBox *savePasswordBox() const { return m_savePasswordBox; }
    QCheckBox *agreeBox() const { return m_agreeBox; }
    LoginRequester *requester() const { return m_requester; }
    SmsCountdown *countdown() const { return m_countdown; }

signals:
    void sigRegFinished(QString strPhoneNum, QString strSmsCode);
    void sigLoginError(int iResult, QString infoString);
    void sigLoginFinished();
    void sigForgetPassword();
    void sigChildLogin();
    void sigThirdLogin(int nMode, bool bAutoLogin);
    void sigUserSelectPanelHover(int nIndex);
    void sigShowLoginTip(QString strTip);
    // The agree-policy prompt; true when the user agreed.
    bool sigComfirmAgreePolicy();

public slots:
    void onComboSelectChanged(int nIndex);
    void onBtnClickGetVerificationCode();
    void onBtnClickLogin();
    void onChkAgreePolicy();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setMode(int mode);
    bool passAgreePolicy();
    void onLoginSucceeded(const AccountReplyResult &result);
    void followPreferences();

    int m_mode = SmsMode;
    QPushButton *m_smsModeButton;
    QPushButton *m_passwordModeButton;
    QButtonGroup *m_modeGroup;
    QComboBox *m_accountBox;
    SavedAccountList *m_accounts;
    SavedPasswordEdit *m_passwordEdit;
    QLineEdit *m_smsCodeEdit;
    QPushButton *m_getCodeButton;
    QCheckBox *m_autoLoginBox;
    QCheckBox *m_savePasswordBox;
    QPushButton *m_forgetButton;
    QPushButton *m_loginButton;
    QCheckBox *m_agreeBox;
    QLabel *m_policyLabel;
    QPushButton *m_qqButton;
    QPushButton *m_wechatButton;
    QPushButton *m_childButton;
    LoginRequester *m_requester;
    SmsCodeRequester *m_codeRequester;
    SmsCountdown *m_countdown;
    QList<LoginInfo> m_savedAccounts;
};
