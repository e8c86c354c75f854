/*
 * Sends a heartbeat on each timer tick while a user name is set, and passes the service's result
 * code on through onPingFinished. A single worker thread object is reused for the requests, so at
 * most one heartbeat is under way. Two counters decide when to change hosts: pendingCount for
 * sends without a reply, failureCount for replies that failed or came back empty.
 */
#include "account/PingManager.h"

#include "login/AccountConventions.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "util/NetworkAccessManagerThread.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"
#include "web_api/WebApiRequest.h"

#include <QNetworkReply>

PingManager *PingManager::getInstance()
{
    static PingManager *instance = new PingManager;
    return instance;
}

PingManager::PingManager(QObject *parent)
    : QObject(parent)
    , m_worker(new NetworkAccessManagerThread(false, this))
{
    timer.setInterval(kIntervalMsecs);
    m_worker->setTimeout(kRequestTimeoutMsecs);
    connect(&timer, &QTimer::timeout, this, &PingManager::onPingTimeout);
    connect(m_worker, &NetworkAccessManagerThread::requestFinished, this, &PingManager::onPingNetworkReply);
}

void PingManager::setInterval(int msecs)
{
    timer.setInterval(msecs > 0 ? msecs : kIntervalMsecs);
}

void PingManager::setRequestTimeout(int msecs)
{
    m_worker->setTimeout(msecs > 0 ? msecs : kRequestTimeoutMsecs);
}

void PingManager::onPingTimeout()
{
    if (UserManager::getInstance()->username.isEmpty())
        return;
    const QByteArray body = signRequestParams(sessionRequestParams(QStringLiteral("heartbeat")));
    // Built before a switch: this one still goes to the host used so far.
    const QNetworkRequest request = webApiRequest(QStringLiteral("/account.php"));
    // With no replies, five ticks raise the count to 5; the sixth finds 5 > 4, switches the host
    // and counts itself as 1.
    if (pendingCount > kMaxPending) {
        pendingCount = 0;
        switchHost();
    }
    ++pendingCount;
    // A worker still busy with the last heartbeat skips this one; it stays counted.
    if (m_worker->isRunning())
        return;
    m_worker->setPostParam(request, body);
    m_worker->start(QThread::InheritPriority);
}

void PingManager::onPingNetworkReply(QNetworkReply *reply)
{
    --pendingCount;
    if (reply->error() != QNetworkReply::NoError) {
        reply->deleteLater();
        countFailure();
        return;
    }
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    if (body.isEmpty()) {
        countFailure();
        return;
    }
    // A body that is not a JSON object is dropped: it neither counts as a failure nor reaches the
    // listeners.
    const WebApiReply parsed = WebApiReply::parse(body);
    if (!parsed.isObject())
        return;
    // An object without a result code is reported as 0.
    const int rc = parsed.hasRc() ? parsed.rc() : 0;
    emit onPingFinished(rc, errorCodeText(rc));
}

// The eleventh failure makes the switch (11 > 10) and starts the count again. A good reply in
// between does not reset it.
void PingManager::countFailure()
{
    if (++failureCount > kMaxFailures) {
        switchHost();
        failureCount = 0;
    }
}
