#pragma once

#include "login/AccountReplyResult.h"
#include "login/LoginRequest.h"

#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// Sends the login requests of a login page on a network manager of its own.
// It keeps the last request; after a failed transfer or an empty reply it
// moves the service host on and sends that same request again, at most
// AccountConventions::kMaxLoginResends times in a row, then reports -200.
// Each attempt also starts the login time-out: when nobody is logged in by
// then, the host moves on and sigLoginTimedOut lets the page accept a new
// click; the request itself is not aborted.
class LoginRequester : public QObject
{
    Q_OBJECT
public:
    explicit LoginRequester(QObject *parent);

    // 5000 ms unless a test changes it.
    void setLoginTimeout(int msecs);

    // A new attempt: the re-send count starts again.
    void send(const LoginRequest &request);
    const LoginRequest &keptRequest() const { return m_kept; }
    bool hasKeptRequest() const { return m_hasKept; }

signals:
    // Every reply, before it is judged.
    void sigReplyArrived();
    void sigLoginSucceeded(const AccountReplyResult &result);
    void sigLoginError(int iResult, const QString &infoString);
    void sigLoginTimedOut();

private:
    void post();
    void startLoginTimeout();
    void onReply(QNetworkReply *reply);

    QNetworkAccessManager *m_manager;
    LoginRequest m_kept;
    bool m_hasKept = false;
    int m_resends = 0;
    int m_loginTimeout = 5000;
};
