/*
 * Cuts a byte stream that may arrive in pieces of any size into status, offset and text. Bytes
 * wait in m_pending until the next field is whole; once the header is done, input goes straight to
 * the text.
 */
#include "channels/UploadReply.h"

#include <QtEndian>

namespace {
constexpr int StatusGroupSize = 4;
constexpr int OffsetSize = 8;
} // namespace

UploadReply::UploadReply(bool withOffset)
    : m_withOffset(withOffset)
{
}

void UploadReply::feed(const QByteArray &bytes)
{
    if (m_status >= 0 && (!m_withOffset || m_hasOffset)) {
        m_text += bytes;
        return;
    }
    m_pending += bytes;
    if (m_status < 0) {
        if (m_pending.size() < StatusGroupSize)
            return;
        const char first = m_pending.at(0);
        // A first byte that is no digit counts as 0; the group's other three bytes are dropped
        // unread.
        m_status = first >= '0' && first <= '9' ? first - '0' : 0;
        m_pending.remove(0, StatusGroupSize);
    }
    // Only the first 8 bytes after the status are the offset; later bytes
    // are reply text however they are split.
    if (m_withOffset && !m_hasOffset) {
        if (m_pending.size() < OffsetSize)
            return;
        m_offset = qFromLittleEndian<qint64>(m_pending.constData());
        m_hasOffset = true;
        m_pending.remove(0, OffsetSize);
    }
    m_text += m_pending;
    m_pending.clear();
}

bool UploadReply::isComplete() const
{
    if (m_status < 0)
        return false;
    // In resume mode status 1 or 2 is complete at once, while 0 waits for its offset.
    return !m_withOffset || m_status != Send || m_hasOffset;
}
