#pragma once

#include "channels/SocketType.h"
#include "platform/NonBlockingSocket.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Encryptor;

// Connection states a channel worker reports for an item.
enum SOCKET_CONNECT_STATUS : qint32 {
    SocketConnectStarted = 0,
    SocketConnectSetupFailed = 2,
    SocketStatusReplyRead = 3,
    SocketConnectingFailed = 4,
};
Q_DECLARE_METATYPE(SOCKET_CONNECT_STATUS)

// One request to one phone over a channel of its own, owned by the worker
// that runs it.
class CommandItem
{
public:
    using BytesCallback = std::function<void(QByteArray)>;
    using VariantCallback = std::function<void(QVariant)>;

    CommandItem();
    virtual ~CommandItem();
    CommandItem(const CommandItem &) = delete;
    CommandItem &operator=(const CommandItem &) = delete;

    // Creates both cipher objects from accessToken.
    void createCiphers();
    // The copy sent again after a failed attempt: a new id, fresh state and
    // fresh cipher streams.
    CommandItem *resendCopy() const;

    qint64 id;
    QString uuid;
    QString accessToken;
    QString host;
    int port = 0;
    QByteArray payload;
    QVariantList initParams;
    int socketType = 0;
    int sock = NonBlockingSocket::Invalid;
    NonBlockingSocket::PollEntry pollFd;
    int initState = -2;
    QByteArray replyHead;
    QByteArray received;
    qint64 receivedTotal = 0;
    QByteArray pendingInit;
    std::unique_ptr<Encryptor> decryptor;
    std::unique_ptr<Encryptor> encryptor;
    BytesCallback bytesCallback;
    VariantCallback variantCallback;
    int retryCount = 0;
    bool wakeWorker = true;
    const void *owner = nullptr;
    bool cancelled = false;
    int status = 0;
    qint64 firstSyncTime = -1;
    // A sync channel's entries waiting to be sent, each whole: a list, so no
    // text inside an entry can split it.
    QList<QByteArray> syncEntries;

    static qint64 nextId();

    // The payload's parts between "##split##" separators, empty parts kept;
    // byte for byte, so binary payloads pass unchanged.
    static QList<QByteArray> splitPayload(const QByteArray &payload);
    static const QByteArray PayloadSeparator;
};

Q_DECLARE_METATYPE(CommandItem *)
