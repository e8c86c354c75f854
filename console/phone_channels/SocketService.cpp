/*
 * Drives many phone channels from one thread. An item moves from the waiting list through the
 * connect and connecting lists to the connected list and is deleted when it ends. Each cycle drops
 * cancelled items, starts non-blocking connects, then polls the sockets and the waker together. A
 * connecting item sends its encrypted init packet and awaits a status reply; a connected one
 * exchanges payloads and results. Separate locks guard the lists, the countdowns and the outgoing
 * bytes, and ChannelBudget limits the open sockets.
 */
#include "phone_channels/SocketService.h"

#include "phone_channels/ChannelBudget.h"
#include "bus/MessageCenter.h"
#include "channels/SocketInitParam.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "util/Encryptor.h"
#include "util/RepeatedLogLine.h"

#include <QDebug>
#include <QtEndian>

#include <cerrno>

namespace NB = NonBlockingSocket;

namespace {
// Marks the end of a command's output, so a result can be delivered before the phone closes the
// connection.
const QByteArray kResultEnd("## RESULT END ##\n");
// Handed to a download's callback after the last slice, and also when the download fails.
const QByteArray kFinish("finish");
// Size of the encrypted status reply; bytes after it in the same read already belong to the
// channel's data.
constexpr int kStatusReplySize = 20;
constexpr int kHeadBufferSize = 4096;
// One buffer of 1 MiB per worker, shared by its connected sockets in turn, so a single read yields
// at most 1048576 bytes.
constexpr int kConnectedBufferSize = 1048576;
// Longest wait without any event, so cancelled items still leave soon.
constexpr int kIdleCheckMsecs = 100;
constexpr int kMaxRetrySeconds = 3;

// These collect their output until the end marker; the other kinds hand on each chunk as it
// arrives.
bool isCommandKind(int kind)
{
    return kind == CommandSocket || kind == HostCmdSocket;
}

// When such a channel is refused or times out, its listeners are told, and it is not resent from
// here.
bool isStreamKind(int kind)
{
    return kind == PreviewSocket || kind == SyncCommandSocket;
}

// Counted in timer ticks, not in time: at 100 ms a tick, 30 ticks allow about 3 seconds for
// connecting and 150 about 15.
qint64 countdownTicks(int kind)
{
    switch (kind) {
    case CommandSocket:
    case DownloadFileSocket:
    case HostCmdSocket:
    case PreviewSocket:
    case SyncCommandSocket:
        return 30;
    default:
        return 150;
    }
}
} // namespace

SocketService::SocketService(const QString &name, QObject *parent)
    : QThread(parent)
    , m_name(name)
{
    const int configured = RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Debug::max_socket_count).toInt();
    // Zero, a negative number or text that is no number leaves m_maxActive at its default.
    if (configured > 0)
        m_maxActive = configured;
    m_countdownTimer.setInterval(100);
    // The slot runs in the thread that created this object, not in run(), as a QThread object
    // lives with its creator. Hence the countdowns have a lock, and that thread needs an event
    // loop for them to fall.
    connect(&m_countdownTimer, &QTimer::timeout, this, &SocketService::onTimeoutCheckConnect);
    MessageCenter::defaultCenter()->registerModuleMessage("USER_LOGOUT", "onLogout", this);
    m_countdownTimer.start();
    ChannelBudget::instance().takeWorker();
}

SocketService::~SocketService()
{
    MessageCenter::defaultCenter()->unregisterModuleMessage("USER_LOGOUT", this);
    stop();
    // The worker uses the items outside the lock, so they can be freed only after run() has
    // returned.
    wait();
    // Comes before the sockets are closed: each close gives a connection back, and the budget must
    // not wake a worker that is going away.
    ChannelBudget::instance().forget(&m_waker);
    for (QList<CommandItem *> *list : {&m_waitingList, &m_connectList, &m_connectingList, &m_connectedList}) {
        for (CommandItem *item : qAsConst(*list)) {
            closeSocket(item);
            delete item;
        }
        list->clear();
    }
    ChannelBudget::instance().giveWorker();
}

