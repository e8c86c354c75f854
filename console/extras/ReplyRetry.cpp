/*
 * Takes the body out of a finished reply once and leaves repeating the request to a function the
 * caller supplies.
 */
#include "extras/ReplyRetry.h"

#include <QNetworkReply>

QByteArray replyBodyOrRetry(QNetworkReply *reply, int &retries, int maxRetries, const std::function<void()> &retry)
{
    QByteArray body;
    if (reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    reply->deleteLater();
    if (body.isEmpty() && retries < maxRetries) {
        // Counted before the call, so a retry sees the new total.
        ++retries;
        retry();
    }
    return body;
}
