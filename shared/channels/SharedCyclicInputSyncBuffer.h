#pragma once

#include "devod_global.h"
#include "platform/PrivateSharedMemory.h"
#include "platform/SharedMemoryKeys.h"

#include <QIODevice>
#include <QSharedMemory>
#include <QString>

// A 2 MiB ring in named shared memory that carries the leading phone's input
// from its window to the console. One writer per ring; each reader object
// keeps its own read position. Neither side locks: the writer stores the
// write offset only after the bytes, so a reader never sees unwritten bytes.
// The segment is the user's alone: one under the name that another user made,
// or that others may enter, is refused (PermissionDenied).
class DEVOD_EXPORT SharedCyclicInputSyncBuffer : public QIODevice
{
    Q_OBJECT
public:
    static constexpr qint64 HeaderSize = 16;
    static constexpr qint64 RingSize = 2097152;
    static constexpr qint64 SegmentSize = HeaderSize + RingSize;
    static constexpr int RunningOffset = 0;
    static constexpr int LeaderIdOffset = 1;
    static constexpr int LeaderIdSize = 8;
    static constexpr int WriteOffsetOffset = 12;

    explicit SharedCyclicInputSyncBuffer(QObject *parent = nullptr);
    ~SharedCyclicInputSyncBuffer() override;

    // The ring of the leading phone id, of this user unless another is named.
    static QString segmentName(const QString &id, uint user = SharedMemoryKeys::currentUser());

    using QIODevice::open;
    bool open(QString id);
    bool startSync(QString id);
    void stopSync();
    void updateConsumer();
    QByteArray readAll();

    bool isSequential() const override;
    void close() override;
    qint64 bytesAvailable() const override;

    // InvalidSize when open found a segment of the name too small for the ring.
    QSharedMemory::SharedMemoryError error() const;
    QString getSharedMemoryError() const;

    // The header as mapped: running flag, leader id, write offset.
    bool isRunning() const;
    QByteArray leaderId() const;
    quint32 writeOffset() const;

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *data, qint64 len) override;

private:
    char *ring() const;
    bool positionValid() const;

    PrivateSharedMemory *m_segment;
    char *m_header = nullptr;
    char *m_readPos = nullptr;
    // Set when open refused an existing segment smaller than SegmentSize.
    QString m_tooSmall;
};