// The caller holds m_listLock, so that the four sizes belong to the same moment.
int SocketService::totalLocked() const
{
    return m_waitingList.size() + m_connectList.size() + m_connectingList.size() + m_connectedList.size();
}

bool SocketService::hasRoom()
{
    QMutexLocker lock(&m_listLock);
    return totalLocked() < m_queueLimit;
}

int SocketService::itemCount()
{
    QMutexLocker lock(&m_listLock);
    return totalLocked();
}

int SocketService::waitingCount()
{
    QMutexLocker lock(&m_listLock);
    return m_waitingList.size();
}

// Items in the connect list count as active though they may have no socket yet; dropCancelled()
// counts them the same way against m_maxActive.
int SocketService::activeCount()
{
    QMutexLocker lock(&m_listLock);
    return m_connectList.size() + m_connectingList.size() + m_connectedList.size();
}

void SocketService::enqueue(CommandItem *item)
{
    {
        QMutexLocker lock(&m_listLock);
        // A resent request goes ahead of the new ones, so a retry does not start again at the end
        // of the queue.
        if (item->retryCount > 0)
            m_waitingList.prepend(item);
        else
            m_waitingList.append(item);
    }
    if (item->wakeWorker)
        wake();
}

void SocketService::wake()
{
    m_waker.wake();
}

void SocketService::stop()
{
    m_running = false;
    // An idle worker waits without a time limit and would not see the flag by itself. The call
    // returns before the thread has ended; wait() is needed for that.
    wake();
}

// The visitor runs with m_listLock held. That keeps the items alive, since the worker takes an
// item off its list under this lock before deleting it, but it also holds up the worker, so a
// visit should be short and must not call methods that take the lock.
void SocketService::forEachItem(const std::function<void(CommandItem *)> &visit)
{
    QMutexLocker lock(&m_listLock);
    for (QList<CommandItem *> *list : {&m_waitingList, &m_connectList, &m_connectingList, &m_connectedList}) {
        for (CommandItem *item : qAsConst(*list))
            visit(item);
    }
}

// Queues a copy and leaves the original to the caller, who still has to unlink, close and delete
// it. Callers raise retryCount first.
void SocketService::resendItem(CommandItem *item)
{
    // A phone that refuses many requests would otherwise fill the log.
    static RepeatedLogLine resent;
    resent.log(QStringLiteral("resendItem %1 type %2").arg(item->uuid).arg(item->socketType));
    enqueue(item->resendCopy());
}

void SocketService::setItemStatus(CommandItem *item, int socketType, SOCKET_CONNECT_STATUS status)
{
    item->status = status;
    emit sig_socketStatusChanged(item->uuid, SocketType(socketType), status);
}

void SocketService::deliverResult(CommandItem *item, const QByteArray &data)
{
    CommandItem::BytesCallback bytes;
    CommandItem::VariantCallback variant;
    {
        // The pool may replace a preview callback meanwhile.
        QMutexLocker lock(&m_listLock);
        // Copied under the lock and called after it, so a callback can take its time or call back
        // into the service without a deadlock.
        bytes = item->bytesCallback;
        variant = item->variantCallback;
    }
    if (bytes)
        bytes(data);
    if (!variant)
        return;
    // A download's list is uuid, path, data and a preview's uuid, data. For other types the
    // variant callback is not used.
    if (item->socketType == DownloadFileSocket)
        variant(QVariantList { item->uuid, item->initParams.value(0), data });
    else if (item->socketType == PreviewSocket)
        variant(QVariantList { item->uuid, data });
}

bool SocketService::hasCompleteResult(const CommandItem *item)
{
    // Searches everything received so far, because the marker can be split between two reads.
    return isCommandKind(item->socketType) && item->received.contains(kResultEnd);
}

QByteArray SocketService::resultBeforeEnd(const CommandItem *item)
{
    if (!isCommandKind(item->socketType))
        return item->received;
    const int end = item->received.indexOf(kResultEnd);
    // The text "ok\n## RESULT END ##\n" gives "ok\n"; without the marker all received bytes are
    // returned.
    return end < 0 ? item->received : item->received.left(end);
}

