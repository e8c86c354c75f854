/*
 * Joins host, version and path without adding separators, so the three strings must bring their
 * own slashes.
 */
#include "web_api/WebApiRequest.h"

#include "config/DevodGlobals.h"

#include <QUrl>

QNetworkRequest webApiRequest(const QString &path)
{
    QNetworkRequest request(QUrl(gHostAddress + gHostApiVersion + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}
