/*
 * Signs and posts one request without blocking its thread, and reports the result through
 * requestFinished once the reply is complete.
 */
#include "web_api/ModifyGuestWorker.h"

#include "web_api/GuestRequest.h"
#include "web_api/WebApiRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

ModifyGuestWorker::ModifyGuestWorker(int timeoutMsecs, QObject *parent)
    : QObject(parent)
    , m_timeoutMsecs(timeoutMsecs)
{
}

void ModifyGuestWorker::doRequest(const QString &username, const QString &usertoken, const QString &action,
                                  const QString &uuid, const QString &key, const QString &value)
{
    // Made here rather than in the constructor, which runs before the worker is moved, so that the
    // manager belongs to the thread that sends.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    const SignedRequest signedRequest =
        signRequestParams(GuestRequest::buildParams(username, usertoken, action, uuid, key, value));
    QNetworkRequest request = webApiRequest(QStringLiteral("/userguest.php"));
    request.setTransferTimeout(m_timeoutMsecs);
    QNetworkReply *reply = m_manager->post(request, signedRequest.body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const QByteArray data = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        // The reply is still emitting its signal at this point, so it must not be deleted
        // directly.
        reply->deleteLater();
        emit requestFinished(data);
    });
}
