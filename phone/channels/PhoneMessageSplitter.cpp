/*
 * Collects decoded text across calls and returns each message of a known kind once its terminator
 * has arrived.
 */
#include "channels/PhoneMessageSplitter.h"

#include <QStringList>

namespace {
const QString kTerminator = QStringLiteral("## MESSAGE END ##\n");
const QStringList kKnownKinds{QStringLiteral("ping")};
} // namespace

QList<PhoneMessageSplitter::Message> PhoneMessageSplitter::feed(const QByteArray &piece)
{
    const int zero = piece.indexOf('\0');
    m_pending += QString::fromUtf8(zero < 0 ? piece : piece.left(zero));
    QList<Message> messages;
    int end;
    // Given "ping 1## MESSAGE END ##\npi", this yields ("ping", "ping 1") and keeps "pi" for the
    // next call. Unknown kinds are removed too, but not returned.
    while ((end = m_pending.indexOf(kTerminator)) >= 0) {
        const QString message = m_pending.left(end);
        m_pending.remove(0, end + kTerminator.size());
        for (const QString &kind : kKnownKinds) {
            if (message.startsWith(kind)) {
                messages.append({kind, message});
                break;
            }
        }
    }
    return messages;
}
