/*
 * Passes input text between processes through a ring in shared memory, presented as a QIODevice.
 * open maps the segment, and startSync marks it as running, records the leader and places the
 * reader at the current write offset. writeData stores bytes and then publishes a new offset in
 * the header; readData compares its private position with that offset and follows the wrap at the
 * end of the ring. A reader must have called startSync or updateConsumer after open, because open
 * leaves the read position null. close unmaps the segment and makes the header accessors return
 * their empty values.
 */
#include "channels/SharedCyclicInputSyncBuffer.h"

#include "config/DevodGlobals.h"
#include "platform/SharedMemoryKeys.h"

#include <QDebug>
#include <QtEndian>

#include <atomic>
#include <cstring>

namespace {

// Equals RingSize - 1, which works as a mask because the ring size is a power of two: 2097152
// becomes 0 and 2097155 becomes 3.
constexpr quint32 OffsetMask = 0x1FFFFF;

// Copies like strncpy: a zero byte ends the text and the rest of the piece
// is zero-filled. The ring carries text only.
void copyText(char *to, const char *from, qint64 n)
{
    qint64 i = 0;
    for (; i < n && from[i] != '\0'; ++i)
        to[i] = from[i];
    if (i < n)
        std::memset(to + i, 0, size_t(n - i));
}

} // namespace

SharedCyclicInputSyncBuffer::SharedCyclicInputSyncBuffer(QObject *parent)
    : QIODevice(parent)
    , m_segment(new PrivateSharedMemory())
{
}

// Detaches through close before the segment object that close uses is deleted.
SharedCyclicInputSyncBuffer::~SharedCyclicInputSyncBuffer()
{
    close();
    delete m_segment;
}

QString SharedCyclicInputSyncBuffer::segmentName(const QString &id, uint user)
{
    return SharedMemoryKeys::inputSyncRing(projectName, id, user);
}

bool SharedCyclicInputSyncBuffer::open(QString id)
{
    if (!isOpen())
        QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);

    // An object may be opened again under another id. The old mapping goes first, and both
    // pointers are cleared because they pointed into it.
    m_segment->detach();
    m_header = nullptr;
    m_readPos = nullptr;
    m_tooSmall.clear();
    m_segment->setKey(segmentName(id));

    // Whichever process comes first creates the segment and zeroes the header, so writing starts
    // at offset 0. A process that attaches leaves the header alone and joins at the existing
    // offset.
    if (m_segment->create(int(SegmentSize), QSharedMemory::ReadWrite)) {
        m_header = static_cast<char *>(m_segment->data());
        std::memset(m_header, 0, size_t(HeaderSize));
        return true;
    }
    if (m_segment->error() == QSharedMemory::AlreadyExists) {
        if (m_segment->attach(QSharedMemory::ReadWrite)) {
            // A stale segment of an older build or another process may carry
            // the name: reading or writing the ring in it would run past its end.
            if (m_segment->size() < SegmentSize) {
                m_tooSmall = QStringLiteral("the segment %1 has %2 bytes, the ring needs %3")
                                 .arg(m_segment->key())
                                 .arg(m_segment->size())
                                 .arg(SegmentSize);
                qWarning().noquote() << QStringLiteral("SharedCyclicInputSyncBuffer::open refused: %1").arg(m_tooSmall);
                // Detaches the segment but keeps m_tooSmall, from which error and
                // getSharedMemoryError then report the refusal.
                close();
                return false;
            }
            m_header = static_cast<char *>(m_segment->data());
            return true;
        }
        // Another user's ring, or one others may enter, would hand them the input.
        if (m_segment->error() == QSharedMemory::PermissionDenied)
            qWarning().noquote() << QStringLiteral("SharedCyclicInputSyncBuffer::open refused: %1")
                                        .arg(m_segment->errorString());
        else
            qDebug() << QStringLiteral("SharedCyclicInputSyncBuffer::open sharedMemory attach failed: %1")
                            .arg(m_segment->errorString());
        return false;
    }
    qDebug() << QStringLiteral("SharedCyclicInputSyncBuffer::open shareMemory create failed: %1")
                    .arg(m_segment->errorString());
    return false;
}

bool SharedCyclicInputSyncBuffer::startSync(QString id)
{
    if (!isOpen() && !open(id))
        return false;
    // The device can be open with nothing mapped, so the header is checked separately.
    if (!m_header)
        return false;
    m_header[RunningOffset] = 1;
    // Clearing all eight bytes first keeps the tail of a longer, earlier id from showing behind a
    // shorter one: "ab" is followed by six zero bytes.
    std::memset(m_header + LeaderIdOffset, 0, LeaderIdSize);
    const QByteArray leader = id.toLocal8Bit().left(LeaderIdSize);
    std::memcpy(m_header + LeaderIdOffset, leader.constData(), size_t(leader.size()));
    // Starts at the current write offset, so input written before this call is not read.
    updateConsumer();
    return true;
}

void SharedCyclicInputSyncBuffer::stopSync()
{
    if (isOpen()) {
        // The header must be reset before close, which takes the mapping away.
        if (m_header) {
            m_header[RunningOffset] = 0;
            std::memset(m_header + LeaderIdOffset, 0, LeaderIdSize);
        }
        close();
    }
    m_readPos = nullptr;
}

// Drops everything unread by moving this reader to the write offset. Other readers keep their own
// positions.
void SharedCyclicInputSyncBuffer::updateConsumer()
{
    m_readPos = m_header ? ring() + writeOffset() : nullptr;
}

