/*
 * Reads a raw body into a WebApiReply, leaving the failure defaults in place for whatever cannot
 * be used.
 */
#include "web_api/WebApiReply.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

WebApiReply WebApiReply::parse(const QByteArray &body)
{
    WebApiReply reply;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return reply;
    reply.m_isObject = true;
    reply.m_object = document.object();
    const QJsonValue rc = reply.m_object.value(QLatin1String("rc"));
    if (rc.isDouble()) {
        const double value = rc.toDouble();
        // A bare cast would turn 0.5 into 0, a success; a fraction or a value beyond int keeps
        // kMissingRc.
        if (std::floor(value) == value && value >= std::numeric_limits<int>::min()
            && value <= std::numeric_limits<int>::max()) {
            reply.m_hasRc = true;
            reply.m_rc = int(value);
        }
    }
    return reply;
}
