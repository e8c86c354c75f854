#include "windowlink/WindowLinkRequestStream.h"

#include "windowlink/WindowLinkProtocol.h"

#include <QTextCodec>

WindowLinkRequestStream::WindowLinkRequestStream()
    : m_decoder(QTextCodec::codecForName("UTF-8")->makeDecoder())
{
}

bool WindowLinkRequestStream::feed(const QByteArray &bytes)
{
    QByteArray text = bytes;
    text.replace('\0', QByteArray());
    // A read that cannot fit is not decoded at all (a byte is at least a
    // quarter of a character).
    if (heldChars() + text.size() / 4 > MaxHeldChars)
        return drop();
    const QStringList done =
        WindowLinkProtocol::takeMessages(m_pending, m_decoder->toUnicode(text), WindowLinkProtocol::clientEnd());
    for (const QString &request : done)
        m_queuedChars += request.size();
    m_requests += done;
    return heldChars() > MaxHeldChars ? drop() : true;
}

bool WindowLinkRequestStream::drop()
{
    m_pending.clear();
    m_requests.clear();
    m_queuedChars = 0;
    return false;
}

QString WindowLinkRequestStream::takeRequest()
{
    if (m_requests.isEmpty())
        return QString();
    const QString request = m_requests.takeFirst();
    m_queuedChars -= request.size();
    return request;
}
