#pragma once

#include "channels/SocketType.h"
#include "devod_global.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// The packet that opens a channel: a 24-byte little-endian header followed by
// the kind's body, in one heap block whose length field holds its own size.
// Read the fields through the accessors; the block may be any of the sizes of
// ChannelProtocol.
struct DEVOD_EXPORT SocketInitParam
{
    // Allocates a zeroed packet of size bytes with magic and length written;
    // free it with freeInitParam.
    static SocketInitParam *create(quint32 size);

    quint32 magic() const;
    quint32 length() const;
    QByteArray phoneId() const;
    quint32 kind() const;
    quint32 subKind() const;

    const char *data() const { return reinterpret_cast<const char *>(this); }
    char *data() { return reinterpret_cast<char *>(this); }
    // The whole packet as a byte array (length() bytes).
    QByteArray bytes() const;

    quint32 readU32(int offset) const;
    quint64 readU64(int offset) const;
    void writeU32(int offset, quint32 value);
    void writeU64(int offset, quint64 value);
    // Copies at most width bytes of text into the field; the rest stays zero.
    void writeBytes(int offset, int width, const QByteArray &text);
    // UTF-8 text in a zero-terminated field: at most width - 1 bytes, cut on
    // a character boundary.
    void writeUtf8(int offset, int width, const QString &text);

    SocketInitParam() = delete;
};

// Frees a packet from SocketInitParam::create or allocInitParam (null is fine).
DEVOD_EXPORT void freeInitParam(SocketInitParam *param);

// Whether every byte of a channel of this kind is enciphered (beyond the init
// packet and status reply, which always are).
DEVOD_EXPORT bool socketNeedEncryptor(SocketType type);

// The init packet of a kind without a channel, unenciphered; the caller frees
// it with freeInitParam. Null for kind 16, kinds above 18 and too short lists.
DEVOD_EXPORT SocketInitParam *allocInitParam(QString id, SocketType type, QVariant extra);

namespace InitParamBuilder {
// The packet a channel class of this kind builds (kind 0 excepted: its
// fields come from the phone record, see webRtc). Lists shorter than needed
// read their missing entries as zero or empty. Null for kinds 0 and 16 and
// invalid kinds.
SocketInitParam *forChannel(SocketType type, const QString &id, const QVariant &extra);
// Kind 0: address and STUN texts give their first 32 bytes.
SocketInitParam *webRtc(const QString &id, const QByteArray &videoAddress, qint32 videoPort, qint32 peerId,
                        const QByteArray &stunAddress, quint32 flags);
// Header only, with the given size, kind word and sub-kind.
SocketInitParam *header(quint32 size, const QString &id, quint32 kind, quint32 subKind);
} // namespace InitParamBuilder
