/*
 * Builds the packets that open channels and reads their fields back. create makes a zeroed block
 * with magic and length, header adds the phone id, kind and sub-kind, and webRtc or forChannel
 * fills the body at fixed offsets. Fields left unwritten stay zero, which also ends short texts.
 * allocInitParam is the checked way in: it tests the kind and the list length before calling the
 * builders, while forChannel accepts short lists. The resulting block belongs to the caller and is
 * released with freeInitParam.
 */
#include "channels/SocketInitParam.h"

#include "channels/ChannelProtocol.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>
#include <cstring>

using namespace ChannelProtocol;

// Reserves at least a full header even for a smaller size, so the header writes stay inside the
// block; the length field still records the size asked for. Returns null when memory runs out.
SocketInitParam *SocketInitParam::create(quint32 size)
{
    void *block = std::calloc(1, size < HeaderSize ? HeaderSize : size);
    if (!block)
        return nullptr;
    auto *param = static_cast<SocketInitParam *>(block);
    param->writeU32(MagicOffset, Magic);
    param->writeU32(LengthOffset, size);
    return param;
}

// The block comes from calloc, so it must go back through free and not delete.
void freeInitParam(SocketInitParam *param)
{
    std::free(param);
}

quint32 SocketInitParam::magic() const
{
    return readU32(MagicOffset);
}
quint32 SocketInitParam::length() const
{
    return readU32(LengthOffset);
}
quint32 SocketInitParam::kind() const
{
    return readU32(KindOffset);
}
quint32 SocketInitParam::subKind() const
{
    return readU32(SubKindOffset);
}

// Returns the full field width, including the zero bytes behind a shorter id.
QByteArray SocketInitParam::phoneId() const
{
    return QByteArray(data() + PhoneIdOffset, PhoneIdSize);
}

// Copies as many bytes as the length field says, so that field must not exceed the block.
QByteArray SocketInitParam::bytes() const
{
    return QByteArray(data(), int(length()));
}

quint32 SocketInitParam::readU32(int offset) const
{
    return qFromLittleEndian<quint32>(data() + offset);
}

quint64 SocketInitParam::readU64(int offset) const
{
    return qFromLittleEndian<quint64>(data() + offset);
}

void SocketInitParam::writeU32(int offset, quint32 value)
{
    qToLittleEndian(value, data() + offset);
}

void SocketInitParam::writeU64(int offset, quint64 value)
{
    qToLittleEndian(value, data() + offset);
}

// A text that fills the width leaves no terminating zero, unlike writeUtf8. A shorter one leaves
// the bytes behind it as they were.
void SocketInitParam::writeBytes(int offset, int width, const QByteArray &text)
{
    std::memcpy(data() + offset, text.constData(), size_t(qMin(width, text.size())));
}

