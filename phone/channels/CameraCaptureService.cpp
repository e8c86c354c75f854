/*
 * Sends camera pictures to the phone, each over a channel opened for it. pushFrame() copies a
 * picture into a bounded queue and run() works the queue off, passing each picture to
 * runRequest(), which opens a channel, writes the bytes in pieces and closes it.
 */
#include "channels/CameraCaptureService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"

#include <QDebug>

namespace {
constexpr int kCameraPieceSize = 4096;
} // namespace

CameraCaptureService::CameraCaptureService()
    : RequestChannelService("CameraCaptureService", CameraCaptureSocket, Endpoint::Phone)
    , m_queue(kMaxPending, kMaxPendingBytes)
{
}

CameraCaptureService *CameraCaptureService::getInstance()
{
    static CameraCaptureService *instance = new CameraCaptureService;
    return instance;
}

bool CameraCaptureService::pushFrame(const char *data, qint64 size)
{
    // The size is checked against the byte cap before it is narrowed to int below.
    if (!data || size <= 0 || size > kMaxPendingBytes)
        return false;
    // The bytes are copied, so the caller may reuse its buffer on return. False also means that
    // the queue is full by count or by bytes, and the picture is not kept.
    return m_queue.enqueue(QByteArray(data, int(size)), size);
}

void CameraCaptureService::run()
{
    workQueue(m_queue, [this](QByteArray &picture) {
        const bool goOn = runRequest(picture);
        // Released at once, not with the rest of the batch.
        picture = QByteArray();
        return goOn;
    });
}

bool CameraCaptureService::runRequest(QByteArray &picture)
{
    auto exchange = std::make_shared<RequestExchange>();
    AbstractSocketItem *channel = nullptr;
    const Opened opened = open(QVariant(), exchange, nullptr, &channel);
    const Next next = settle(opened, channel);
    // Without a channel ready for the exchange this picture is not sent; the result only tells
    // whether to go on with the next.
    if (next != Next::Exchange)
        return next == Next::NextRequest;

    channel->beginToRead();
    qDebug().noquote() << QStringLiteral("%1: start upload file").arg(serviceName());
    // A picture of 10000 bytes goes out as 4096, 4096 and 1808. A stop is noticed between pieces,
    // leaving the rest unsent.
    for (int at = 0; at < picture.size() && running(); at += kCameraPieceSize)
        channel->writeData(picture.constData() + at, unsigned(qMin(kCameraPieceSize, picture.size() - at)), false);
    sleepWhileRunning(ChannelTimings::cameraPauseMs);
    qDebug().noquote() << QStringLiteral("%1: finish upload file").arg(serviceName());
    close(channel);
    return running();
}
