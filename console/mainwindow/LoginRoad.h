#pragma once

#include "login/SignInLog.h"

#include <QObject>
#include <QPointer>

class LoginDialog;
class QByteArray;
class QNetworkReply;
class QWidget;
class ThirdPartyLoginDialog;

// The session's way in: the login dialog (which lives as long as the
// process and starts as a window of its own), the third-party login, the
// saved account and the account's first requests after a login (its user
// information, then its phones). What the window shows at each step is the
// window's; the road tells it through its signals.
class LoginRoad : public QObject
{
    Q_OBJECT
public:
    explicit LoginRoad(QWidget *window);
    // Deletes the login dialog, also when it became the window's child.
    ~LoginRoad() override;

    LoginDialog *loginDialog() const { return m_loginDialog; }
    ThirdPartyLoginDialog *thirdPartyLoginDialog() const { return m_thirdPartyLoginDialog; }

    // The saved account (main or child, by the last login type) into the user record.
    static void loadSavedAccount();
    // The same, as the way of the sign-in that follows.
    void useSavedAccount();
    void showLoginPage();
    // The login page in front of the window, as the window's own dialog.
    void showLoginOverWindow();
    void hideLogin();
    void setExitOnClose(bool exitOnClose);
    void thirdLogin(int nType, bool bAutoLogin);

    // The sign-in is logged once the service has given the account's information.
    void requestUserInfo();
    // The account's phones and packages, asked for once the user information is in.
    void requestUserGuests();

signals:
    // The user information could not be had: the user logs in again.
    void userInfoFailed();
    // The user information is stored; the window shows the account.
    void userInfoStored();
    // The account's phone list is in the model.
    void phonesLoaded();

private:
    void onUserInfoReply(QNetworkReply *reply, SignInLog::Way way);
    void onUserGuestReply(const QByteArray &body);

    QWidget *m_window;
    // Without a parent: it lives as long as the window, shown on its own.
    QPointer<LoginDialog> m_loginDialog;
    ThirdPartyLoginDialog *m_thirdPartyLoginDialog = nullptr;
    // The way of the sign-in under way, until its account information is asked for.
    SignInLog::Way m_signInWay = SignInLog::Way::Unknown;
};
