/*
 * Runs queued downloads one after another on the service thread. Each opens a channel whose init
 * values carry path, mode and kind, passes arriving pieces straight to the callback without
 * collecting them, and waits for the channel to end. The way it ended decides the final status.
 */
#include "channels/DownloadFileService.h"

#include "channels/AbstractSocketItem.h"

#include <QDebug>

DownloadFileService::DownloadFileService()
    : RequestChannelService("DownloadFileService", DownloadFileSocket, Endpoint::Phone)
    , m_queue(kMaxPending)
{
}

DownloadFileService *DownloadFileService::getInstance()
{
    static DownloadFileService *instance = new DownloadFileService;
    return instance;
}

bool DownloadFileService::addTask(const QString &path, int kind, TransferCallback callback, int mode)
{
    return m_queue.enqueue(TransferRequest { path, kind, mode, std::move(callback) });
}

void DownloadFileService::run()
{
    workQueue(m_queue, [this](const TransferRequest &request) { return runRequest(request); });
}

bool DownloadFileService::runRequest(const TransferRequest &request)
{
    qDebug().noquote() << QStringLiteral("DownloadFileService: ") + request.path;
    auto exchange = std::make_shared<RequestExchange>();
    if (!fitsTextField(request.path)) {
        qDebug().noquote() << QStringLiteral("%1: path too long").arg(serviceName());
        // The last argument picks the thread of the callback: false is this service thread, true
        // the GUI thread.
        report(exchange, request, TransferStatus::Failed, QByteArray(), false);
        return true;
    }

    AbstractSocketItem *channel = nullptr;
    // Holds its own copies of path and callback, since it may run on a receive thread while
    // request is only a reference.
    const auto onPiece
        = [exchange, callback = request.callback, path = request.path](const QByteArray &piece) {
              if (exchange->touch() && callback)
                  callback(path, TransferStatus::Piece, piece);
          };
    const Opened opened
        = open(QVariantList { request.path, request.mode, request.kind }, exchange, onPiece, &channel);
    const Next next = settle(
        opened, channel, [&] { report(exchange, request, TransferStatus::Refused, QByteArray(), false); },
        [&] { report(exchange, request, TransferStatus::Failed, QByteArray(), true); });
    if (next != Next::Exchange)
        return next == Next::NextRequest;

    channel->beginToRead();
    const RequestExchange::Wait end = closeAfterAgent(channel, *exchange);
    if (end == RequestExchange::Wait::Stopping)
        return false;
    // Done needs an orderly close; the other ends that get here count as Failed, even if pieces
    // were already delivered. A stop has returned above without a report.
    report(exchange, request, closedInOrder(end, *exchange) ? TransferStatus::Done : TransferStatus::Failed,
           QByteArray(), true);
    return true;
}
