/*
 * Carries one request over a channel of its own, from opening the socket to closing it. The run
 * method connects, sends the init parameters, polls until the init status is no longer negative,
 * writes the request and then waits in a local event loop until a handler or the time-out quits
 * it. The handlers work on a shared state object: its finished flag settles which of them ends the
 * request, and its mutex guards the reply buffer and the loop pointer.
 */
#include "phone_channels/ChannelRequestRunnable.h"

#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"

#include <QDebug>
#include <QEventLoop>
#include <QThread>

#include <atomic>

namespace {
std::function<bool()> &quickProbe()
{
    static std::function<bool()> probe;
    return probe;
}
std::atomic<int> g_pollInterval { 100 };
} // namespace

const QByteArray ChannelRequestRunnable::FailureText("Not receive complete result or not init success");
const QByteArray ChannelRequestRunnable::ResultEnd("## RESULT END ##\n");

void ChannelRequestState::quit()
{
    // Held while the quit is posted, so that run cannot clear the pointer and let its loop go out
    // of scope in between.
    QMutexLocker lock(&mutex);
    // Queued, so a quit that comes before exec starts is not lost.
    if (loop)
        QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
}

void ChannelRequestRunnable::setQuickModeProbe(std::function<bool()> probe)
{
    quickProbe() = std::move(probe);
}

void ChannelRequestRunnable::setInitPollInterval(int msecs)
{
    g_pollInterval = msecs;
}

ChannelRequestRunnable::ChannelRequestRunnable(int pool, SocketType kind, const char *serviceName,
                                               QList<QByteArray> request, QVariant extra)
    : m_request(std::move(request))
    , m_extra(std::move(extra))
    , m_kind(kind)
    , m_serviceName(serviceName)
{
    setPoolIndex(pool);
}

ChannelRequestRunnable::Waits ChannelRequestRunnable::waitsFor(bool syncing) const
{
    Waits waits = m_waits;
    // With the default waits a synchronisation cuts the connect wait from 5 to 3, the init polls
    // from 100 to 30 and the reply wait from 30 to 3 seconds.
    if (syncing && m_waits.quickMode) {
        waits.connect = m_waits.connectQuick;
        waits.initPolls = m_waits.initPollsQuick;
        waits.reply = m_waits.replyQuick;
    }
    return waits;
}

void ChannelRequestRunnable::run()
{
    const Waits waits = waitsFor(quickProbe() && quickProbe()());
    const std::shared_ptr<ChannelRequestState> state = m_state;
    auto fail = [&state](const QByteArray &text) {
        if (state->onFailure && state->finish())
            state->onFailure(text);
    };

    const int port = m_request.value(3).toInt();
    AbstractSocketItem *item =
        createSocket(m_kind, QString::fromUtf8(m_request.value(1)), QString::fromUtf8(m_request.value(0)),
                     QString::fromUtf8(m_request.value(2)), port, nullptr, m_extra);
    if (!item) {
        fail(FailureText);
        return;
    }
    if (!item->isSocketConnected(waits.connect)) {
        item->exitSocket();
        fail(FailureText);
        return;
    }

    QEventLoop loop;
    {
        QMutexLocker lock(&state->mutex);
        state->loop = &loop;
    }
    QList<QMetaObject::Connection> handlers;
    if (state->onData) {
        handlers << connect(
            item, &AbstractSocketItem::onDataReceived, item,
            [state](QByteArray data) { state->onData(*state, data); }, Qt::DirectConnection);
    }
    handlers << connect(
        item, &AbstractSocketItem::onDisconnectFromServer, item,
        [state](int) {
            if (state->onClose)
                state->onClose(*state);
        },
        Qt::DirectConnection);
    handlers << connect(
        this, &BaseRunnable::onTimeout, item,
        [this, state](qint64 id) {
            if (id != timeoutId())
                return;
            if (state->onTimeout)
                state->onTimeout(*state);
            state->quit();
        },
        Qt::DirectConnection);
    // The handlers are disconnected first, so a disconnect signalled by exitSocket no longer
    // reaches onClose. The loop pointer is cleared before the loop leaves its scope, so a late
    // quit finds null and does nothing.
    auto close = [&] {
        for (const QMetaObject::Connection &c : qAsConst(handlers))
            disconnect(c);
        {
            QMutexLocker lock(&state->mutex);
            state->loop = nullptr;
        }
        item->exitSocket();
    };

    item->sendInitParam();
    // At the default interval of 100 ms, 100 polls last about 10 seconds and 30 quick ones about
    // 3.
    const int polls = waits.initPolls;
    int polled = 0;
    while (item->initStatus() < 0 && polled < polls && !state->finished) {
        QThread::msleep(ulong(g_pollInterval.load()));
        ++polled;
    }
    // When a handler has already finished the request, the channel is just closed; only polls that
    // ran out report a failure.
    if (state->finished || item->initStatus() < 0) {
        const bool timedOut = !state->finished;
        close();
        if (timedOut)
            fail(FailureText);
        return;
    }
    if (item->initStatus() != 0) {
        qDebug() << QStringLiteral("%1: init socket failed").arg(QLatin1String(m_serviceName));
        close();
        return;
    }

    {
        // Bytes that came in during the init are not part of the reply.
        QMutexLocker lock(&state->mutex);
        state->buffer.clear();
    }
    item->beginToRead();
    if (!m_write.isEmpty())
        item->writeData(m_write.constData(), unsigned(m_write.size()), false);

    // A reply wait of 0 skips the loop and closes the channel straight after the write.
    const int wait = waits.reply;
    if (!state->finished && wait > 0) {
        setTimeout(wait);
        loop.exec();
        cancelTimeout();
    }
    close();
}