// Values may fall below zero until the worker looks; checkCountdowns() treats zero and less alike
// as expired.
void SocketService::onTimeoutCheckConnect()
{
    QMutexLocker lock(&m_countdownLock);
    for (auto it = m_countdowns.begin(); it != m_countdowns.end(); ++it)
        --it.value();
}

void SocketService::onLogout(QVariant *)
{
    {
        QMutexLocker lock(&m_listLock);
        for (QList<CommandItem *> *list : {&m_waitingList, &m_connectList, &m_connectingList, &m_connectedList}) {
            // Items are marked here, not deleted, because the worker may be using one at this
            // moment; dropCancelled() frees them in the worker's own thread.
            for (CommandItem *item : qAsConst(*list))
                item->cancelled = true;
        }
    }
    {
        QMutexLocker lock(&m_countdownLock);
        m_countdowns.clear();
    }
    wake();
}

void SocketService::removeCountdown(const CommandItem *item)
{
    QMutexLocker lock(&m_countdownLock);
    m_countdowns.remove(item->id);
}

void SocketService::setCountdown(const CommandItem *item, qint64 ticks)
{
    QMutexLocker lock(&m_countdownLock);
    m_countdowns.insert(item->id, ticks);
}

// Both changes happen under one lock, so other threads find the item in exactly one of the two
// lists. False means it was not in the first list, and nothing was added.
bool SocketService::moveItem(QList<CommandItem *> &from, QList<CommandItem *> &to, CommandItem *item)
{
    QMutexLocker lock(&m_listLock);
    if (!from.removeOne(item))
        return false;
    to.append(item);
    return true;
}

// Ends an item for good: the pointer is invalid afterwards, so results and signals that need it
// come first. A connecting item's countdown must already be removed.
void SocketService::finish(QList<CommandItem *> &list, CommandItem *item)
{
    {
        QMutexLocker lock(&m_listLock);
        list.removeOne(item);
    }
    closeSocket(item);
    delete item;
}

void SocketService::closeSocket(CommandItem *item)
{
    // Makes a second call harmless, so that a connection is given back to the budget once for each
    // socket.
    if (item->sock == NB::Invalid)
        return;
    NB::shutdownAndClose(item->sock);
    item->sock = NB::Invalid;
    ChannelBudget::instance().giveConnection();
}

// Changes the length of a tick and with it the connect limits already running: at 50 ms, 30 ticks
// last 1.5 seconds instead of 3.
void SocketService::setCountdownInterval(int msecs)
{
    m_countdownTimer.setInterval(msecs);
    m_countdownInterval = msecs;
}

void SocketService::run()
{
    m_running = true;
    m_receiveBuffer.resize(kConnectedBufferSize);
    m_clock.start();
    m_connectAllowedAt = 0;
    while (m_running) {
        int total;
        {
            QMutexLocker lock(&m_listLock);
            total = totalLocked();
        }
        // enqueue changes the lists before it wakes, and the waker stays
        // readable until drained, so an item queued after the count still
        // ends this wait.
        if (total == 0) {
            m_waker.wait(-1);
            continue;
        }
        cycle();
    }
}

