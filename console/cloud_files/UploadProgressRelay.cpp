#include "cloud_files/UploadProgressRelay.h"

#include <QMutex>
#include <QPointer>

#include <chrono>

namespace {
// A progress bar needs no more: posting for every 4 KiB block keeps the
// GUI thread waking the sender's lock and halves the sending rate.
constexpr auto kPostSpacing = std::chrono::milliseconds(20);
} // namespace

struct UploadProgressRelay::Shared
{
    QMutex mutex;
    UploadProgressRelay *relay = nullptr; // null once the relay is gone
    bool pending = false; // a report not delivered yet
    bool posted = false;  // a delivery is queued
    bool hashing = false;
    QString path;
    qint64 current = 0;
    qint64 total = 0;
    std::chrono::steady_clock::time_point lastPost {};
};

UploadProgressRelay::UploadProgressRelay(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->relay = this;
}

UploadProgressRelay::~UploadProgressRelay()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->relay = nullptr;
}

void UploadProgressRelay::deliverLatest()
{
    bool hashingStage;
    QString path;
    qint64 current;
    qint64 total;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->posted = false;
        if (!m_shared->pending)
            return;
        m_shared->pending = false;
        hashingStage = m_shared->hashing;
        path = m_shared->path;
        current = m_shared->current;
        total = m_shared->total;
    }
    if (hashingStage)
        emit hashing(path, current, total);
    else
        emit progress(path, current, total);
}

UploadCallback UploadProgressRelay::callback() const
{
    const std::shared_ptr<Shared> shared = m_shared;
    return [shared](QString path, QByteArray stage, qint64 current, qint64 total) {
        QMutexLocker lock(&shared->mutex);
        UploadProgressRelay *relay = shared->relay;
        if (!relay)
            return;
        const bool isHashing = stage == "hashing";
        if (isHashing || (stage.isEmpty() && current >= 0 && total > 0)) {
            shared->hashing = isHashing;
            shared->path = path;
            shared->current = current;
            shared->total = total;
            shared->pending = true;
            const auto now = std::chrono::steady_clock::now();
            // A report not posted now waits for the next one or the closing report.
            if (!shared->posted && now - shared->lastPost >= kPostSpacing) {
                shared->posted = true;
                shared->lastPost = now;
                QMetaObject::invokeMethod(relay, [relay] { relay->deliverLatest(); }, Qt::QueuedConnection);
            }
            return;
        }
        // A closing report: any progress still waiting goes first, being queued earlier.
        const QByteArray result = current < 0 || total < 0 ? QByteArray() : stage;
        const bool isBreak = stage == "break";
        QMetaObject::invokeMethod(
            relay,
            [relay, path, result, isBreak] {
                relay->deliverLatest();
                if (isBreak)
                    emit relay->broken();
                emit relay->finished(path, result);
            },
            Qt::QueuedConnection);
    };
}
