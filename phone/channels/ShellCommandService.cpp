/*
 * Runs queued shell commands one after another on the service thread, each over a channel of its
 * own. The channel's signals fill an Exchange, which runRequest() waits on until the end marker, a
 * drop, the timeout or a stop. Except when the service stops first, the handler gets either the
 * phone's text or one of the two failure texts, which isDeliveryFailure() tells apart by comparing
 * the whole reply.
 */
#include "channels/ShellCommandService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <cstring>
#include <memory>

const char ShellCommandService::kResultEnd[] = "## RESULT END ##\n";
const char ShellCommandService::kIncomplete[] = "Not receive complete result";
const char ShellCommandService::kNotStarted[] = "Not receive complete result or not init success";

// What the channel's receive thread and the worker share for one command. A
// channel's late signals reach only the exchange of its own command.
struct ShellCommandService::Exchange
{
    QMutex mutex;
    QWaitCondition changed;
    QByteArray reply;
    bool finished = false;
    // Set on the receive thread; the worker reads it without the sender.
    std::atomic<bool> dropped{false};

    void onData(const QByteArray &data)
    {
        // Data and the worker's final read take the same mutex; once finished is set, by the
        // marker or by the worker giving up, later bytes are ignored.
        QMutexLocker lock(&mutex);
        if (finished)
            return;
        reply += data;
        // The whole reply is searched, not just the new piece, because the marker may arrive
        // split: "ok\n## RES" followed by "ULT END ##\n" yields "ok\n". Anything after the marker
        // is cut off too.
        const int end = reply.indexOf(kResultEnd);
        if (end < 0)
            return;
        reply.truncate(end);
        finished = true;
        changed.wakeAll();
    }

    void onDrop()
    {
        // Although dropped is atomic, it is set under the mutex so that the wake-up cannot fall
        // between the worker's check and its wait.
        QMutexLocker lock(&mutex);
        dropped = true;
        changed.wakeAll();
    }
};

ShellCommandService::ShellCommandService(const char *logName, SocketType kind)
    : ChannelServiceThread(logName)
    , m_kind(kind)
    , m_queue(kMaxPending)
{
}

bool ShellCommandService::isDeliveryFailure(const QByteArray &reply)
{
    return reply == kIncomplete || reply == kNotStarted;
}

bool ShellCommandService::enqueue(const char *command, CommandReplyHandler handler)
{
    // A null command is queued as an empty one. A length of exactly 4095 passes, 4096 is refused.
    const size_t length = command ? std::strlen(command) : 0;
    if (length > size_t(kMaxCommandLength)) {
        qDebug().noquote() << serviceName() + QStringLiteral(": command of %1 bytes refused").arg(length);
        return false;
    }
    return m_queue.enqueue(Request{std::string(command ? command : "", length), std::move(handler)});
}

void ShellCommandService::stopService()
{
    m_queue.close();
    ChannelServiceThread::stopService();
}

void ShellCommandService::run()
{
    while (m_running) {
        std::deque<Request> batch = m_queue.takeAll();
        for (const Request &request : batch) {
            // runRequest() returns false only once m_running is cleared, so this break also ends
            // the outer loop. Handlers of the commands left in the batch are not called.
            if (!m_running || !runRequest(request))
                break;
        }
    }
    exec();
}

bool ShellCommandService::runRequest(const Request &request)
{
    // Calling an empty std::function throws, so a command without a handler is checked for here.
    const auto reply = [&request](const QByteArray &text) {
        if (request.handler)
            request.handler(text);
    };

    AbstractSocketItem *channel = createPhoneChannel(m_kind);
    if (!channel) {
        reply(kNotStarted);
        return true;
    }
    if (!channel->isSocketConnected(ChannelTimings::connectWaitSeconds)) {
        channel->moveToThread(QCoreApplication::instance()->thread());
        channel->exitSocket();
        reply(kNotStarted);
        return true;
    }

    // The signal lambdas each hold a copy of the pointer, so the exchange stays alive for a
    // callback that is still running when runRequest() returns.
    auto exchange = std::make_shared<Exchange>();
    // Direct, because the channel belongs to this thread, which runs no event loop meanwhile: a
    // queued call would not arrive in time.
    connect(
        channel, &AbstractSocketItem::onDataReceived, channel,
        [exchange](const QByteArray &data) { exchange->onData(data); }, Qt::DirectConnection);
    connect(
        channel, &AbstractSocketItem::onDisconnectFromServer, channel, [exchange](int) { exchange->onDrop(); },
        Qt::DirectConnection);
    const auto close = [channel] {
        QObject::disconnect(channel, nullptr, nullptr, nullptr);
        // It deletes itself later through its thread's event loop, which
        // this thread does not run.
        channel->moveToThread(QCoreApplication::instance()->thread());
        channel->exitSocket();
    };

    channel->sendInitParam();
    int polls = 0;
    // A negative status means the handshake is still pending. The loop gives up after initPolls
    // sleeps, or sooner on a drop or a stop; a status still below zero then counts as not started.
    while (m_running && channel->initStatus() < 0 && polls < ChannelTimings::initPolls && !exchange->dropped) {
        QThread::msleep(unsigned(ChannelTimings::initPollMs.load()));
        ++polls;
    }
    if (!m_running) {
        close();
        return false;
    }
    const int status = channel->initStatus();
    if (status != 0) {
        if (status > 0)
            qDebug().noquote() << QStringLiteral("%1: init socket failed").arg(serviceName());
        close();
        reply(kNotStarted);
        return true;
    }

    channel->beginToRead();
    channel->writeData(request.command.data(), unsigned(request.command.size()), false);

    bool finished;
    bool dropped;
    QByteArray text;
    {
        QMutexLocker lock(&exchange->mutex);
        QDeadlineTimer deadline(ChannelTimings::replyTimeoutMs.load());
        // Nothing signals this condition when the service stops, so each wait lasts 50 ms at most
        // and m_running is looked at again. With 120 ms left it waits up to 50, not 120.
        while (m_running && !exchange->finished && !exchange->dropped && !deadline.hasExpired())
            exchange->changed.wait(&exchange->mutex, QDeadlineTimer(qMin<qint64>(deadline.remainingTime(), 50)));
        finished = exchange->finished;
        // A reply that ended with the marker counts even when the close came
        // right behind it.
        dropped = exchange->dropped && !finished;
        text = exchange->reply;
        // Closes the exchange to late data; the copy in text is what the handler gets, after the
        // mutex is released.
        exchange->finished = true;
    }
    close();
    // Tested before m_running, so a reply that was complete when the stop came is still delivered.
    if (finished) {
        reply(text);
    } else if (!m_running) {
        return false;
    } else {
        if (!dropped)
            qDebug().noquote() << QStringLiteral("%1: no complete reply in time").arg(serviceName());
        reply(kIncomplete);
    }
    return true;
}
