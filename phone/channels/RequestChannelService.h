#pragma once

#include "channels/BoundedQueue.h"
#include "channels/ChannelServiceThread.h"
#include "channels/RequestExchange.h"
#include "channels/TransferStatus.h"

#include <QByteArray>
#include <QMutex>

#include <functional>
#include <memory>

// The frame of the upload, download, settings, camera and file-manager
// services: a queue worked on the service's thread, a fresh channel for every
// request, every wait bounded and ended by a stop. The service object lives
// on the GUI thread; reports posted there run only while the request has not
// been silenced by stopService.
class RequestChannelService : public ChannelServiceThread
{
    Q_OBJECT
public:
    void stopService() override;

protected:
    enum class Endpoint { Phone, Dummy };
    // How opening a request's channel ended.
    enum class Opened {
        Accepted, // status 0
        Busy, // status 2: the agent answered -1
        Refused, // any other status
        NotConnected, // no TCP connection
        NoStatus, // no status within the polls
        Closed, // the channel closed before its status
        Stopping, // the service is being stopped: abandon the batch
    };
    // What the worker does after opening.
    enum class Next {
        Exchange, // accepted: go on with the kind's exchange
        NextRequest, // closed; the next request
        Abandon, // closed; the service stops
    };
    using DataHandler = std::function<void(const QByteArray &piece)>;

    RequestChannelService(const char *name, SocketType kind, Endpoint endpoint);

    // Takes batches off the queue and hands each item to handle until the
    // service stops; handle returns false to abandon the rest of the batch.
    template<typename Item, typename Handle> void workQueue(BoundedQueue<Item> &queue, Handle handle);
    virtual void closeQueue() = 0;

    // Makes the request current (stopService silences it), makes its channel,
    // waits for the connect and the status reply. onData runs on the thread
    // that hands the piece on. channel is set whenever one was connected;
    // the caller closes it.
    Opened open(const QVariant &extra, const std::shared_ptr<RequestExchange> &exchange, DataHandler onData,
                AbstractSocketItem **channel);
    // Closes the channel of every outcome but Accepted. A -1 goes to onBusy
    // (the log line without one), a close before the status to
    // onClosedEarly (nothing without one); other refusals are logged.
    Next settle(Opened opened, AbstractSocketItem *channel, const std::function<void()> &onBusy = {},
                const std::function<void()> &onClosedEarly = {});
    // Whether the exchange ended with the agent's orderly close.
    static bool closedInOrder(RequestExchange::Wait end, const RequestExchange &exchange);
    // Calls an upload's or download's callback now (on this thread) or on
    // the GUI thread, unless the request is silenced.
    void report(const std::shared_ptr<RequestExchange> &exchange, const TransferRequest &request,
                TransferStatus status, const QByteArray &data, bool onGuiThread);
    // Cuts every handler off and closes; null is fine.
    static void close(AbstractSocketItem *channel);
    // Waits for the agent to close, as long as something arrives or is sent
    // within the idle time-out, then closes the channel.
    RequestExchange::Wait closeAfterAgent(AbstractSocketItem *channel, RequestExchange &exchange);
    bool running() const { return m_running.load(); }
    // Runs work on the GUI thread unless the request is silenced by then.
    void post(const std::shared_ptr<RequestExchange> &exchange, std::function<void()> work);
    void logInitFailed() const;
    // A path or name that does not fit its 255-byte field of the init packet.
    static bool fitsTextField(const QString &text);

private:
    const SocketType m_kind;
    const Endpoint m_endpoint;
    QMutex m_currentMutex;
    std::shared_ptr<RequestExchange> m_current;
};

template<typename Item, typename Handle>
void RequestChannelService::workQueue(BoundedQueue<Item> &queue, Handle handle)
{
    while (m_running) {
        std::deque<Item> batch = queue.takeAll();
        for (Item &item : batch) {
            if (!m_running || !handle(item))
                break;
        }
    }
    exec();
}
