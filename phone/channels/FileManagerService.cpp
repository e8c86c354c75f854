/*
 * Turns list and delete calls into one request type and runs them one at a time on the service
 * thread. The channel's init values carry the whole request; the piece handler only gathers bytes,
 * and the answer is handed over as a whole after the channel has ended.
 */
#include "channels/FileManagerService.h"

#include "channels/AbstractSocketItem.h"

#include <QDebug>

FileManagerService::FileManagerService()
    : RequestChannelService("FileManagerService", FileManagerSocket, Endpoint::Dummy)
    , m_queue(kMaxPending)
{
}

FileManagerService *FileManagerService::getInstance()
{
    static FileManagerService *instance = new FileManagerService;
    return instance;
}

bool FileManagerService::addTask(const char *path, int kind, AnswerCallback callback)
{
    // A null path is queued as empty text. The bytes are copied, so the caller's buffer need not
    // outlive the call.
    return m_queue.enqueue(Request { Delete, QByteArray(path ? path : ""), kind, std::move(callback) });
}

bool FileManagerService::addTask(int kind, AnswerCallback callback)
{
    return m_queue.enqueue(Request { List, QByteArray(), kind, std::move(callback) });
}

void FileManagerService::run()
{
    workQueue(m_queue, [this](const Request &request) { return runRequest(request); });
}

bool FileManagerService::runRequest(const Request &request)
{
    auto exchange = std::make_shared<RequestExchange>();
    const AnswerCallback callback = request.callback;
    // The posted lambda copies callback, status and answer, because it runs later, when request
    // and the locals here may be gone.
    const auto reportLater = [&](TransferStatus status, const QByteArray &answer) {
        if (callback)
            post(exchange, [callback, status, answer] { callback(status, answer); });
    };

    const QString path = QString::fromUtf8(request.path);
    if (!fitsTextField(path)) {
        qDebug().noquote() << QStringLiteral("%1: path too long").arg(serviceName());
        if (callback)
            callback(TransferStatus::Failed, QByteArray());
        return true;
    }

    AbstractSocketItem *channel = nullptr;
    const Opened opened = open(
        QVariantList { request.operation, path, request.kind }, exchange,
        [exchange](const QByteArray &piece) { exchange->gather(piece); }, &channel);
    // The empty handler sits where a download passes its Refused report, so a refusal stays silent
    // here.
    const Next next = settle(opened, channel, {}, [&] { reportLater(TransferStatus::Failed, QByteArray()); });
    if (next != Next::Exchange)
        return next == Next::NextRequest;

    channel->beginToRead();
    const RequestExchange::Wait end = closeAfterAgent(channel, *exchange);
    if (end == RequestExchange::Wait::Stopping)
        return false;
    // A Failed result also carries the bytes gathered before the failure, so a callback has to
    // check the status before using them.
    reportLater(closedInOrder(end, *exchange) ? TransferStatus::Done : TransferStatus::Failed,
                exchange->bytes());
    return true;
}
