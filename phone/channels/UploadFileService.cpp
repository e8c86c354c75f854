/*
 * Uploads queued files one at a time on the service thread. runRequest() checks the name, computes
 * the digest, opens a channel with both, waits for the agent's status, streams the file and then
 * waits for the agent to close. The RequestExchange gathers the agent's bytes and records how far
 * the sending got, and the final verdict rests on both. A return of false means the service is
 * stopping; true moves on to the next file.
 */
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
    return m_queue.enqueue(TransferRequest { path, kind, mode, std::move(callback) });
}

void UploadFileService::run()
{
    workQueue(m_queue, [this](const TransferRequest &request) { return runRequest(request); });
}

bool UploadFileService::runRequest(const TransferRequest &request)
{
    qDebug().noquote() << QStringLiteral("UploadFileService: ") + request.path;
    // Made before any check, since every report of this request, even an early failure, goes
    // through it.
    auto exchange = std::make_shared<RequestExchange>();
    const auto fail = [&](bool onGuiThread) {
        report(exchange, request, TransferStatus::Failed, QByteArray(), onGuiThread);
    };

    const QFileInfo file(request.path);
    const QString suffix = file.completeSuffix();
    // The name is tested in two parts split at its first dot, and each must fit by itself:
    // "a.tar.gz" is checked as "a" and ".tar.gz". A name without a suffix skips the second test.
    if (!fitsTextField(file.baseName()) || (!suffix.isEmpty() && !fitsTextField(QLatin1Char('.') + suffix))) {
        qDebug().noquote() << QStringLiteral("%1: file name too long").arg(serviceName());
        fail(false);
        return true;
    }
    // An unreadable file goes out with an empty digest: the agent decides.
    char hex[33] = {};
    // The buffer holds the 32 hex digits of an MD5 and a terminating zero.
    const QString digest
        = fileMD5(QFile::encodeName(request.path).constData(), hex) ? QString::fromLatin1(hex) : QString();

    AbstractSocketItem *channel = nullptr;
    const Opened opened = open(
        QVariantList { request.path, request.mode, digest, request.kind }, exchange,
        [exchange](const QByteArray &piece) { exchange->gather(piece); }, &channel);
    const Next next = settle(
        opened, channel, [&] { report(exchange, request, TransferStatus::Refused, QByteArray(), false); },
        [&] { fail(true); });
    // Only Next::Exchange leaves a channel to go on with; the other outcomes end this request
    // here, and NextRequest alone lets the worker continue.
    if (next != Next::Exchange)
        return next == Next::NextRequest;

    channel->beginToRead();
    // Parses the bytes from the start with a fresh UploadReply on each call, so a status that
    // arrives in pieces is recognised once it is complete.
    const auto answered = [](const QByteArray &bytes, bool) {
        UploadReply reply(false);
        reply.feed(bytes);
        return reply.hasStatus();
    };
    const RequestExchange::Wait answer = exchange->waitFor(
        answered, [this] { return running(); }, ChannelTimings::transferIdleMs, true);
    if (answer != RequestExchange::Wait::Ready) {
        close(channel);
        if (answer == RequestExchange::Wait::Stopping)
            return false;
        fail(true);
        return true;
    }
    UploadReply reply(false);
    reply.feed(exchange->bytes());
    qDebug().noquote() << QStringLiteral("%1: answer %2").arg(serviceName()).arg(reply.status());
    if (reply.status() != UploadReply::Send) {
        close(channel);
        return true;
    }

    // Opened only after the agent has asked for the data. An unreadable file therefore fails here,
    // and not at all if the agent answers that it does not want it.
    QFile source(request.path);
    if (!source.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("%1: open file failed").arg(serviceName());
        close(channel);
        fail(false);
        return true;
    }
    // An empty file is whole however early the agent closes.
    const bool nothingToSend = source.size() == 0;
    char piece[kPieceSize];
    while (running()) {
        // A file of 10000 bytes goes out as 4096, 4096 and 1808; atEnd() turns true after the
        // third read, before its write. A read error also leaves the loop, but without
        // setSentAll(), so a non-empty file is then not reported as Done.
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

    const RequestExchange::Wait end = closeAfterAgent(channel, *exchange);
    if (end == RequestExchange::Wait::Stopping)
        return false;
    UploadReply result(false);
    result.feed(exchange->bytes());
    // Done needs an orderly close and, unless the file was empty, that the last piece had been
    // read by the time the agent closed.
    const bool whole = closedInOrder(end, *exchange) && (nothingToSend || exchange->sentAllAtClose());
    report(exchange, request, whole ? TransferStatus::Done : TransferStatus::Failed, result.text(), true);
    return true;
}