// One visit of every list. Instead of fixed pauses the worker waits in one
// poll on its sockets and its waker: readiness, new items, payload changes
// and stop() end the wait at once. The pool's pause after starting connects
// stays, as the earliest start of the next connect stage.
void SocketService::cycle()
{
    // Comes first, so that items cancelled by now get no connect and freed places are filled in
    // the same cycle.
    dropCancelled();
    if (m_clock.elapsed() >= m_connectAllowedAt)
        connectStage();

    QVector<NB::PollEntry> set;
    const QList<CommandItem *> connecting = checkCountdowns(set);
    const QList<CommandItem *> connected = connectedPollSet(set);
    // The waker must stay last: set.last() finds it, and the loops below expect connecting items
    // first and connected ones right after them.
    set << NB::PollEntry { m_waker.fd(), NB::readable(), 0 };

    // Connect countdowns tick in another thread: look at them each tick.
    int timeout = connecting.isEmpty() ? kIdleCheckMsecs : qMax(1, int(m_countdownInterval));
    bool connectsWaiting;
    {
        QMutexLocker lock(&m_listLock);
        connectsWaiting = !m_connectList.isEmpty();
    }
    if (connectsWaiting) {
        // With 30 ms of the pause left and a timeout of 100, the poll waits 30 ms. With the pause
        // over and no shortage it waits 0, and the next cycle starts the connects.
        const qint64 untilAllowed = m_connectAllowedAt - m_clock.elapsed();
        // Starved of connections with its pause over, a worker waits until
        // one is given back (its waker), not in a loop.
        if (untilAllowed > 0 || !m_starved)
            timeout = int(qBound<qint64>(0, untilAllowed, timeout));
    }

    int code = 0;
    const int rc = NB::poll(set, timeout, &code);
    if (rc < 0) {
        qDebug() << "WSAPoll init failed with error: " << code;
        return;
    }
    if (set.last().revents)
        m_waker.drain();
    // A handler may delete its item, but no other, so the remaining pointers of both snapshots
    // stay valid.
    for (int i = 0; i < connecting.size(); ++i) {
        if (set.at(i).revents)
            handleConnecting(connecting.at(i), set.at(i).revents);
    }
    for (int i = 0; i < connected.size(); ++i) {
        const short ev = set.at(connecting.size() + i).revents;
        if (ev)
            handleConnected(connected.at(i), ev);
    }
}

void SocketService::dropCancelled()
{
    QList<CommandItem *> dropped;
    {
        QMutexLocker lock(&m_listLock);
        const int total = totalLocked();
        for (QList<CommandItem *> *list : {&m_waitingList, &m_connectList, &m_connectingList, &m_connectedList}) {
            // Runs backwards, because takeAt() shifts the entries behind the one it removes.
            for (int i = list->size() - 1; i >= 0; --i) {
                if (list->at(i)->cancelled)
                    dropped << list->takeAt(i);
            }
        }
        // With 10 items, 2 of them dropped and 3 still waiting, 5 are active; a limit of 8 then
        // lets all 3 move on. A limit of zero or less means none.
        const int active = total - dropped.size() - m_waitingList.size();
        int moved = 0;
        while (!m_waitingList.isEmpty() && (m_maxActive <= 0 || m_maxActive > active + moved)) {
            m_connectList.append(m_waitingList.takeFirst());
            ++moved;
        }
    }
    // Already off the lists, so no lock is needed. Cancelled items go without a result, a status
    // or a signal.
    for (CommandItem *item : qAsConst(dropped)) {
        removeCountdown(item);
        closeSocket(item);
        delete item;
    }
}

// For items that fail before their connect is under way: no retry, and no countdown to remove. The
// caller must have closed the socket, since deleting the item does not give its connection back.
void SocketService::failConnect(CommandItem *item)
{
    deliverResult(item, failureText());
    emit sig_connectFailed(item->uuid, SocketType(item->socketType));
    {
        QMutexLocker lock(&m_listLock);
        m_connectList.removeOne(item);
    }
    setItemStatus(item, item->socketType, SocketConnectSetupFailed);
    delete item;
}

