/*
 * Runs one upload in sequence on the caller's thread while a shared State collects what the
 * channel's handlers and the time-outs bring in. run() hashes the file, openChannel() connects,
 * exchange() polls for the init status and the reply, and sendFile() writes the blocks. News
 * reaches the runner through the reply under the mutex, the atomic flags and the event loop in
 * waitForEnd(). Whichever side first flips the ended flag makes the closing report, and later
 * attempts have no effect.
 */
#include "phone_channels/UploadExchange.h"

#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"
#include "channels/UploadReply.h"
#include "phone_channels/ChannelRequestRunnable.h"
#include "windowlink/SynchronizerManager.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <cstring>

namespace {
constexpr char kUploadService[] = "UploadFileService";
constexpr int kMaxPolls = 3000;
constexpr int kSendWaitSeconds = 15;
constexpr int kReplyWaitSeconds = 3;
std::atomic<int> g_uploadPollInterval { 100 };

void pause()
{
    QThread::msleep(ulong(g_uploadPollInterval.load()));
}
} // namespace

// Shared with the channel's handlers, which may still run on the receiving
// thread after the run is over.
struct UploadExchange::State : ChannelRequestState
{
    QString path;
    UploadCallback callback;
    std::function<void(const std::function<void()> &)> markBroken;
    qint64 fileSize = 0;
    std::atomic<int> mode { 0 };
    // A position in the file, not a count of this run's bytes: a resume at 4096 plus one full
    // block gives 8192.
    std::atomic<qint64> sent { 0 };
    // One closing report per run, whoever makes it.
    std::atomic<bool> ended { false };
    std::atomic<bool> brokeHere { false };
    std::atomic<bool> aborted { false };
    // The connect wait ends on this: a stop, or the driver's countdown.
    std::atomic<bool> connecting { false };
    std::atomic<bool> stopConnect { false };
    UploadReply reply { false }; // under mutex

    void report(const QByteArray &text, qint64 done, qint64 total) const
    {
        if (callback)
            callback(path, text, done, total);
    }
    // A final report carries 0 and 0, which tells it from progress with the same empty text. The
    // atomic exchange lets only the first caller through.
    void reportEnd(const QByteArray &text)
    {
        if (!ended.exchange(true))
            report(text, 0, 0);
    }
    void reportFailure(qint64 code)
    {
        if (!ended.exchange(true))
            report(QByteArray(), code, code);
    }
    QByteArray replyText()
    {
        QMutexLocker lock(&mutex);
        return reply.text();
    }
    bool hasStatus()
    {
        QMutexLocker lock(&mutex);
        return reply.hasStatus();
    }
    bool replyComplete()
    {
        QMutexLocker lock(&mutex);
        return reply.isComplete();
    }
    void resetReply(bool withOffset)
    {
        QMutexLocker lock(&mutex);
        reply = UploadReply(withOffset);
    }
    void reportBreak()
    {
        brokeHere = true;
        markBroken([this] { reportEnd("break"); });
    }
    // Keeps the agent's offset inside the file: with 10000 bytes, -5 becomes 0 and 12000 becomes
    // 10000.
    qint64 boundedOffset(qint64 offset) const { return qBound<qint64>(0, offset, fileSize); }

    void onData(const QByteArray &bytes)
    {
        QMutexLocker lock(&mutex);
        // Only the feed that completes the reply may set the count; later bytes must not throw
        // sent back to the offset while blocks are going out.
        const bool complete = reply.isComplete();
        reply.feed(bytes);
        // Counted from the offset at once, so a close right behind the
        // reply already compares the right count with the size.
        if (!complete && reply.isComplete() && reply.status() == UploadReply::Send)
            sent = boundedOffset(reply.offset());
    }
    // Judges a close by the status and the count. With 10000 bytes and a Send status, a close at
    // 8192 is a break, while one at 10000 ends with the reply text. A resume attempt closed
    // without a status reports nothing, because exchange() may still try a fresh upload.
    void onClose(bool fallback)
    {
        const bool whole = sent.load() == fileSize;
        int status = -1;
        {
            QMutexLocker lock(&mutex);
            status = reply.status();
        }
        if (status == UploadReply::TooLarge) {
            // The phone refuses and hangs up at once: the refusal is the news.
            reportEnd("large");
        } else if (fallback || status >= 0) {
            if (whole || (!fallback && status == UploadReply::NothingToSend))
                reportEnd(replyText());
            else
                reportBreak();
        } else if (mode.load() != 3) {
            if (whole)
                reportEnd(replyText());
            else
                reportBreak();
        }
        // Raised after the report: a polling loop that ends on this flag goes on to report -2,
        // which must come second.
        finished = true;
        quit();
    }
    void onTimeout()
    {
        reportEnd(replyText());
        quit();
    }
};

void UploadExchange::setPollInterval(int msecs)
{
    g_uploadPollInterval = msecs;
}

