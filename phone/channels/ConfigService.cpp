/*
 * Sends one JSON request per channel and waits for an answer that parses. The caller's thread
 * builds and queues the text; the service thread opens a channel for each request, writes it and
 * waits, while the piece handler gathers bytes and calls back. Both sides share a RequestExchange
 * that records when the answer is complete.
 */
#include "channels/ConfigService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"

#include <QJsonDocument>
#include <QJsonObject>

ConfigService::ConfigService()
    : RequestChannelService("ConfigService", ConfigSocket, Endpoint::Phone)
    , m_queue(kMaxPending)
{
}

ConfigService *ConfigService::getInstance()
{
    static ConfigService *instance = new ConfigService;
    return instance;
}

// For name "key" and value "x" the text is {"key":"x","op":"get"}.
QByteArray ConfigService::requestText(const QString &name, const QString &value)
{
    QJsonObject request;
    request.insert(QStringLiteral("op"), QStringLiteral("get"));
    request.insert(name, value);
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

bool ConfigService::getConfig(const QString &name, const QString &value, ConfigCallback callback)
{
    // The limit counts UTF-8 bytes of the finished JSON: 4095 pass, 4096 are refused.
    QByteArray text = requestText(name, value);
    if (text.size() > kMaxRequestLength)
        return false;
    return m_queue.enqueue(Request { std::move(text), std::move(callback) });
}

void ConfigService::run()
{
    workQueue(m_queue, [this](const Request &request) { return runRequest(request); });
}

bool ConfigService::runRequest(const Request &request)
{
    // Shared with the handler, whose copy keeps the exchange alive for a piece that arrives after
    // this call has returned.
    auto exchange = std::make_shared<RequestExchange>();
    const ConfigCallback callback = request.callback;
    const auto onPiece = [exchange, callback](const QByteArray &piece) {
        if (!exchange->gather(piece) || exchange->isDone())
            return;
        // Raw bytes, read as UTF-8; a zero byte ends the text.
        QByteArray text = exchange->bytes();
        const int zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        QJsonParseError error;
        const QJsonDocument answer = QJsonDocument::fromJson(text, &error);
        // Parsing fails until the JSON is complete, for example after {"result": alone. Claiming
        // only after a good parse leaves the exchange open for the next piece.
        if (error.error != QJsonParseError::NoError || !exchange->claimDone())
            return;
        QJsonValue result = answer.object().value(QStringLiteral("result"));
        if (result.isUndefined())
            result = QJsonValue();
        if (callback)
            callback(result);
    };

    AbstractSocketItem *channel = nullptr;
    const Opened opened = open(QVariant(), exchange, onPiece, &channel);
    const Next next = settle(opened, channel);
    if (next != Next::Exchange)
        return next == Next::NextRequest;

    channel->beginToRead();
    channel->writeData(request.text.constData(), unsigned(request.text.size()), false);
    const RequestExchange::Wait end
        = exchange->waitFor([](const QByteArray &, bool done) { return done; }, [this] { return running(); },
                            ChannelTimings::configReplyMs, false);
    close(channel);
    // A timeout also gives true, so the request ends without a callback and the next one can run.
    return end != RequestExchange::Wait::Stopping;
}
