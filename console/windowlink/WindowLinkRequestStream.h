#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The messages of one byte stream that ends each with a marker (a phone
// window's requests, a leading phone's ring records), cut however the reads
// fall: the bytes are cut at the marker first and each message is decoded
// whole, so a character split between two reads arrives whole; zero bytes are
// dropped without losing what follows them. What waits for its marker or for
// its turn is capped, as a peer that never ends a message must not grow the
// console without bound.
class WindowLinkRequestStream
{
public:
    // Bytes held, incomplete and queued together; the command server takes
    // requests of the same size.
    static constexpr int MaxHeldBytes = 1024 * 1024;

    // The window link's requests by default.
    explicit WindowLinkRequestStream(const QString &marker = QString());

    // Adds the bytes of one read; false once the cap is passed. Then all held
    // is dropped, and so is the rest of the unfinished message, up to and
    // including its marker, whenever it comes.
    bool feed(const QByteArray &bytes);
    bool hasRequest() const { return !m_requests.isEmpty(); }
    // The oldest complete message, without its marker, as UTF-8 text.
    QString takeRequest();
    int heldBytes() const { return m_pending.size() + m_queuedBytes; }
    // Bytes of a message whose marker has not come yet.
    bool hasUnfinished() const { return m_skipping || !m_pending.isEmpty(); }
    // Messages completed since the start, taken or not.
    int completedCount() const { return m_completed; }

private:
    bool drop();

    QByteArray m_marker;
    QByteArray m_pending;
    QList<QByteArray> m_requests;
    int m_queuedBytes = 0;
    int m_completed = 0;
    // Dropping the rest of an overlong message: m_pending holds at most the
    // start of a marker.
    bool m_skipping = false;
};