// Takes the amount available at the time of the call; bytes written later stay for the next read.
// It calls readData directly and shortens the result if fewer bytes come back.
QByteArray SharedCyclicInputSyncBuffer::readAll()
{
    const qint64 available = bytesAvailable();
    if (available <= 0)
        return QByteArray();
    QByteArray out(int(available), Qt::Uninitialized);
    const qint64 got = readData(out.data(), available);
    if (got != available)
        out.resize(int(qMax<qint64>(got, 0)));
    return out;
}

bool SharedCyclicInputSyncBuffer::isSequential() const
{
    return true;
}

void SharedCyclicInputSyncBuffer::close()
{
    QIODevice::close();
    m_segment->detach();
    m_header = nullptr;
}

char *SharedCyclicInputSyncBuffer::ring() const
{
    return m_header + HeaderSize;
}

// The end of the ring is outside the valid range, so a position that reaches it has to be wrapped
// to the start before the next call.
bool SharedCyclicInputSyncBuffer::positionValid() const
{
    return m_header && m_readPos && m_readPos >= ring() && m_readPos < ring() + RingSize;
}

bool SharedCyclicInputSyncBuffer::isRunning() const
{
    return m_header && m_header[RunningOffset] == 1;
}

// When mapped, the result has eight bytes, including any zero padding, so strip the padding before
// comparing it with a shorter id.
QByteArray SharedCyclicInputSyncBuffer::leaderId() const
{
    return m_header ? QByteArray(m_header + LeaderIdOffset, LeaderIdSize) : QByteArray();
}

// The mask keeps the result inside the ring whatever the header holds.
quint32 SharedCyclicInputSyncBuffer::writeOffset() const
{
    if (!m_header)
        return 0;
    std::atomic_thread_fence(std::memory_order_acquire);
    return qFromLittleEndian<quint32>(m_header + WriteOffsetOffset) & OffsetMask;
}

// Equal positions mean empty. With the reader behind the writer, the distance is the answer;
// otherwise the data wraps: reader at 100 and writer at 40 give 2097152 - 60 = 2097092 bytes.
qint64 SharedCyclicInputSyncBuffer::bytesAvailable() const
{
    if (!positionValid())
        return 0;
    const char *write = ring() + writeOffset();
    if (m_readPos == write)
        return 0;
    if (m_readPos < write)
        return write - m_readPos;
    return RingSize - (m_readPos - write);
}

// Copies up to the write offset and moves the read position. Across the end it takes two pieces:
// with the reader at 2097142, the offset at 5 and maxlen 20, it copies 10 bytes to the end and 5
// from the start, then returns 15 and stands at 5. Nothing new gives 0, no valid position gives
// -1.
qint64 SharedCyclicInputSyncBuffer::readData(char *data, qint64 maxlen)
{
    if (!positionValid())
        return -1;
    const quint32 offset = writeOffset();
    const char *write = ring() + offset;
    qint64 taken = 0;
    if (m_readPos < write) {
        taken = qMin<qint64>(write - m_readPos, maxlen);
        copyText(data, m_readPos, taken);
        m_readPos += taken;
    } else if (m_readPos > write) {
        const qint64 toEnd = ring() + RingSize - m_readPos;
        if (maxlen <= toEnd) {
            copyText(data, m_readPos, maxlen);
            m_readPos += maxlen;
            taken = maxlen;
        } else {
            copyText(data, m_readPos, toEnd);
            const qint64 second = qMin<qint64>(maxlen - toEnd, offset);
            copyText(data + toEnd, ring(), second);
            m_readPos = ring() + second;
            taken = toEnd + second;
        }
    }
    // A read that stops exactly at the end must wrap here, or positionValid would reject the
    // position next time.
    if (m_readPos >= ring() + RingSize)
        m_readPos = ring();
    return taken;
}

// Splits a piece that reaches the end of the ring: at offset 2097150, 5 bytes go as 2 at the end
// and 3 at the start, and the new offset is 3. Reader positions are not consulted, since each
// reader keeps its own.
qint64 SharedCyclicInputSyncBuffer::writeData(const char *data, qint64 len)
{
    if (!m_header) {
        qDebug() << "writeData failed ptr error.";
        return -1;
    }
    if (len > RingSize) {
        qDebug() << "writeData failed size too small";
        return -1;
    }
    const quint32 offset = writeOffset();
    const qint64 toEnd = RingSize - offset;
    quint32 next;
    if (len >= toEnd) {
        copyText(ring() + offset, data, toEnd);
        copyText(ring(), data + toEnd, len - toEnd);
        next = quint32(len - toEnd) & OffsetMask;
    } else {
        copyText(ring() + offset, data, len);
        next = quint32(offset + len) & OffsetMask;
    }
    // Readers in other processes must see the bytes before the new offset.
    std::atomic_thread_fence(std::memory_order_release);
    qToLittleEndian(next, m_header + WriteOffsetOffset);
    return len;
}

QSharedMemory::SharedMemoryError SharedCyclicInputSyncBuffer::error() const
{
    return m_tooSmall.isEmpty() ? m_segment->error() : QSharedMemory::InvalidSize;
}

QString SharedCyclicInputSyncBuffer::getSharedMemoryError() const
{
    return m_tooSmall.isEmpty() ? m_segment->errorString() : m_tooSmall;
}
