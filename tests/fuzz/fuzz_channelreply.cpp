// A phone channel's client side reading what an agent sends: the status
// reply and the payload behind it, over a real loopback connection. The first
// byte picks the channel kind, the second how the agent answers: the rest as
// raw bytes, or a status word and payload enciphered as the channel expects;
// in pieces of a chosen size, closed politely or abruptly.
#include "FuzzSupport.h"

#include "FakePhoneAgent.h"

#include "channels/AbstractSocketItem.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/SocketFactory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QtEndian>

#include <memory>

namespace {

struct Seen
{
    QMutex mutex;
    QByteArray data;
    bool ended = false;
};

bool waitUntil(int msecs, const std::function<bool()> &done)
{
    QDeadlineTimer deadline(msecs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::sendPostedEvents();
        QThread::msleep(1);
    }
    return true;
}

FakePhoneAgent &agent()
{
    static FakePhoneAgent *agent = [] {
        AbstractSocketItemManager::get()->init(1);
        auto *a = new FakePhoneAgent("phone-token");
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        a->setScript(script);
        return a;
    }();
    return *agent;
}

void sendInPieces(int index, const QByteArray &bytes, int step, bool payload)
{
    for (int at = 0; at < bytes.size(); at += step) {
        if (payload)
            agent().sendPayload(index, bytes.mid(at, step));
        else
            agent().sendRaw(index, bytes.mid(at, step));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6)
        return 0;
    FuzzSupport::ensureApplication();
    static const SocketType kinds[] = { CommandSocket, ClipboardSocket, PingSocket, MessageSocket };
    const SocketType kind = kinds[data[0] % 4];
    const bool raw = data[1] & 1;
    const bool abrupt = data[1] & 2;
    const int step = 1 + (data[1] >> 2);
    const qint32 word = qFromLittleEndian<qint32>(data + 2);
    const QByteArray rest = FuzzSupport::bytes(data + 6, size - 6);

    const int index = agent().sessionCount();
    AbstractSocketItem *item = createSocket(kind, QStringLiteral("phone-0123456789"),
                                            QString::fromLatin1(agent().password()), QStringLiteral("127.0.0.1"),
                                            agent().port(), nullptr, QVariant());
    if (!item)
        return 0;
    auto seen = std::make_shared<Seen>();
    QObject::connect(
        item, &AbstractSocketItem::onDataReceived, item,
        [seen](const QByteArray &piece) {
            QMutexLocker lock(&seen->mutex);
            seen->data += piece;
        },
        Qt::DirectConnection);
    QObject::connect(
        item, &AbstractSocketItem::onDisconnectFromServer, item,
        [seen](int) {
            QMutexLocker lock(&seen->mutex);
            seen->ended = true;
        },
        Qt::DirectConnection);

    if (item->isSocketConnected(5)) {
        item->sendInitParam();
        if (agent().waitForInitPacket(index)) {
            if (raw) {
                sendInPieces(index, rest, step, false);
            } else {
                agent().replyStatus(index, word);
                sendInPieces(index, rest, step, true);
            }
            agent().closeSession(index, abrupt);
            const auto ended = [&] {
                QMutexLocker lock(&seen->mutex);
                return seen->ended;
            };
            waitUntil(5000, [&] { return item->initStatus() != -1 || ended(); });
            item->beginToRead();
            if (!waitUntil(5000, ended))
                FuzzSupport::fail("the channel never reported the agent's close");
            QMutexLocker lock(&seen->mutex);
            if (!raw && !abrupt && item->initStatus() == 0 && seen->data != rest)
                FuzzSupport::fail("the payload arrived changed");
        }
    }
    QPointer<AbstractSocketItem> guard(item);
    item->exitSocket();
    if (!waitUntil(5000, [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return guard.isNull();
        }))
        FuzzSupport::fail("the channel never let go of itself");
    return 0;
}