void SocketService::connectStage()
{
    QList<CommandItem *> items;
    {
        QMutexLocker lock(&m_listLock);
        // A copy, as moveItem() and failConnect() take entries out of m_connectList during the
        // loop.
        items = m_connectList;
    }
    bool started = false;
    m_starved = false;
    ChannelBudget &budget = ChannelBudget::instance();
    for (CommandItem *item : qAsConst(items)) {
        // Past the engine's share of descriptors the rest wait in the connect
        // list for connections to end; the share's return wakes the worker.
        if (!budget.takeConnection(&m_waker)) {
            m_starved = true;
            break;
        }
        int code = 0;
        item->sock = NB::openTcp(&code);
        if (item->sock == NB::Invalid) {
            // Given back directly, because closeSocket() does nothing for an item without a
            // socket.
            budget.giveConnection();
            // EMFILE is the process's limit and ENFILE the system's. Both pass when descriptors
            // are closed, so the item stays in the connect list and no retry is counted.
            if (code == EMFILE || code == ENFILE) {
                // Others in the process hold the rest: wait, never fail for it.
                static RepeatedLogLine exhausted;
                exhausted.log(QStringLiteral("no descriptor left for a channel: requests wait"));
                m_starved = true;
                break;
            }
            qDebug() << "Socket creation failed with error: " << code;
            failConnect(item);
            continue;
        }
        quint32 address = 0;
        if (!NB::lookUp(item->host.toLocal8Bit(), &address, &code)) {
            closeSocket(item);
            qDebug() << "gethostbyname failed with error: " << code;
            failConnect(item);
            continue;
        }
        if (!NB::setNonBlocking(item->sock, &code)) {
            qDebug() << "ioctlsocket failed with error:" << code;
            closeSocket(item);
            failConnect(item);
            continue;
        }
        if (!NB::setReuseAddress(item->sock, &code))
            qDebug() << "setsockopt SO_REUSEADDR failed with error: " << code;
        // Limits how long sent bytes may stay unacknowledged. Like the option above it is an aid,
        // so a failure is logged and the connect goes on.
        if (!NB::setUserTimeout(item->sock, kMaxRetrySeconds, &code))
            qDebug() << "setsockopt TCP_USER_TIMEOUT failed with error: " << code;
        NB::Error error;
        if (!NB::startConnect(item->sock, address, quint16(item->port & 0xFFFF), &error, &code)) {
            closeSocket(item);
            qDebug() << "connect failed with error: " << code << item->uuid << item->socketType;
            failConnect(item);
            continue;
        }
        setItemStatus(item, item->socketType, SocketConnectStarted);
        // Needed before the next checkCountdowns(), which takes an item without an entry as
        // expired.
        setCountdown(item, countdownTicks(item->socketType));
        moveItem(m_connectList, m_connectingList, item);
        started = true;
    }
    // A stage the budget cut short goes on as connections come back: their
    // return paces it already, and a pause on top left them unused.
    const int pause = m_baseDelay + m_extraDelay;
    // With a base delay of 50 and an extra delay of 20, the next connects start 70 ms from now at
    // the earliest; polling goes on meanwhile.
    if (started && pause > 0 && !m_starved)
        m_connectAllowedAt = m_clock.elapsed() + pause;
}

QList<CommandItem *> SocketService::checkCountdowns(QVector<NB::PollEntry> &set)
{
    QMap<qint64, qint64> countdowns;
    {
        QMutexLocker lock(&m_countdownLock);
        countdowns = m_countdowns;
    }
    QList<CommandItem *> items;
    {
        QMutexLocker lock(&m_listLock);
        items = m_connectingList;
    }
    QList<CommandItem *> polled;
    for (CommandItem *item : qAsConst(items)) {
        if (countdowns.value(item->id, 0) > 0) {
            // Once the init packet is out only the reply is awaited: a socket
            // that is merely writable must not end the wait.
            const short events = item->initState == -2 ? short(NB::readable() | NB::writable()) : NB::readable();
            // State -2 means that the init packet has not gone out; there, room to write is the
            // sign that the connect has ended.
            item->pollFd = NB::PollEntry { item->sock, events, 0 };
            set << item->pollFd;
            polled << item;
            continue;
        }
        removeCountdown(item);
        // Tested before the count is raised: an item at 9 is sent once more, one at 10 fails with
        // the failure text.
        const bool givenUp = item->retryCount > 9;
        ++item->retryCount;
        {
            QMutexLocker lock(&m_listLock);
            m_connectingList.removeOne(item);
        }
        closeSocket(item);
        if (givenUp) {
            setItemStatus(item, item->socketType, SocketConnectSetupFailed);
            deliverResult(item, failureText());
        } else {
            resendItem(item);
        }
        delete item;
    }
    // Holds the items in the order of their poll entries, which cycle() relies on to match events
    // to items.
    return polled;
}

