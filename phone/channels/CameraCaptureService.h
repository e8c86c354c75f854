#pragma once

#include "channels/RequestChannelService.h"

#include <QByteArray>

// Hands camera pictures to the phone, one channel per picture: the picture's
// bytes in 4096-byte pieces, then a pause. Nothing is reported back.
class CameraCaptureService : public RequestChannelService
{
    Q_OBJECT
public:
    // Waiting pictures are bounded by bytes as well as by count: at 1.5 MB a
    // picture, 999 of them would hold about 1.5 GB.
    static constexpr qint64 kMaxPendingBytes = 64 * 1024 * 1024;

    static CameraCaptureService *getInstance();

    // Copies the picture and queues the copy; the caller keeps its buffer.
    // False, and nothing kept, for no data, when 999 pictures or
    // kMaxPendingBytes wait.
    bool pushFrame(const char *data, qint64 size);

protected:
    CameraCaptureService();
    void run() override;
    void closeQueue() override { m_queue.close(); }

private:
    bool runRequest(QByteArray &picture);

    BoundedQueue<QByteArray> m_queue;
};
