#pragma once

#include "storage/LoginHistoryInfo.h"

#include <QList>
#include <QWidget>

class LoginRequester;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SavedAccountList;
class SavedPasswordEdit;
struct AccountReplyResult;

// The second page of the login dialog: a child account logs in with its own
// name and password. Saved accounts, auto-login, save-password and agreement
// work as on the main page, with the child history and current-child row.
class ChildLoginWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ChildLoginWidget(QWidget *parent);

    void reloadHistory();
    void requestChildLogin(const QString &name, const QString &passwordHash);

    QComboBox *accountBox() const { return m_accountBox; }
    SavedPasswordEdit *passwordEdit() const { return m_passwordEdit; }
    QPushButton *loginButton() const { return m_loginButton; }
    QCheckBox *autoLoginBox() const { return m_autoLoginBox; }
    QCheckBox *savePasswordBox() const { return m_savePasswordBox; }
    QCheckBox *agreeBox() const { return m_agreeBox; }
    LoginRequester *requester() const { return m_requester; }

signals:
    void sigLoginError(int iResult, QString infoString);
    void sigLoginFinished();
    void sigMainLogin();
    void sigUserSelectPanelHover(int nIndex);
    void sigShowLoginTip(QString strTip);
    bool sigComfirmAgreePolicy();

public slots:
    void onComboSelectChanged(int nIndex);
    void onBtnClickChildLogin();
    void onChkAgreePolicy();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool passAgreePolicy();
    void onLoginSucceeded(const AccountReplyResult &result);
    void followPreferences();

    QLabel *m_titleLabel;
    QPushButton *m_backButton;
    QComboBox *m_accountBox;
    SavedAccountList *m_accounts;
    SavedPasswordEdit *m_passwordEdit;
    QCheckBox *m_autoLoginBox;
    QCheckBox *m_savePasswordBox;
    QPushButton *m_loginButton;
    QCheckBox *m_agreeBox;
    QLabel *m_policyLabel;
    LoginRequester *m_requester;
    QList<LoginInfo> m_savedAccounts;
};