void SocketService::handleConnecting(CommandItem *item, short ev)
{
    item->pollFd.revents = ev;
    const bool canWrite = ev & NB::writable();
    if (item->initState == -2 && canWrite) {
        int code = 0;
        // A writable socket says that the connect has ended, not that it succeeded; the pending
        // error tells which.
        const NB::Error error = NB::pendingError(item->sock, &code);
        if (error == NB::Error::None) {
            // May delete the item, so nothing may use it after this call.
            sendInit(item);
        } else if (error == NB::Error::TimedOut || error == NB::Error::Refused) {
            removeCountdown(item);
            const bool givenUp = item->retryCount > 9;
            ++item->retryCount;
            {
                QMutexLocker lock(&m_listLock);
                m_connectingList.removeOne(item);
            }
            closeSocket(item);
            if (givenUp) {
                // Whoever waits for the reply hears of the failure too.
                deliverResult(item, failureText());
                setItemStatus(item, item->socketType, SocketConnectingFailed);
            } else if (isStreamKind(item->socketType)) {
                // A stream is left to its listeners to start again; PrevMultiServiceManager passes
                // this signal on as sig_reconnect.
                emit sig_connectFailed(item->uuid, SocketType(item->socketType));
            } else {
                resendItem(item);
            }
            delete item;
        }
        return;
    }
    // Only the reply is polled for now, so a hang-up is read as the end of it.
    if (item->initState == -1 && (ev & (NB::readable() | NB::hangUp()))) {
        readStatusReply(item);
        return;
    }
    if (ev & NB::failed()) {
        removeCountdown(item);
        deliverResult(item, failureText());
        emit sig_connectFailed(item->uuid, SocketType(item->socketType));
        finish(m_connectingList, item);
    }
}

void SocketService::sendInit(CommandItem *item)
{
    // Bytes left from a failed send are used as they are. Encrypting the packet again would move
    // the stream cipher on and put it out of step with the phone.
    QByteArray bytes = item->pendingInit;
    if (bytes.isEmpty()) {
        SocketInitParam *param = allocInitParam(item->uuid, SocketType(item->socketType), QVariant(item->initParams));
        if (param) {
            bytes = item->encryptor->encrypt(param->bytes());
            freeInitParam(param);
        }
    }
    const int sent = bytes.isEmpty() ? -1 : NB::sendAll(item->sock, bytes.constData(), bytes.size());
    if (sent > 0) {
        item->initState = -1;
        item->pendingInit.clear();
        return;
    }
    // An empty packet fails at once, as a retry could not change it. Otherwise the item keeps
    // state -2 and tries again on the same socket when it is next writable, until the count has
    // reached 10.
    const bool givenUp = item->retryCount >= 10 || bytes.isEmpty();
    ++item->retryCount;
    if (!givenUp) {
        item->pendingInit = bytes;
        return;
    }
    removeCountdown(item);
    deliverResult(item, failureText());
    emit sig_connectFailed(item->uuid, SocketType(item->socketType));
    {
        QMutexLocker lock(&m_listLock);
        m_connectingList.removeOne(item);
    }
    closeSocket(item);
    setItemStatus(item, item->socketType, SocketConnectingFailed);
    delete item;
}

