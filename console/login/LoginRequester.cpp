/*
 * Posts a login request, judges its reply and repeats it after a failed transfer. send() keeps the
 * request and resets the count, post() builds the parameters from the kept copy, and onReply()
 * either posts again or reports the outcome by signal. A time-out runs beside this and reports
 * only while no user name is set.
 */
#include "login/LoginRequester.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "login/AccountConventions.h"
#include "login/LoginAccountStore.h"
#include "phone_model/UserManager.h"
#include "util/SharedHelpers.h"
#include "util/TimerThread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

LoginRequester::LoginRequester(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &LoginRequester::onReply);
}

void LoginRequester::setLoginTimeout(int msecs)
{
    m_loginTimeout = msecs;
}

void LoginRequester::send(const LoginRequest &request)
{
    m_kept = request;
    m_hasKept = true;
    m_resends = 0;
    post();
    startLoginTimeout();
}

void LoginRequester::post()
{
    QString vid;
    QString lastToken;
    // Tokens are read at each post, so a re-send carries the one current at that moment, not the
    // one from the click.
    if (m_kept.isChild()) {
        lastToken = LoginAccountStore::currentChildToken();
    } else {
        vid = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::vid).toString();
        lastToken = LoginAccountStore::currentUserToken();
    }
    postAccountRequest(m_manager, QStringLiteral("/account.php"), m_kept.params(vid, lastToken));
}

void LoginRequester::startLoginTimeout()
{
    auto *timer = new TimerThread(m_loginTimeout);
    // Delivered on this object's (the GUI) thread; dropped when the page is gone.
    connect(timer, &TimerThread::onTimeout, this, [this] {
        // A login that finished in time has filled the user name, so the time-out then passes
        // without a signal or a change of host.
        if (!UserManager::getInstance()->username.isEmpty())
            return;
        switchHost();
        emit sigLoginTimedOut();
    });
    timer->start();
}

void LoginRequester::onReply(QNetworkReply *reply)
{
    emit sigReplyArrived();
    const AccountReplyResult result = AccountReplyResult::take(reply);
    switch (result.outcome) {
    case AccountReplyResult::TransferFailed:
        // The host moves on even when no re-send is left, so the next click does not start on the
        // host that just failed.
        switchHost();
        // The count starts at 0 in send() and rises before each re-send, so a limit of 2 would
        // mean three posts in all. Refused and unparsable replies are reported at once and never
        // repeated.
        if (m_hasKept && m_resends < AccountConventions::kMaxLoginResends) {
            ++m_resends;
            post();
            // A child login times out once per click, a main-account login per send.
            if (!m_kept.isChild())
                startLoginTimeout();
            return;
        }
        emit sigLoginError(result.code, result.text);
        return;
    case AccountReplyResult::ParseError:
    case AccountReplyResult::Refused:
        emit sigLoginError(result.code, result.text);
        return;
    case AccountReplyResult::Success:
        emit sigLoginSucceeded(result);
        return;
    }
}
