/*
 * Carries each request over a channel of its own. open() makes the exchange current, connects and
 * polls for the status; settle() turns the outcome into the worker's next step and closes the
 * channel unless it was accepted. An accepted channel stays with the caller, who ends it through
 * close() or closeAfterAgent(). Results leave through report() or post(), which check the exchange
 * first, so that a request silenced by stopService() starts no further callbacks.
 */
#include "channels/RequestChannelService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelProtocol.h"
#include "channels/ChannelTimings.h"

#include <QCoreApplication>
#include <QDebug>

RequestChannelService::RequestChannelService(const char *name, SocketType kind, Endpoint endpoint)
    : ChannelServiceThread(name)
    , m_kind(kind)
    , m_endpoint(endpoint)
{
}

void RequestChannelService::stopService()
{
    closeQueue();
    ChannelServiceThread::stopService();
    // Taken after the base stop: an open() that sets m_current later finds m_running cleared and
    // silences its exchange itself, so neither order misses the stop.
    QMutexLocker lock(&m_currentMutex);
    if (m_current)
        m_current->silence();
}

RequestChannelService::Opened RequestChannelService::open(const QVariant &extra,
                                                          const std::shared_ptr<RequestExchange> &exchange,
                                                          DataHandler onData, AbstractSocketItem **channel)
{
    *channel = nullptr;
    {
        QMutexLocker lock(&m_currentMutex);
        m_current = exchange;
        // A stop that came while nothing was current still silences this one.
        if (!m_running)
            exchange->silence();
    }
    AbstractSocketItem *item = m_endpoint == Endpoint::Dummy ? createDummyChannel(m_kind, extra)
                                                             : createPhoneChannel(m_kind, extra);
    if (!item)
        return Opened::NotConnected;
    if (!item->isSocketConnected(ChannelTimings::connectWaitSeconds, m_stopping)) {
        // The item is closed here and *channel stays null, so the caller has nothing left to
        // close.
        close(item);
        return m_running ? Opened::NotConnected : Opened::Stopping;
    }
    *channel = item;
    // Direct: the close is noted as the channel layer reports it, after every
    // piece it held has been handed on.
    connect(
        item, &AbstractSocketItem::onDisconnectFromServer, item,
        [exchange, item](int error) { exchange->markClosed(error, item->initStatus()); },
        Qt::DirectConnection);
    if (onData)
        connect(item, &AbstractSocketItem::onDataReceived, item, std::move(onData), Qt::DirectConnection);

    // Sent only after the handlers are connected, because the answer may arrive on another thread
    // at once.
    item->sendInitParam();
    // A negative status means none has come yet. With limits of 3 polls and 10 ms, the loop would
    // sleep three times and give up after about 30 ms.
    for (int polls = 0; m_running && item->initStatus() < 0 && !exchange->isClosed(); ++polls) {
        if (polls >= ChannelTimings::initPolls)
            return Opened::NoStatus;
        QThread::msleep(unsigned(ChannelTimings::initPollMs.load()));
    }
    if (!m_running)
        return Opened::Stopping;
    // Read again after the loop, since a status may arrive along with the close: a closed channel
    // with status 0 still counts as Accepted, and only a negative one as Closed.
    const int status = item->initStatus();
    if (status == 0)
        return Opened::Accepted;
    if (status == 2)
        return Opened::Busy;
    return status < 0 ? Opened::Closed : Opened::Refused;
}

RequestChannelService::Next RequestChannelService::settle(Opened opened, AbstractSocketItem *channel,
                                                          const std::function<void()> &onBusy,
                                                          const std::function<void()> &onClosedEarly)
{
    if (opened == Opened::Accepted)
        return Next::Exchange;
    close(channel);
    switch (opened) {
    case Opened::Stopping:
        return Next::Abandon;
    case Opened::Busy:
        if (onBusy)
            onBusy();
        else
            logInitFailed();
        break;
    case Opened::Refused:
        logInitFailed();
        break;
    case Opened::Closed:
        if (onClosedEarly)
            onClosedEarly();
        break;
    // NotConnected and NoStatus move on to the next request without a log line.
    default:
        break;
    }
    return Next::NextRequest;
}

bool RequestChannelService::closedInOrder(RequestExchange::Wait end, const RequestExchange &exchange)
{
    // The error alone would not do: closeError() is also 0 while the channel is still open.
    return end == RequestExchange::Wait::Closed && exchange.closeError() == 0;
}

void RequestChannelService::report(const std::shared_ptr<RequestExchange> &exchange,
                                   const TransferRequest &request, TransferStatus status,
                                   const QByteArray &data, bool onGuiThread)
{
    if (!request.callback)
        return;
    // Captures copies of the callback, path and data, because a posted call may run after the
    // caller's request is gone.
    auto call
        = [callback = request.callback, path = request.path, status, data] { callback(path, status, data); };
    if (onGuiThread)
        post(exchange, std::move(call));
    else if (!exchange->isSilenced())
        call();
}

void RequestChannelService::close(AbstractSocketItem *channel)
{
    if (!channel)
        return;
    // Cut off first, so that a disconnect signal caused by exitSocket() cannot reach the exchange.
    // Qt lets an object be moved only from the thread it lives in, so this has to run on the
    // channel's current thread.
    QObject::disconnect(channel, nullptr, nullptr, nullptr);
    // It deletes itself later through its thread's event loop, which a
    // service thread does not run.
    channel->moveToThread(QCoreApplication::instance()->thread());
    channel->exitSocket();
}

RequestExchange::Wait RequestChannelService::closeAfterAgent(AbstractSocketItem *channel, RequestExchange &exchange)
{
    // The ready test is never true, so only a close, a stop or the idle limit ends the wait. The
    // channel is closed here in each of these cases.
    const RequestExchange::Wait end = exchange.waitFor([](const QByteArray &, bool) { return false; },
                                                       [this] { return running(); }, ChannelTimings::transferIdleMs,
                                                       true);
    close(channel);
    return end;
}

void RequestChannelService::post(const std::shared_ptr<RequestExchange> &exchange, std::function<void()> work)
{
    // Silence is tested when the work runs, not when it is queued, so a stop in between still
    // drops it. The captured shared_ptr keeps the exchange alive until then.
    QMetaObject::invokeMethod(
        this,
        [exchange, work = std::move(work)] {
            if (!exchange->isSilenced())
                work();
        },
        Qt::QueuedConnection);
}

void RequestChannelService::logInitFailed() const
{
    qDebug().noquote() << QStringLiteral("%1: init socket failed").arg(serviceName());
}

bool RequestChannelService::fitsTextField(const QString &text)
{
    // Counts UTF-8 bytes, not characters, and keeps one byte of the field spare: of 255 bytes, 127
    // two-byte characters (254) fit, 128 do not.
    return text.toUtf8().size() < ChannelProtocol::TextFieldSize;
}
