/*
 * Cuts a byte stream into messages at a marker. feed() moves finished messages from m_pending to
 * m_requests, and takeRequest() hands them out oldest first. Past the cap drop() empties the
 * queue, and m_skipping makes later feeds discard input up to the next marker.
 */
#include "windowlink/WindowLinkRequestStream.h"

#include "windowlink/WindowLinkProtocol.h"

WindowLinkRequestStream::WindowLinkRequestStream(const QString &marker)
    : m_marker((marker.isEmpty() ? WindowLinkProtocol::clientEnd() : marker).toUtf8())
{
}

bool WindowLinkRequestStream::feed(const QByteArray &bytes)
{
    QByteArray text = bytes;
    text.replace('\0', QByteArray());
    // The marker may have begun in an earlier read.
    int from = qMax(0, m_pending.size() - (m_marker.size() - 1));
    // With the 25-byte default marker and 100 bytes pending, the search starts at 76, since the
    // last 24 may begin a marker.
    m_pending += text;
    if (m_skipping) {
        const int at = m_pending.indexOf(m_marker, from);
        if (at < 0) {
            m_pending = m_pending.right(m_marker.size() - 1);
            return true;
        }
        m_pending.remove(0, at + m_marker.size());
        m_skipping = false;
        from = 0;
    }
    int at;
    while ((at = m_pending.indexOf(m_marker, from)) >= 0) {
        const QByteArray request = m_pending.left(at);
        m_pending.remove(0, at + m_marker.size());
        from = 0;
        if (request.isEmpty())
            continue;
        m_requests << request;
        m_queuedBytes += request.size();
        ++m_completed;
    }
    if (heldBytes() > MaxHeldBytes)
        return drop();
    return true;
}

QString WindowLinkRequestStream::takeRequest()
{
    if (m_requests.isEmpty())
        return QString();
    const QByteArray request = m_requests.takeFirst();
    m_queuedBytes -= request.size();
    return QString::fromUtf8(request);
}

bool WindowLinkRequestStream::drop()
{
    // If nothing is pending, finished messages alone passed the cap: the next byte starts a new
    // message and must not be skipped.
    m_skipping = !m_pending.isEmpty();
    m_pending = m_pending.right(m_marker.size() - 1);
    if (!m_skipping)
        m_pending.clear();
    m_requests.clear();
    m_queuedBytes = 0;
    return false;
}
