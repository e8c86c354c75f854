#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The requests of one phone window's connection, cut from its bytes however
// the reads fall: the bytes are cut at the end marker first and each request
// is decoded whole, so a character split between two reads arrives whole;
// zero bytes are dropped without losing what follows them. What waits for
// its marker or for its turn is capped, as a window that never ends a
// request must not grow the console without bound.
class WindowLinkRequestStream
{
public:
    // Bytes held, incomplete and queued together; the command server takes
    // requests of the same size.
    static constexpr int MaxHeldBytes = 1024 * 1024;

    // Adds the bytes of one read; false (and nothing kept) once the cap is
    // passed, and the connection is to be dropped.
    bool feed(const QByteArray &bytes);
    bool hasRequest() const { return !m_requests.isEmpty(); }
    // The oldest complete request, without its marker, as UTF-8 text.
    QString takeRequest();
    int heldBytes() const { return m_pending.size() + m_queuedBytes; }

private:
    bool drop();

    QByteArray m_pending;
    QList<QByteArray> m_requests;
    int m_queuedBytes = 0;
};