// The last byte of the field is left untouched and serves as terminator in a fresh packet. For
// width 5 and "abcé", which takes 5 bytes, the cut starts at 4, lands inside the two-byte "é" and
// steps back to 3, so "abc" is written.
void SocketInitParam::writeUtf8(int offset, int width, const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    int n = qMin(utf8.size(), width - 1);
    // Never leave half a character behind the cut.
    while (n > 0 && n < utf8.size() && (uchar(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    std::memcpy(data() + offset, utf8.constData(), size_t(n));
}

bool socketNeedEncryptor(SocketType type)
{
    switch (quint32(type)) {
    case WebRtcSocket:
    case UploadFileSocket:
    case DownloadFileSocket:
    case CameraCaptureSocket:
    case PingSocket:
    case ADBSocket:
    case PreviewSocket:
    case PingSpeedTestSocket:
    case Ping2Socket:
        return false;
    // Kinds not listed above answer true, so a new kind counts as enciphered until it is added
    // there.
    default:
        return true;
    }
}

namespace {

// An index past the end, or an extra that is not a list, gives an invalid variant, which converts
// to 0 or an empty text.
QVariant entry(const QVariant &extra, int index)
{
    return extra.toList().value(index);
}

// Expects extra as path, sub-kind, short text and number. The path itself is not sent:
// "/a/photo.tar.gz" is split into "photo" and ".tar.gz", and the size is read from disk, with 0
// for a missing file.
void fillUpload(SocketInitParam *p, const QVariant &extra)
{
    p->writeU32(SubKindOffset, quint32(entry(extra, 1).toInt()));
    p->writeBytes(552, ShortTextFieldSize, entry(extra, 2).toString().toLocal8Bit());
    p->writeU64(24, quint64(qint64(entry(extra, 3).toInt())));
    QFileInfo file(entry(extra, 0).toString());
    p->writeU64(544, quint64(file.exists() ? file.size() : 0));
    p->writeUtf8(32, TextFieldSize, file.baseName());
    const QString suffix = file.completeSuffix();
    // completeSuffix comes without its leading dot, so the dot is added; a name without a suffix
    // leaves the field zero.
    if (!suffix.isEmpty())
        p->writeUtf8(288, TextFieldSize, QLatin1Char('.') + suffix);
}

} // namespace

namespace InitParamBuilder {

SocketInitParam *header(quint32 size, const QString &id, quint32 kind, quint32 subKind)
{
    SocketInitParam *p = SocketInitParam::create(size);
    if (!p)
        return nullptr;
    p->writeBytes(PhoneIdOffset, PhoneIdSize, id.toLocal8Bit());
    p->writeU32(KindOffset, kind);
    p->writeU32(SubKindOffset, subKind);
    return p;
}

// The two texts fill bytes 24 to 55 and 64 to 95, directly against the numbers at 56 and 96, so a
// wider text field would overwrite them.
SocketInitParam *webRtc(const QString &id, const QByteArray &videoAddress, qint32 videoPort, qint32 peerId,
                        const QByteArray &stunAddress, quint32 flags)
{
    SocketInitParam *p = header(WebRtcPacketSize, id, WebRtcSocket, 0);
    p->writeBytes(24, ShortTextFieldSize, videoAddress);
    p->writeU32(56, quint32(videoPort));
    p->writeU32(60, quint32(peerId));
    p->writeBytes(64, ShortTextFieldSize, stunAddress);
    p->writeU32(96, flags);
    return p;
}

SocketInitParam *forChannel(SocketType type, const QString &id, const QVariant &extra)
{
    SocketInitParam *p = nullptr;
    switch (quint32(type)) {
    case UploadFileSocket:
        p = header(UploadPacketSize, id, type, 0);
        fillUpload(p, extra);
        break;
    case DownloadFileSocket:
        p = header(DownloadPacketSize, id, type, quint32(entry(extra, 1).toInt()));
        p->writeUtf8(32, TextFieldSize, entry(extra, 0).toString());
        p->writeU64(24, quint64(qint64(entry(extra, 2).toInt())));
        break;
    case FileManagerSocket:
        // List order differs from field order: entry 0 goes to offset 28 and entry 2 to offset 24,
        // before the text at 32.
        p = header(FileManagerPacketSize, id, type, 1);
        p->writeU32(28, quint32(entry(extra, 0).toInt()));
        p->writeUtf8(32, TextFieldSize, entry(extra, 1).toString());
        p->writeU32(24, quint32(entry(extra, 2).toInt()));
        break;
    case PreviewSocket:
        p = header(PreviewPacketSize, id, type, 0);
        p->writeU32(24, quint32(entry(extra, 0).toInt()));
        p->writeU32(28, quint32(entry(extra, 1).toInt()));
        break;
    case SyncCommandSocket:
        p = header(SyncCommandPacketSize, id, type, 0);
        p->writeU32(24, quint32(extra.toInt()));
        break;
    case CommandSocket:
    case ConfigSocket:
    case HostCmdSocket:
    case QueryNowSocket:
        p = header(HeaderSize, id, type, 1);
        break;
    case PingSpeedTestSocket:
        p = header(HeaderSize, id, type, 3);
        break;
    case Ping2Socket:
        // The packet carries a separate wire number as its kind, so kind() does not return the
        // SocketType passed in.
        p = header(HeaderSize, id, Ping2WireKind, 0);
        break;
    case VInputSocket:
    case CameraCaptureSocket:
    case ClipboardSocket:
    case MessageSocket:
    case PingSocket:
    case ADBSocket:
        p = header(HeaderSize, id, type, 0);
        break;
    default:
        break;
    }
    return p;
}

} // namespace InitParamBuilder

// The first switch sets how many list entries a kind needs, so the at() calls further down stay in
// range. Extra entries are ignored.
SocketInitParam *allocInitParam(QString id, SocketType type, QVariant extra)
{
    int needed = 0;
    switch (quint32(type)) {
    case WebRtcSocket:
        needed = 5;
        break;
    case UploadFileSocket:
        needed = 4;
        break;
    case DownloadFileSocket:
    case FileManagerSocket:
        needed = 3;
        break;
    case PreviewSocket:
        needed = 2;
        break;
    case SyncCommandSocket:
        needed = 1;
        break;
    case UnusedSocket:
        return nullptr;
    default:
        // As an unsigned number a negative kind is also above the limit and is rejected.
        if (quint32(type) > Ping2Socket)
            return nullptr;
    }
    const QVariantList list = extra.toList();
    if (list.size() < needed)
        return nullptr;

    switch (quint32(type)) {
    case WebRtcSocket:
        return InitParamBuilder::webRtc(id, list.at(0).toString().toLocal8Bit(), list.at(1).toInt(),
                                        list.at(2).toInt(), list.at(3).toString().toLocal8Bit(),
                                        list.at(4).toUInt());
    case DownloadFileSocket: {
        SocketInitParam *p = InitParamBuilder::forChannel(type, id, extra);
        // forChannel narrows this entry to an int, so the field is written again from the full
        // 64-bit value.
        p->writeU64(24, list.at(2).toULongLong());
        return p;
    }
    case SyncCommandSocket:
        // forChannel reads a bare integer for this kind, so the entry is taken out of its list
        // first.
        return InitParamBuilder::forChannel(type, id, list.at(0));
    case PingSpeedTestSocket:
        // Writes sub-kind 0, where forChannel writes 3 for the same kind.
        return InitParamBuilder::header(HeaderSize, id, type, 0);
    default:
        return InitParamBuilder::forChannel(type, id, extra);
    }
}
