#include "windowlink/WindowLinkRequestStream.h"

#include "windowlink/WindowLinkProtocol.h"

bool WindowLinkRequestStream::feed(const QByteArray &bytes)
{
    QByteArray text = bytes;
    text.replace('\0', QByteArray());
    if (heldBytes() + text.size() > MaxHeldBytes)
        return drop();
    static const QByteArray marker = WindowLinkProtocol::clientEnd().toUtf8();
    // The marker may have begun in an earlier read.
    int from = qMax(0, m_pending.size() - (marker.size() - 1));
    m_pending += text;
    int at;
    while ((at = m_pending.indexOf(marker, from)) >= 0) {
        const QByteArray request = m_pending.left(at);
        m_pending.remove(0, at + marker.size());
        from = 0;
        if (request.isEmpty())
            continue;
        m_requests << request;
        m_queuedBytes += request.size();
    }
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
    m_pending.clear();
    m_requests.clear();
    m_queuedBytes = 0;
    return false;
}
