/*
 * Collects reads in m_pending and cuts a push at each marker, so a marker split between two reads
 * is found once its rest arrives. Overlong text sets m_discarding, which lasts until the next
 * marker.
 */
#include "startup/ConsolePushStream.h"

#include "startup/ConsoleLinkProtocol.h"

#include <QDebug>
#include <QString>

QList<QStringList> ConsolePushStream::append(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    m_pending += zero >= 0 ? bytes.left(zero) : bytes;

    const QByteArray &marker = ConsoleLinkProtocol::answerEnd();
    QList<QStringList> pushes;
    int end;
    while ((end = m_pending.indexOf(marker)) >= 0) {
        const QByteArray push = m_pending.left(end);
        m_pending.remove(0, end + marker.size());
        // What ends here is the rest of an overlong push, not a whole one.
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        // Empty tokens stay so that positions hold: "a####b" gives "a", "" and "b".
        if (!push.isEmpty())
            pushes << QString::fromUtf8(push).split(QStringLiteral("##"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    }
    if (m_pending.size() > maxPending) {
        qWarning() << "console push without end marker dropped," << m_pending.size() << "bytes";
        // Keep a tail that may hold the start of the marker.
        m_pending = m_pending.right(marker.size() - 1);
        m_discarding = true;
    }
    return pushes;
}
