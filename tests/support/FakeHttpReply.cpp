/*
 * Builds scripted answers as plain values: a maker starts from a default reply (Respond, status
 * 200, no body) and sets what differs, with json() passing through rawJson() to text().
 */
#include "FakeHttpReply.h"

#include <QJsonDocument>
#include <QJsonObject>

FakeHttpReply FakeHttpReply::json(const QVariantMap &object, int status)
{
    return rawJson(QJsonDocument(QJsonObject::fromVariantMap(object)).toJson(QJsonDocument::Compact), status);
}

FakeHttpReply FakeHttpReply::rawJson(const QByteArray &text, int status)
{
    return FakeHttpReply::text(text, "application/json", status);
}

FakeHttpReply FakeHttpReply::text(const QByteArray &body, const QByteArray &contentType, int status)
{
    FakeHttpReply reply;
    reply.m_status = status;
    reply.m_body = body;
    reply.m_contentType = contentType;
    return reply;
}

FakeHttpReply FakeHttpReply::empty(int status)
{
    FakeHttpReply reply;
    reply.m_status = status;
    return reply;
}

FakeHttpReply FakeHttpReply::redirect(const QString &location, int status)
{
    FakeHttpReply reply;
    reply.m_status = status;
    reply.m_headers.append({"Location", location.toUtf8()});
    return reply;
}

FakeHttpReply FakeHttpReply::dropped()
{
    FakeHttpReply reply;
    reply.m_kind = Drop;
    return reply;
}

FakeHttpReply FakeHttpReply::stalled()
{
    FakeHttpReply reply;
    reply.m_kind = Stall;
    return reply;
}

// Changes this object and returns a reference to it, so a chain on a maker's temporary must be
// copied before the full expression ends.
FakeHttpReply &FakeHttpReply::delayed(int msecs)
{
    m_delayMsecs = msecs;
    return *this;
}

FakeHttpReply &FakeHttpReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    // Appends without looking for the name, so a repeated header is kept twice.
    m_headers.append({name, value});
    return *this;
}
