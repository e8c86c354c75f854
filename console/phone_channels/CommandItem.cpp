/*
 * Numbers the items that channel workers carry from one process-wide counter and cuts payloads at
 * the separator. A resend copy takes over what describes the request, while what belongs to a
 * single connection starts anew.
 */
#include "phone_channels/CommandItem.h"

#include "channels/ChannelProtocol.h"
#include "util/Encryptor.h"

#include <atomic>

const QByteArray CommandItem::PayloadSeparator("##split##");

QList<QByteArray> CommandItem::splitPayload(const QByteArray &payload)
{
    QList<QByteArray> parts;
    int from = 0;
    // A payload of "a##split##b##split##" gives "a", "b" and an empty part; an empty payload gives
    // one empty part.
    for (int at; (at = payload.indexOf(PayloadSeparator, from)) >= 0; from = at + PayloadSeparator.size())
        parts << payload.mid(from, at - from);
    parts << payload.mid(from);
    return parts;
}

qint64 CommandItem::nextId()
{
    static std::atomic<qint64> counter { 0 };
    return counter++;
}

CommandItem::CommandItem()
    : id(nextId())
{
}

CommandItem::~CommandItem() = default;

void CommandItem::createCiphers()
{
    decryptor = std::make_unique<Encryptor>(ChannelProtocol::CipherMethod, accessToken.toLocal8Bit());
    encryptor = std::make_unique<Encryptor>(ChannelProtocol::CipherMethod, accessToken.toLocal8Bit());
}

CommandItem *CommandItem::resendCopy() const
{
    // The constructor has drawn the new id, and the socket, the received bytes and the cancelled
    // flag keep their defaults. The caller owns the copy.
    auto *copy = new CommandItem();
    copy->uuid = uuid;
    copy->accessToken = accessToken;
    copy->host = host;
    copy->port = port;
    copy->payload = payload;
    copy->initParams = initParams;
    copy->socketType = socketType;
    copy->bytesCallback = bytesCallback;
    copy->variantCallback = variantCallback;
    copy->retryCount = retryCount;
    copy->wakeWorker = wakeWorker;
    copy->owner = owner;
    copy->createCiphers();
    return copy;
}
