/*
 * Downloads a set of scripts and follows each until it has ended. start() enters the names as open
 * and queues the transfers; pieces are appended to part files on the thread that delivers them,
 * while the end of a transfer is handed to the GUI thread, where onEnded() moves the file into
 * place and counts the result. The open table under the mutex decides what still counts: once a
 * name has left it, later pieces and ends are dropped. The idle timer fails what is left when the
 * transfers fall silent.
 */
#include "scripts/ScriptDownloadBatch.h"

#include "scripts/ScriptNames.h"
#include "scripts/ScriptStorage.h"
#include "util/OwnerThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPointer>

#include <atomic>

// Shared with the transfer callbacks, which may outlive the batch and run on
// any thread.
struct ScriptDownloadBatch::State
{
    QMutex mutex;
    QString folder;
    QHash<QString, bool> open; // name -> whether a write failed
    QElapsedTimer clock;
    // Milliseconds on clock; atomic because transfer threads write it while onIdleCheck() reads it
    // without the mutex.
    std::atomic<qint64> lastActivityMs{0};
    // Read on the GUI thread only.
    QPointer<ScriptDownloadBatch> owner;

    QString partPath(const QString &name) const { return QDir(folder).filePath(name + QStringLiteral(".part")); }
    void touch() { lastActivityMs = clock.elapsed(); }
};

ScriptDownloadBatch::ScriptDownloadBatch(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_state(std::make_shared<State>())
{
    m_state->folder = folder;
    m_state->owner = this;
    m_state->clock.start();
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &ScriptDownloadBatch::onIdleCheck);
}

ScriptDownloadBatch::~ScriptDownloadBatch()
{
    // Late pieces find nothing open and write nothing.
    QMutexLocker lock(&m_state->mutex);
    // Taking the lock first also waits for a piece being written at this moment, so its part file
    // is closed before it is removed.
    for (auto it = m_state->open.constBegin(); it != m_state->open.constEnd(); ++it)
        QFile::remove(m_state->partPath(it.key()));
    m_state->open.clear();
}

QString ScriptDownloadBatch::filePath(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

bool ScriptDownloadBatch::start(ScriptStorage *storage, const QStringList &names)
{
    bool allQueued = true;
    QStringList fetch;
    for (const QString &name : names) {
        // m_names holds the names of earlier calls too, so a second start() does not fetch or
        // retry them.
        if (m_names.contains(name))
            continue;
        m_names << name;
        if (!storage || !ScriptNames::isPlainFileName(name)) {
            m_failed << name;
            // Only a missing storage makes the answer false here; a name that fails the check is
            // counted as failed but leaves the answer true.
            allQueued = allQueued && storage;
            continue;
        }
        fetch << name;
    }
    {
        // The names are opened before the first transfer is queued, because a piece or an end
        // without an entry is dropped. An old part file has to go, since pieces are appended and
        // would land behind its bytes.
        QMutexLocker lock(&m_state->mutex);
        for (const QString &name : qAsConst(fetch)) {
            QFile::remove(m_state->partPath(name));
            m_state->open.insert(name, false);
        }
    }
    m_state->touch();
    for (const QString &name : qAsConst(fetch)) {
        // A weak reference, so that a callback kept by the storage does not keep the state alive
        // after the batch is gone.
        std::weak_ptr<State> weak = m_state;
        const bool queued = storage->downloadScript(
            name, [weak, name](const QString &, TransferStatus status, const QByteArray &data) {
                const std::shared_ptr<State> state = weak.lock();
                if (!state)
                    return;
                state->touch();
                if (status == TransferStatus::Piece) {
                    QMutexLocker lock(&state->mutex);
                    auto entry = state->open.find(name);
                    if (entry == state->open.end())
                        return;
                    QFile part(state->partPath(name));
                    if (!part.open(QIODevice::WriteOnly | QIODevice::Append) || part.write(data) != data.size())
                        entry.value() = true;
                    return;
                }
                const bool ended = status == TransferStatus::Done;
                // The results are the GUI thread's; the application object outlives every batch.
                onGuiThread([weak, name, ended] {
                    // Looked up again on the GUI thread, because the batch may have been destroyed
                    // while this call was waiting in the queue.
                    if (const std::shared_ptr<State> state = weak.lock()) {
                        if (ScriptDownloadBatch *batch = state->owner)
                            batch->onEnded(name, ended);
                    }
                });
            });
        if (!queued) {
            allQueued = false;
            onEnded(name, false);
        }
    }
    // If the storage refused the last open name, onEnded() has already finished the batch in the
    // loop; an empty list or one with nothing to fetch is finished here. In these cases finished()
    // is emitted before start() returns.
    if (!m_finished) {
        m_idleTimer.start(m_idleMs);
        finishIfDone();
    }
    return allQueued;
}

void ScriptDownloadBatch::waitForEnd()
{
    // finished() is emitted once, so a loop entered after it would not end.
    if (m_finished)
        return;
    QEventLoop wait;
    connect(this, &ScriptDownloadBatch::finished, &wait, &QEventLoop::quit);
    wait.exec();
}

void ScriptDownloadBatch::onEnded(const QString &name, bool ok)
{
    {
        QMutexLocker lock(&m_state->mutex);
        auto entry = m_state->open.find(name);
        if (entry == m_state->open.end())
            return;
        const bool writeFailed = entry.value();
        m_state->open.erase(entry);
        const QString part = m_state->partPath(name);
        const QString target = filePath(name);
        if (ok && !writeFailed) {
            // An empty script arrives without a piece.
            if (!QFile::exists(part)) {
                QFile empty(part);
                empty.open(QIODevice::WriteOnly);
            }
            // QFile::rename() does not replace an existing file, so the old target is removed
            // first. This happens only after a good transfer; a failed one leaves the old file as
            // it was.
            QFile::remove(target);
            ok = QFile::rename(part, target);
        } else {
            ok = false;
        }
        if (!ok)
            QFile::remove(part);
    }
    (ok ? m_succeeded : m_failed) << name;
    // Emitted with the lock released, so a slow slot does not hold up pieces of other transfers.
    emit progress(endedCount(), total());
    finishIfDone();
}

void ScriptDownloadBatch::onIdleCheck()
{
    if (m_finished)
        return;
    // News does not restart the timer, it only moves the time stamp. With 30000 ms allowed and the
    // last news 12000 ms ago, the timer runs for another 18000 ms.
    const qint64 quiet = m_state->clock.elapsed() - m_state->lastActivityMs.load();
    if (quiet < m_idleMs) {
        m_idleTimer.start(int(m_idleMs - quiet));
        return;
    }
    // The names are copied out first, because onEnded() takes the same non-recursive mutex and
    // erases from the table.
    QStringList pending;
    {
        QMutexLocker lock(&m_state->mutex);
        pending = m_state->open.keys();
    }
    for (const QString &name : qAsConst(pending))
        onEnded(name, false);
}

void ScriptDownloadBatch::finishIfDone()
{
    if (m_finished || endedCount() < total())
        return;
    m_finished = true;
    m_idleTimer.stop();
    emit finished();
}
