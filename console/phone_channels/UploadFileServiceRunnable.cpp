#include "phone_channels/UploadFileServiceRunnable.h"

#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"
#include "phone_channels/ChannelRequestRunnable.h"
#include "channels/UploadReply.h"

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
constexpr char kService[] = "UploadFileService";
constexpr int kMaxPolls = 3000;
constexpr int kSendWaitSeconds = 15;
constexpr int kReplyWaitSeconds = 3;
std::atomic<int> g_pollInterval { 100 };

void pause()
{
    QThread::msleep(ulong(g_pollInterval.load()));
}
} // namespace

// Shared with the channel's handlers, which may still run on the receiving
// thread while the pool deletes the runnable.
struct UploadFileServiceRunnable::State : ChannelRequestState
{
    QString path;
    UploadCallback callback;
    qint64 fileSize = 0;
    std::atomic<int> mode { 0 };
    std::atomic<qint64> sent { 0 };
    // The outcome is reported once: a break, the reply text, a cancel.
    std::atomic<bool> ended { false };
    std::atomic<bool> brokeHere { false };
    UploadReply reply { false }; // under mutex

    void report(const QByteArray &text, qint64 done, qint64 total) const
    {
        if (callback)
            callback(path, text, done, total);
    }
    void reportEnd(const QByteArray &text)
    {
        if (!ended.exchange(true))
            report(text, 0, 0);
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
        // On the list before the report: the sending loop stops at its next
        // block without reporting again.
        UploadFileService::getInstance()->markBroken(path, [this] { reportEnd("break"); });
    }

    void onData(const QByteArray &bytes)
    {
        QMutexLocker lock(&mutex);
        const bool complete = reply.isComplete();
        reply.feed(bytes);
        // Counted from the offset at once, so a close right behind the
        // reply already compares the right count with the size.
        if (!complete && reply.isComplete() && reply.status() == UploadReply::Send)
            sent = qMax<qint64>(0, reply.offset());
    }
    void onClose(bool fallback)
    {
        if (callback) {
            const bool whole = sent.load() == fileSize;
            int status = -1;
            {
                QMutexLocker lock(&mutex);
                status = reply.status();
            }
            if (fallback || status >= 0) {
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
        }
        finished = true;
        quit();
    }
    void onTimeout()
    {
        reportEnd(replyText());
        quit();
    }
};

void UploadFileServiceRunnable::setPollInterval(int msecs)
{
    g_pollInterval = msecs;
}

UploadFileServiceRunnable::UploadFileServiceRunnable(QList<QByteArray> params, UploadCallback callback,
                                                     int connectSeconds)
    : m_params(std::move(params))
    , m_connectSeconds(connectSeconds)
    , m_state(std::make_shared<State>())
{
    setPoolIndex(UploadFileSocket);
    m_state->path = QString::fromUtf8(m_params.value(4));
    m_state->callback = std::move(callback);
}

UploadFileServiceRunnable::~UploadFileServiceRunnable() = default;

AbstractSocketItem *UploadFileServiceRunnable::openChannel(int mode, const QString &digest)
{
    const QVariantList extra { m_state->path, m_params.value(6).toInt(), digest, mode };
    AbstractSocketItem *item =
        createSocket(UploadFileSocket, QString::fromUtf8(m_params.value(1)), QString::fromUtf8(m_params.value(0)),
                     QString::fromUtf8(m_params.value(2)), m_params.value(3).toInt(), nullptr, extra);
    // The channel deletes itself later, possibly after this pool thread went idle
    // for good: let a thread with a running event loop own it.
    if (item && QCoreApplication::instance())
        item->moveToThread(QCoreApplication::instance()->thread());
    if (item && item->isSocketConnected(m_connectSeconds))
        return item;
    if (item)
        item->exitSocket();
    m_state->report(QByteArray(), -1, -1);
    return nullptr;
}

void UploadFileServiceRunnable::attach(AbstractSocketItem *item, bool fallback)
{
    const std::shared_ptr<State> state = m_state;
    m_channelHandlers << connect(
        item, &AbstractSocketItem::onDataReceived, item, [state](QByteArray bytes) { state->onData(bytes); },
        Qt::DirectConnection);
    m_channelHandlers << connect(
        item, &AbstractSocketItem::onDisconnectFromServer, item, [state, fallback](int) { state->onClose(fallback); },
        Qt::DirectConnection);
}

void UploadFileServiceRunnable::closeChannel(AbstractSocketItem *item)
{
    for (const QMetaObject::Connection &c : qAsConst(m_channelHandlers))
        disconnect(c);
    m_channelHandlers.clear();
    item->exitSocket();
}

bool UploadFileServiceRunnable::waitForInit(AbstractSocketItem *item)
{
    for (int polls = 0; item->initStatus() < 0 && polls < kMaxPolls && !m_state->finished; ++polls)
        pause();
    return item->initStatus() >= 0 && !m_state->finished;
}

void UploadFileServiceRunnable::waitForEnd(int seconds)
{
    // A loop of its own per wait: a quit meant for an earlier channel must
    // not end this one.
    QEventLoop loop;
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->finished)
            return;
        m_state->loop = &loop;
    }
    setTimeout(seconds);
    loop.exec();
    cancelTimeout();
    QMutexLocker lock(&m_state->mutex);
    m_state->loop = nullptr;
}