void SocketService::readStatusReply(CommandItem *item)
{
    char buffer[kHeadBufferSize];
    NB::Error error;
    int code = 0;
    const int n = NB::receive(item->sock, buffer, kHeadBufferSize, &error, &code);
    if (n > 0) {
        // The reply may come in pieces: after 12 bytes the item waits on, and 30 more make 42, of
        // which 20 are the reply and 22 the first data.
        item->replyHead.append(buffer, n);
        if (item->replyHead.size() < kStatusReplySize)
            return;
        QByteArray rest = item->replyHead.mid(kStatusReplySize);
        // Decrypted before the rest, because the decryptor runs on from one call to the next and
        // must see the bytes in the order they arrived.
        const QByteArray plain = item->decryptor->decrypt(item->replyHead.left(kStatusReplySize));
        // Plain text shorter than 4 bytes counts as 1, and so as a reply other than zero.
        const qint32 word = plain.size() >= 4 ? qFromLittleEndian<qint32>(plain.constData()) : 1;
        // Word 0 gives state 0, -1 gives 2 and anything else, such as 5, gives 1.
        item->initState = word == 0 ? 0 : (word == -1 ? 2 : 1);
        setItemStatus(item, item->socketType, SocketStatusReplyRead);
        // A picture stream the phone refused but left open would take the
        // tile's requests for good without an answer: drop it, so the tile's
        // next pass opens a new one.
        if (item->socketType == PreviewSocket && item->initState != 0) {
            endConnecting(item, false);
            return;
        }
        if (socketNeedEncryptor(SocketType(item->socketType)) && !rest.isEmpty())
            rest = item->decryptor->decrypt(rest);
        if (!rest.isEmpty()) {
            item->received = rest;
            item->receivedTotal = rest.size();
        }
        if (!item->received.isEmpty()) {
            if (!isCommandKind(item->socketType)) {
                deliverResult(item, item->received);
                item->received.clear();
            } else if (hasCompleteResult(item)) {
                // A short command can send its whole output along with the status reply; it then
                // ends without entering the connected list.
                endConnecting(item, false);
                return;
            }
        }
        // The countdown covers the time up to the status reply; a connected item has no such
        // limit.
        removeCountdown(item);
        moveItem(m_connectingList, m_connectedList, item);
        return;
    }
    if (n == 0) {
        // The phone hung up before its status reply: for a command that is a
        // failure, not an empty result.
        endConnecting(item, isCommandKind(item->socketType));
        return;
    }
    // Nothing to read yet: the item stays, and its countdown keeps running.
    if (error == NB::Error::Interrupted || error == NB::Error::WouldBlock)
        return;
    const bool givenUp = item->retryCount > 9;
    ++item->retryCount;
    if (givenUp) {
        endConnecting(item, true);
        return;
    }
    qDebug() << "Error: socket recv failed when read from" << item->uuid << "len:" << n << ", WSAGetLastError:" << code
             << ", socket type:" << item->socketType << ", retry count:" << item->retryCount
             << ", revents:" << item->pollFd.revents;
    removeCountdown(item);
    {
        QMutexLocker lock(&m_listLock);
        m_connectingList.removeOne(item);
    }
    closeSocket(item);
    resendItem(item);
    delete item;
}

void SocketService::endConnecting(CommandItem *item, bool failure)
{
    removeCountdown(item);
    // Still -1 here means that no complete status reply was read; only then does a failure set the
    // failed status.
    const bool beforeReply = item->initState == -1;
    if (item->socketType == DownloadFileSocket) {
        // Sent whether or not the download failed, so its receiver is not left waiting.
        deliverResult(item, kFinish);
    } else if (failure) {
        deliverResult(item, failureText());
        emit sig_connectFailed(item->uuid, SocketType(item->socketType));
    } else if (isCommandKind(item->socketType)) {
        deliverResult(item, resultBeforeEnd(item));
    }
    if (failure && beforeReply)
        setItemStatus(item, item->socketType, SocketConnectingFailed);
    finish(m_connectingList, item);
}

// Takes the payload lock, since other threads may hand in bytes while the worker builds its poll
// set.
bool SocketService::hasSomethingToSend(CommandItem *item)
{
    QMutexLocker lock(&m_payloadLock);
    return !item->payload.isEmpty() || !item->syncEntries.isEmpty();
}

QList<CommandItem *> SocketService::connectedPollSet(QVector<NB::PollEntry> &set)
{
    QList<CommandItem *> items;
    {
        QMutexLocker lock(&m_listLock);
        items = m_connectedList;
    }
    for (CommandItem *item : qAsConst(items)) {
        // Asked for room only with bytes to send; new bytes wake the worker.
        const short events = hasSomethingToSend(item) ? short(NB::readable() | NB::writable()) : NB::readable();
        set << NB::PollEntry { item->sock, events, 0 };
    }
    return items;
}

