#include "channels/UploadFileService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"
#include "channels/UploadReply.h"
#include "util/Md5.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kPieceSize = 4096;
} // namespace

UploadFileService::UploadFileService()
    : RequestChannelService("UploadFileService", UploadFileSocket, Endpoint::Dummy)
    , m_queue(kMaxPending)
{
}

UploadFileService *UploadFileService::getInstance()
{
    static UploadFileService *instance = new UploadFileService;
    return instance;
}

bool UploadFileService::addTask(const QString &path, int kind, TransferCallback callback, int mode)
{
    return m_queue.enqueue(Request{path, kind, mode, std::move(callback)});
}

void UploadFileService::run()
{
    workQueue(m_queue, [this](const Request &request) { return runRequest(request); });
}

bool UploadFileService::runRequest(const Request &request)
{
    qDebug().noquote() << QStringLiteral("UploadFileService: ") + request.path;
    auto exchange = std::make_shared<RequestExchange>();
    const TransferCallback &callback = request.callback;
    const QString path = request.path;
    const auto reportHere = [&](TransferStatus status) {
        if (callback && !exchange->isSilenced())
            callback(path, status, QByteArray());
    };
    const auto reportLater = [&](TransferStatus status, const QByteArray &data) {
        if (callback)
            post(exchange, [callback, path, status, data] { callback(path, status, data); });
    };

    const QFileInfo file(path);
    const QString suffix = file.completeSuffix();
    if (!fitsTextField(file.baseName()) || (!suffix.isEmpty() && !fitsTextField(QLatin1Char('.') + suffix))) {
        qDebug().noquote() << QStringLiteral("%1: file name too long").arg(serviceName());
        reportHere(TransferStatus::Failed);
        return true;
    }
    // An unreadable file goes out with an empty digest: the agent decides.
    char hex[33] = {};
    const QString digest =
        fileMD5(QFile::encodeName(path).constData(), hex) ? QString::fromLatin1(hex) : QString();

    AbstractSocketItem *channel = nullptr;
    const Opened opened = open(QVariantList{path, request.mode, digest, request.kind}, exchange,
                               [exchange](const QByteArray &piece) { exchange->gather(piece); }, &channel);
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
        reportLater(TransferStatus::Failed, QByteArray());
        return true;
    case Opened::NotConnected:
    case Opened::NoStatus:
        close(channel);
        return true;
    }

    channel->beginToRead();
    const auto answered = [](const QByteArray &bytes, bool) {
        UploadReply reply(false);
        reply.feed(bytes);
        return reply.hasStatus();
    };
    const RequestExchange::Wait answer =
        exchange->waitFor(answered, [this] { return running(); }, ChannelTimings::transferIdleMs, true);
    if (answer == RequestExchange::Wait::Stopping) {
        close(channel);
        return false;
    }
    if (answer != RequestExchange::Wait::Ready) {
        close(channel);
        reportLater(TransferStatus::Failed, QByteArray());
        return true;
    }
    UploadReply reply(false);
    reply.feed(exchange->bytes());
    qDebug().noquote() << QStringLiteral("%1: answer %2").arg(serviceName()).arg(reply.status());
    if (reply.status() != UploadReply::Send) {
        close(channel);
        return true;
    }

    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("%1: open file failed").arg(serviceName());
        close(channel);
        reportHere(TransferStatus::Failed);
        return true;
    }
    // An empty file is whole however early the agent closes.
    const bool nothingToSend = source.size() == 0;
    char piece[kPieceSize];
    while (running()) {
        const qint64 n = source.read(piece, sizeof piece);
        if (n <= 0)
            break;
        // Noted before the write: an agent that has every byte may close at once.
        if (source.atEnd())
            exchange->setSentAll();
        channel->writeData(piece, unsigned(n), false);
        exchange->touch();
    }
    source.close();
    qDebug().noquote() << QStringLiteral("%1: finish upload file").arg(serviceName());

    const RequestExchange::Wait end = waitForClose(*exchange);
    close(channel);
    if (end == RequestExchange::Wait::Stopping)
        return false;
    UploadReply result(false);
    result.feed(exchange->bytes());
    const bool whole = end == RequestExchange::Wait::Closed && exchange->closeError() == 0
        && (nothingToSend || exchange->sentAllAtClose());
    reportLater(whole ? TransferStatus::Done : TransferStatus::Failed, result.text());
    return true;
}
