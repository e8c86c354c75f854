#pragma once

#include "devod_global.h"

#include <QByteArray>

// What the agent sends back on the upload channel after its status reply: a
// 4-byte status group whose first byte is a decimal digit, in resume mode an
// 8-byte little-endian offset, then free reply text. Knows no socket; not
// thread-safe. The console and the phone window read the same answer.
class DEVOD_EXPORT UploadReply
{
public:
    // Status values of the first byte.
    enum Status { Send = 0, NothingToSend = 1, TooLarge = 2 };

    explicit UploadReply(bool withOffset);

    void feed(const QByteArray &bytes);

    bool hasStatus() const { return m_status >= 0; }
    int status() const { return m_status; } // -1 until known
    bool hasOffset() const { return m_hasOffset; }
    qint64 offset() const { return m_offset; }
    // Everything after the status and, in resume mode, the offset.
    QByteArray text() const { return m_text; }
    // Enough is known to act: the status, and for a resumable send its offset.
    bool isComplete() const;

private:
    bool m_withOffset;
    int m_status = -1;
    bool m_hasOffset = false;
    qint64 m_offset = 0;
    QByteArray m_pending;
    QByteArray m_text;
};