void SocketService::handleConnected(CommandItem *item, short ev)
{
    item->pollFd.revents = ev;
    // Writing comes before reading, because a read can end and delete the item.
    if (ev & NB::writable()) {
        sendPayload(item);
        sendSyncEntries(item);
    }
    // A hang-up is handled by reading too, so bytes that arrived before the close are still
    // delivered.
    if (ev & (NB::readable() | NB::hangUp())) {
        readConnected(item);
        return;
    }
    if (ev & NB::failed()) {
        if (item->socketType == DownloadFileSocket) {
            deliverResult(item, kFinish);
        } else {
            deliverResult(item, failureText());
            emit sig_connectFailed(item->uuid, SocketType(item->socketType));
        }
        finish(m_connectedList, item);
    }
}

void SocketService::sendPayload(CommandItem *item)
{
    // Held across sending and clearing: a payload set in between would otherwise be cleared
    // without being sent.
    QMutexLocker lock(&m_payloadLock);
    if (item->payload.isEmpty())
        return;
    const bool encipher = socketNeedEncryptor(SocketType(item->socketType));
    // Split as bytes: a payload may hold zero bytes (a preview request is a
    // 32-bit number), which a round trip through text would cut off.
    const QList<QByteArray> pieces = CommandItem::splitPayload(item->payload);
    for (QByteArray bytes : pieces) {
        if (encipher && !bytes.isEmpty())
            bytes = item->encryptor->encrypt(bytes);
        if (!bytes.isEmpty())
            NB::sendAll(item->sock, bytes.constData(), bytes.size());
    }
    item->payload.clear();
}

void SocketService::sendSyncEntries(CommandItem *item)
{
    QList<QByteArray> entries;
    {
        QMutexLocker lock(&m_payloadLock);
        // Taken out in one step, so the lock is free during the sends; entries added meanwhile go
        // out in a later cycle.
        entries.swap(item->syncEntries);
    }
    // One stream cipher runs over all entries, in order, with nothing between them.
    for (const QByteArray &entry : qAsConst(entries)) {
        const QByteArray bytes = item->encryptor->encrypt(entry);
        NB::sendAll(item->sock, bytes.constData(), bytes.size());
    }
}

void SocketService::readConnected(CommandItem *item)
{
    NB::Error error;
    int code = 0;
    const int n = NB::receive(item->sock, m_receiveBuffer.data(), m_receiveBuffer.size(), &error, &code);
    if (n > 0) {
        QByteArray chunk(m_receiveBuffer.constData(), n);
        // Each chunk goes through the decryptor once and in order, which keeps its running state
        // in step with the phone's.
        if (socketNeedEncryptor(SocketType(item->socketType)))
            chunk = item->decryptor->decrypt(chunk);
        item->received += chunk;
        item->receivedTotal += chunk.size();
        if (!isCommandKind(item->socketType)) {
            deliverResult(item, item->received);
            item->received.clear();
        } else if (hasCompleteResult(item)) {
            // Whatever follows the marker in the buffer is dropped, and the connection is closed
            // from this side.
            deliverResult(item, resultBeforeEnd(item));
            finish(m_connectedList, item);
        }
        return;
    }
    if (n < 0 && (error == NB::Error::Interrupted || error == NB::Error::WouldBlock))
        return;
    if (item->socketType == DownloadFileSocket) {
        // A download that brought bytes ends normally with the close. One that brought none is
        // queued again, until its count is used up and it ends with "finish" as well.
        if (item->receivedTotal != 0) {
            deliverResult(item, kFinish);
        } else {
            const bool givenUp = item->retryCount > 9;
            ++item->retryCount;
            if (givenUp)
                deliverResult(item, kFinish);
            else
                resendItem(item);
        }
    } else {
        // A command that closes before its marker reports failure, and the output collected so far
        // is not delivered.
        deliverResult(item, failureText());
        emit sig_connectFailed(item->uuid, SocketType(item->socketType));
    }
    finish(m_connectedList, item);
}

// Takes the place of a result in the callbacks, so receivers have to tell it from real data. The
// reference stays valid for the whole run.
const QByteArray &SocketService::failureText()
{
    static const QByteArray text("Not receive complete result or not init success");
    return text;
}
