#pragma once

#include <QString>
#include <QStringList>
#include <QTextDecoder>

#include <memory>

// The requests of one phone window's connection, cut from its bytes however
// the reads fall: a character split between two reads arrives whole and zero
// bytes are dropped without losing what follows them. What waits for its
// marker or for its turn is capped, as a window that never ends a request
// must not grow the console without bound.
class WindowLinkRequestStream
{
public:
    // Characters held, incomplete and queued together; the command server
    // takes requests of the same size.
    static constexpr int MaxHeldChars = 1024 * 1024;

    WindowLinkRequestStream();

    // Adds the bytes of one read; false (and nothing kept) once the cap is
    // passed, and the connection is to be dropped.
    bool feed(const QByteArray &bytes);
    bool hasRequest() const { return !m_requests.isEmpty(); }
    // The oldest complete request, without its marker.
    QString takeRequest();
    int heldChars() const { return m_pending.size() + m_queuedChars; }

private:
    bool drop();

    std::unique_ptr<QTextDecoder> m_decoder;
    QString m_pending;
    QStringList m_requests;
    int m_queuedChars = 0;
};