// value() yields an empty array for a missing parameter, so a short list gives an empty text or a
// zero instead of an assertion. Apart from clearBroken, the driver's functions are called without
// a check and must be set.
UploadExchange::UploadExchange(QList<QByteArray> params, UploadCallback callback, int connectSeconds,
                               Driver driver)
    : m_params(std::move(params))
    , m_connectSeconds(connectSeconds)
    , m_driver(std::move(driver))
    , m_state(std::make_shared<State>())
{
    m_state->path = QString::fromUtf8(m_params.value(4));
    m_state->callback = std::move(callback);
    m_state->markBroken = m_driver.markBroken;
}

UploadExchange::~UploadExchange() = default;

QString UploadExchange::path() const
{
    return m_state->path;
}

int UploadExchange::connectSeconds()
{
    return SynchronizerManager::getInstance()->leaderUuids().isEmpty() ? 50 : 10;
}

// During a connect the expiry only stops the connect, and openChannel() reports -1. At any other
// time it closes the run with the reply text so far.
void UploadExchange::timeout()
{
    if (m_state->connecting) {
        m_state->stopConnect = true;
        return;
    }
    m_state->onTimeout();
}

// Makes no report itself: the flags release the wait in progress and the run's own thread closes
// the report, for example with -1 during a connect.
void UploadExchange::abort()
{
    m_state->aborted = true;
    m_state->stopConnect = true;
    m_state->finished = true;
    m_state->quit();
}

AbstractSocketItem *UploadExchange::openChannel(int mode, const QString &digest)
{
    const QVariantList extra { m_state->path, m_params.value(6).toInt(), digest, mode };
    AbstractSocketItem *item =
        createSocket(UploadFileSocket, QString::fromUtf8(m_params.value(1)), QString::fromUtf8(m_params.value(0)),
                     QString::fromUtf8(m_params.value(2)), m_params.value(3).toInt(), nullptr, extra);
    // The channel deletes itself later, possibly after this thread went idle
    // for good: let a thread with a running event loop own it.
    if (item && QCoreApplication::instance())
        item->moveToThread(QCoreApplication::instance()->thread());
    // Counted by the driver like the other waits; the socket's own wait of the
    // same length is only the backstop.
    m_state->stopConnect = m_state->aborted.load();
    // Raised before the countdown starts and lowered after it is disarmed, so an expiry in between
    // counts as a connect time-out and not as the end of the run.
    m_state->connecting = true;
    m_driver.armTimeout(m_connectSeconds);
    const bool connected = item && item->isSocketConnected(m_connectSeconds, m_state->stopConnect);
    m_driver.disarmTimeout();
    m_state->connecting = false;
    if (connected)
        return item;
    if (item)
        item->exitSocket();
    m_state->reportFailure(-1);
    return nullptr;
}

// Each handler holds its own reference to State and nothing of the exchange. The direct connection
// runs it on the emitting thread, so it works while the runner sleeps between polls without an
// event loop.
void UploadExchange::attach(AbstractSocketItem *item, bool fallback)
{
    const std::shared_ptr<State> state = m_state;
    m_channelHandlers << QObject::connect(
        item, &AbstractSocketItem::onDataReceived, item, [state](QByteArray bytes) { state->onData(bytes); },
        Qt::DirectConnection);
    m_channelHandlers << QObject::connect(
        item, &AbstractSocketItem::onDisconnectFromServer, item, [state, fallback](int) { state->onClose(fallback); },
        Qt::DirectConnection);
}

// The handlers go first: a close signal caused by exitSocket() would otherwise reach onClose(),
// which could report a break or mark the next attempt as finished.
void UploadExchange::closeChannel(AbstractSocketItem *item)
{
    for (const QMetaObject::Connection &c : qAsConst(m_channelHandlers))
        QObject::disconnect(c);
    m_channelHandlers.clear();
    item->exitSocket();
}

// A close or an abort counts as failure even when an init status has come in, so exchange() reads
// the status again itself.
bool UploadExchange::waitForInit(AbstractSocketItem *item)
{
    for (int polls = 0; item->initStatus() < 0 && polls < kMaxPolls && !m_state->finished; ++polls)
        pause();
    return item->initStatus() >= 0 && !m_state->finished;
}

void UploadExchange::waitForEnd(int seconds)
{
    // A loop of its own per wait: a quit meant for an earlier channel must
    // not end this one.
    QEventLoop loop;
    {
        // The check and the publishing of the loop share one lock; a run that is already finished
        // skips the wait and arms no countdown.
        QMutexLocker lock(&m_state->mutex);
        if (m_state->finished)
            return;
        m_state->loop = &loop;
    }
    m_driver.armTimeout(seconds);
    loop.exec();
    m_driver.disarmTimeout();
    QMutexLocker lock(&m_state->mutex);
    m_state->loop = nullptr;
}

