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
    return m_queue.enqueue(Request{path, kind, mode, std::move(callback)});
}

void DownloadFileService::run()
{
    workQueue(m_queue, [this](const Request &request) { return runRequest(request); });
}

bool DownloadFileService::runRequest(const Request &request)
{
    qDebug().noquote() << QStringLiteral("DownloadFileService: ") + request.path;
    auto exchange = std::make_shared<RequestExchange>();
    const TransferCallback callback = request.callback;
    const QString path = request.path;
    const auto reportHere = [&](TransferStatus status) {
        if (callback && !exchange->isSilenced())
            callback(path, status, QByteArray());
    };
    const auto reportLater = [&](TransferStatus status) {
        if (callback)
            post(exchange, [callback, path, status] { callback(path, status, QByteArray()); });
    };

    if (!fitsTextField(path)) {
        qDebug().noquote() << QStringLiteral("%1: path too long").arg(serviceName());
        reportHere(TransferStatus::Failed);
        return true;
    }

    AbstractSocketItem *channel = nullptr;
    const auto onPiece = [exchange, callback, path](const QByteArray &piece) {
        if (exchange->touch() && callback)
            callback(path, TransferStatus::Piece, piece);
    };
    const Opened opened = open(QVariantList{path, request.mode, request.kind}, exchange, onPiece, &channel);
    switch (opened) {
    case Opened::Accepted:
        break;
    case Opened::Stopping:
        close(channel);
        return false;
    case Opened::Busy:
        close(channel);
        reportHere(TransferStatus::Refused);
        return true;
    case Opened::Refused:
        logInitFailed();
        close(channel);
        return true;
    case Opened::Closed:
        close(channel);
        reportLater(TransferStatus::Failed);
        return true;
    case Opened::NotConnected:
    case Opened::NoStatus:
        close(channel);
        return true;
    }

    channel->beginToRead();
    const RequestExchange::Wait end = waitForClose(*exchange);
    close(channel);
    if (end == RequestExchange::Wait::Stopping)
        return false;
    const bool whole = end == RequestExchange::Wait::Closed && exchange->closeError() == 0;
    reportLater(whole ? TransferStatus::Done : TransferStatus::Failed);
    return true;
}