void UploadFileServiceRunnable::run()
{
    const std::shared_ptr<State> state = m_state;
    UploadFileService *service = UploadFileService::getInstance();
    const QString &path = state->path;
    int mode = m_params.value(5).toInt();
    state->mode = mode;
    state->fileSize = QFileInfo(path).size();

    QCryptographicHash md5(QCryptographicHash::Md5);
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << QStringLiteral("%1: open file %2 failed").arg(QLatin1String(kService), path);
            return;
        }
        const qint64 length = file.size();
        QByteArray block(HashBlockSize, Qt::Uninitialized);
        qint64 hashed = 0;
        for (;;) {
            const qint64 n = file.read(block.data(), block.size());
            if (n <= 0)
                break;
            if (service->takeCancelled(path)) {
                state->report(QByteArray(), 0, 0);
                return;
            }
            md5.addData(block.constData(), int(n));
            hashed += n;
            state->report("hashing", hashed, length);
        }
    }
    const QString digest = QString::fromLatin1(md5.result().toHex());

    AbstractSocketItem *item = openChannel(mode, digest);
    if (!item)
        return;
    state->resetReply(mode == 3);
    const QMetaObject::Connection timeoutHandler = connect(
        this, &BaseRunnable::onTimeout, this,
        [this, state](qint64 id) {
            if (id == timeoutId())
                state->onTimeout();
        },
        Qt::DirectConnection);

    exchange(item, mode, digest);

    disconnect(timeoutHandler);
    // A break leaves the path on the cancelled list to stop this run's
    // sending; left there it would cancel the next upload of the same file.
    if (state->brokeHere)
        service->takeCancelled(path);
}

void UploadFileServiceRunnable::exchange(AbstractSocketItem *item, int mode, const QString &digest)
{
    const std::shared_ptr<State> state = m_state;
    attach(item, false);
    item->sendInitParam();
    if (!waitForInit(item)) {
        const int init = item->initStatus();
        const bool hasStatus = state->hasStatus();
        closeChannel(item);
        if (mode != 3 || hasStatus) {
            state->report(QByteArray(), -2, -2);
            return;
        }
        if (init == 2) {
            state->report("query", 0, 0);
            return;
        }
        state->finished = false;
        state->mode = 0;
        state->resetReply(false);
        qDebug() << QVariantList { state->path, m_params.value(6).toInt(), digest, 0 };
        item = openChannel(0, digest);
        if (!item)
            return;
        attach(item, true);
        item->sendInitParam();
        if (!waitForInit(item)) {
            closeChannel(item);
            state->report(QByteArray(), -2, -2);
            return;
        }
    }

    const int init = item->initStatus();
    if (init == 2) {
        state->report("query", 0, 0);
        closeChannel(item);
        return;
    }
    if (init != 0) {
        qDebug() << QStringLiteral("%1: init socket failed").arg(QLatin1String(kService));
        closeChannel(item);
        return;
    }

    item->beginToRead();
    for (int polls = 0; !state->replyComplete() && !state->finished && polls < kMaxPolls; ++polls)
        pause();
    if (!state->replyComplete()) {
        const bool closed = state->finished;
        closeChannel(item);
        // After a close the close handler has reported; a phone that stays
        // silent with the channel open has not.
        if (!closed)
            state->report(QByteArray(), -2, -2);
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
        sendFile(item, offset);
    } else if (status == UploadReply::TooLarge) {
        state->report("large", 0, 0);
        closeChannel(item);
    } else {
        waitForEnd(kReplyWaitSeconds);
        closeChannel(item);
    }
}

void UploadFileServiceRunnable::sendFile(AbstractSocketItem *item, qint64 offset)
{
    const std::shared_ptr<State> state = m_state;
    const QString &path = state->path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        qDebug() << QStringLiteral("%1: open file %2 failed").arg(QLatin1String(kService), path);
        closeChannel(item);
        return;
    }
    // A negative offset would put the file's bytes at the wrong places.
    offset = qMax<qint64>(0, offset);
    qDebug() << "Move to" << offset;
    file.seek(offset);
    state->sent = offset;
    UploadFileService *service = UploadFileService::getInstance();
    bool cancelled = false;
    char block[SendBlockSize];
    for (;;) {
        if (service->takeCancelled(path)) {
            cancelled = true;
            // A stop after a break was reported by the break; a user's
            // cancel is reported as such, never as a finished upload.
            state->reportEnd(QByteArray());
            break;
        }
        std::memset(block, 0, sizeof block);
        const qint64 n = file.read(block, sizeof block);
        if (n <= 0)
            break;
        const qint64 sent = state->sent += n;
        item->writeData(block, unsigned(n), false);
        state->report(QByteArray(), sent, state->fileSize);
    }
    file.close();
    qDebug() << QStringLiteral("%1: finish upload file %2").arg(QLatin1String(kService), path);
    if (!cancelled)
        waitForEnd(kSendWaitSeconds);
    closeChannel(item);
}
