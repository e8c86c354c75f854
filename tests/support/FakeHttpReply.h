#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariantMap>

// One scripted answer of FakeHttpServer. Build it with the named makers and
// chain delayed()/withHeader() where needed:
//   FakeHttpReply::json({{"rc", 0}}).delayed(200)
class FakeHttpReply
{
public:
    enum Kind {
        Respond, // status line, headers and body
        Drop,    // the connection is closed before a single byte is sent
        // Nothing is sent until FakeHttpServer::releaseStalled() (then the
        // status and body go out, an empty 200 for stalled()) or until the
        // server stops (then the connection is closed unanswered).
        Stall,
    };

    static FakeHttpReply json(const QVariantMap &object, int status = 200);
    // Sent as it stands with a JSON content type: arrays, or broken JSON.
    static FakeHttpReply rawJson(const QByteArray &text, int status = 200);
    static FakeHttpReply text(const QByteArray &body, const QByteArray &contentType = "text/plain",
                              int status = 200);
    static FakeHttpReply empty(int status = 200);
    static FakeHttpReply redirect(const QString &location, int status = 302);
    static FakeHttpReply dropped();
    static FakeHttpReply stalled();

    // Holds the answer back this long after the request has been recorded.
    FakeHttpReply &delayed(int msecs);
    FakeHttpReply &withHeader(const QByteArray &name, const QByteArray &value);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    QByteArray body() const { return m_body; }
    QByteArray contentType() const { return m_contentType; }
    QList<QPair<QByteArray, QByteArray>> headers() const { return m_headers; }
    int delayMsecs() const { return m_delayMsecs; }

private:
    Kind m_kind = Respond;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    int m_delayMsecs = 0;
};

Q_DECLARE_METATYPE(FakeHttpReply)