void UploadExchange::run()
{
    const std::shared_ptr<State> state = m_state;
    const QString &path = state->path;
    const int mode = m_params.value(5).toInt();
    state->mode = mode;

    QCryptographicHash md5(QCryptographicHash::Md5);
    {
        // The digest is needed to create the channel, so the whole file is read first. A file of
        // 600000 bytes takes three blocks, reported as 262144, 524288 and 600000.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << QStringLiteral("%1: open file %2 failed").arg(QLatin1String(kUploadService), path);
            state->reportFailure(Unreadable);
            return;
        }
        state->fileSize = file.size();
        QByteArray block(HashBlockSize, Qt::Uninitialized);
        qint64 hashed = 0;
        for (;;) {
            const qint64 n = file.read(block.data(), block.size());
            if (n < 0) {
                state->reportFailure(Unreadable);
                return;
            }
            if (n == 0)
                break;
            if (m_driver.takeCancelled() || state->aborted) {
                state->reportEnd(QByteArray());
                return;
            }
            md5.addData(block.constData(), int(n));
            hashed += n;
            state->report("hashing", hashed, state->fileSize);
        }
    }
    const QString digest = QString::fromLatin1(md5.result().toHex());

    AbstractSocketItem *item = openChannel(mode, digest);
    if (!item)
        return;
    state->resetReply(mode == 3);
    exchange(item, mode, digest);
    // A closed channel or a silent phone that nobody reported yet.
    state->reportFailure(-2);
    // A break before the sending starts leaves its mark unconsumed, as only the two block loops
    // call takeCancelled().
    if (state->brokeHere && m_driver.clearBroken)
        m_driver.clearBroken();
}

void UploadExchange::exchange(AbstractSocketItem *item, int mode, const QString &digest)
{
    const std::shared_ptr<State> state = m_state;
    attach(item, false);
    item->sendInitParam();
    if (!waitForInit(item)) {
        const int init = item->initStatus();
        const bool hasStatus = state->hasStatus();
        closeChannel(item);
        // Only a resume that got no status earns a second try; any other mode, a reply with a
        // status or an abort ends here.
        if (mode != 3 || hasStatus || state->aborted) {
            state->reportFailure(-2);
            return;
        }
        if (init == 2) {
            state->reportEnd("query");
            return;
        }
        // The first channel's close may have left finished set, and waitForInit() would then give
        // up on the new channel at once.
        state->finished = false;
        state->mode = 0;
        state->resetReply(false);
        item = openChannel(0, digest);
        if (!item)
            return;
        attach(item, true);
        item->sendInitParam();
        if (!waitForInit(item)) {
            closeChannel(item);
            state->reportFailure(-2);
            return;
        }
    }

    const int init = item->initStatus();
    if (init == 2) {
        state->reportEnd("query");
        closeChannel(item);
        return;
    }
    if (init != 0) {
        qDebug() << QStringLiteral("%1: init socket failed").arg(QLatin1String(kUploadService));
        closeChannel(item);
        state->reportFailure(-2);
        return;
    }

    item->beginToRead();
    for (int polls = 0; !state->replyComplete() && !state->finished && polls < kMaxPolls; ++polls)
        pause();
    // Tests the reply and not finished: an answer followed at once by a close is still complete
    // and usable.
    if (!state->replyComplete()) {
        closeChannel(item);
        state->reportFailure(-2);
        return;
    }

    int status;
    qint64 offset;
    {
        QMutexLocker lock(&state->mutex);
        status = state->reply.status();
        offset = state->reply.offset();
    }
    if (status == UploadReply::Send) {
        sendFile(item, state->boundedOffset(offset));
    } else if (status == UploadReply::TooLarge) {
        state->reportEnd("large");
        closeChannel(item);
    } else {
        // With no blocks to send, a close or 3 s of silence ends the wait. Either may already have
        // reported, and then the report below has no effect.
        waitForEnd(kReplyWaitSeconds);
        closeChannel(item);
        state->reportEnd(state->replyText());
    }
}

void UploadExchange::sendFile(AbstractSocketItem *item, qint64 offset)
{
    const std::shared_ptr<State> state = m_state;
    const QString &path = state->path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !file.seek(offset)) {
        qDebug() << QStringLiteral("%1: open file %2 failed").arg(QLatin1String(kUploadService), path);
        closeChannel(item);
        state->reportFailure(Unreadable);
        return;
    }
    qDebug() << "Move to" << offset;
    state->sent = offset;
    bool stopped = false;
    char block[SendBlockSize];
    for (;;) {
        if (m_driver.takeCancelled() || state->aborted) {
            stopped = true;
            // A stop after a break was reported by the break; a user's
            // cancel is reported as such, never as a finished upload.
            state->reportEnd(QByteArray());
            break;
        }
        const qint64 n = file.read(block, sizeof block);
        if (n < 0) {
            stopped = true;
            state->reportFailure(Unreadable);
            break;
        }
        if (n == 0)
            break;
        // Counted before the write, so a close set off by the last block already finds sent equal
        // to the size. From offset 4096 of 10000 bytes the count goes to 8192, then 10000.
        const qint64 sent = state->sent += n;
        item->writeData(block, unsigned(n), false);
        state->report(QByteArray(), sent, state->fileSize);
    }
    file.close();
    qDebug() << QStringLiteral("%1: finish upload file %2").arg(QLatin1String(kUploadService), path);
    if (!stopped)
        waitForEnd(kSendWaitSeconds);
    closeChannel(item);
    // Sent whole and no answer within the wait: the reply text so far.
    if (!stopped)
        state->reportEnd(state->replyText());
}
