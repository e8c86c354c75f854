/*
 * Keeps one worker thread per leading phone and connects its records to the current fan-out, which
 * serves the followers. Starting or stopping a leader changes the map first and then announces the
 * change; when no leader remains, channels, previews and the set of running phones are cleared as
 * well. A follower whose channel fails is asked for again through a single-shot timer with growing
 * pauses, as long as it still qualifies. The retry table ties each timer to its entry by a
 * generation number, so dropping the entry cancels the retry.
 */
#include "windowlink/SynchronizerManager.h"

#include "bus/MessageCenter.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SyncFanOut.h"
#include "windowlink/SynchronizerWorkerThread.h"
#include "windowlink/WindowLinkPeers.h"

#include <QTimer>

namespace {
// Twice the worker's longest sleep between polls (100 ms), so a worker that is merely sleeping
// ends within the wait.
constexpr int workerStopMs = 200;
SynchronizerManager *s_synchronizerManager = nullptr;
} // namespace

SynchronizerManager *SynchronizerManager::getInstance()
{
    if (!s_synchronizerManager)
        s_synchronizerManager = new SynchronizerManager;
    return s_synchronizerManager;
}

SynchronizerManager *SynchronizerManager::getInstanceIfAny()
{
    return s_synchronizerManager;
}

void SynchronizerManager::release()
{
    delete s_synchronizerManager;
    s_synchronizerManager = nullptr;
}

SynchronizerManager::SynchronizerManager()
{
    setFanOut(nullptr);
}

// Deleting a worker waits without limit for its thread to end, unlike stopWorker.
SynchronizerManager::~SynchronizerManager()
{
    qDeleteAll(leaders);
}

void SynchronizerManager::setFanOut(SyncFanOut *fanOut)
{
    // Null on the first call, and again once an installed fan-out has been destroyed, because the
    // pointer is a QPointer.
    if (m_fanOut)
        m_fanOut->disconnect(this);
    m_fanOut = fanOut ? fanOut : SyncFanOut::standIn();
    connect(m_fanOut, &SyncFanOut::syncFailed, this, &SynchronizerManager::onSyncFailed);
    connect(m_fanOut, &SyncFanOut::syncBroken, this, &SynchronizerManager::onSyncBroken);
    for (SynchronizerWorkerThread *worker : qAsConst(leaders)) {
        worker->disconnect(this);
        connect(worker, &SynchronizerWorkerThread::sigSyncCommand, m_fanOut, &SyncFanOut::slotSyncCommand);
    }
}

SyncFanOut *SynchronizerManager::fanOut() const
{
    return m_fanOut ? m_fanOut.data() : SyncFanOut::standIn();
}

void SynchronizerManager::leadersChanged()
{
    ClientManager::getInstance()->pushSyncUuids();
    MessageCenter::defaultCenter()->postModuleMessage("PREV_REFRESH_SYNC_STATUS", nullptr);
}

void SynchronizerManager::stopWorker(SynchronizerWorkerThread *worker)
{
    worker->disconnect(this);
    if (worker->stop(workerStopMs))
        worker->deleteLater();
    else {
        // The thread outlasted the wait, so it must delete itself later; deleting it here would
        // block the GUI thread until it ends.
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        // It may have finished between the timeout and the connect, in which case the signal is
        // already gone. A second deleteLater does no harm.
        if (worker->isFinished())
            worker->deleteLater();
    }
}

void SynchronizerManager::startLeader(const QString &uuid)
{
    if (leaders.contains(uuid))
        return;
    // A phone cannot lead and follow at once, so its channel and any pending retry go first.
    removeFollower(uuid);
    auto *worker = new SynchronizerWorkerThread(uuid, this);
    // Records reach the fan-out on its own thread, in order.
    connect(worker, &SynchronizerWorkerThread::sigSyncCommand, fanOut(), &SyncFanOut::slotSyncCommand);
    // The ring is opened before the thread starts, so a failure leaves no entry in the map and
    // announces nothing.
    if (!worker->openBuffer()) {
        worker->deleteLater();
        return;
    }
    worker->start(QThread::InheritPriority);
    leaders.insert(uuid, worker);
    leadersChanged();
}

void SynchronizerManager::stopLeader(const QString &uuid)
{
    for (auto it = leaders.begin(); it != leaders.end(); ++it) {
        if (it.value()->name() == uuid) {
            // Taken out of the iterator first, since removing the entry invalidates it.
            SynchronizerWorkerThread *worker = it.value();
            leaders.remove(uuid);
            stopWorker(worker);
            break;
        }
    }
    if (leaders.isEmpty())
        stopAll();
    leadersChanged();
}

void SynchronizerManager::stopAll()
{
    m_retries.clear();
    fanOut()->removeAllSyncDevices();
    WindowLinkPeers::instance()->stopAllPreviews();
    runningPhones.clear();
    // The map is emptied before the workers are stopped. Each stop may block for up to 200 ms, so
    // three slow workers can hold the caller for 600 ms.
    const QList<SynchronizerWorkerThread *> workers = leaders.values();
    leaders.clear();
    for (SynchronizerWorkerThread *worker : workers)
        stopWorker(worker);
    leadersChanged();
}

bool SynchronizerManager::addFollower(const QString &uuid)
{
    if (leaders.isEmpty())
        return false;
    if (leaders.contains(uuid)) {
        removeFollower(uuid);
        return false;
    }
    ItemInfo *item = PhoneManager::getInstance()->findItem(uuid);
    if (!item || runningPhones.contains(uuid))
        return false;
    fanOut()->addSyncDevice(uuid, UserManager::getInstance()->accesstoken, item->getIp(), item->getPort());
    // True means the channel was asked for; the fan-out's own answer is not passed on.
    return true;
}

void SynchronizerManager::removeFollower(const QString &uuid)
{
    m_retries.remove(uuid);
    fanOut()->removeSyncDevice(uuid);
}

QStringList SynchronizerManager::leaderUuids() const
{
    return leaders.keys();
}

bool SynchronizerManager::isRunningPhone(const QString &uuid) const
{
    return runningPhones.contains(uuid);
}

void SynchronizerManager::addRunningPhone(const QString &uuid)
{
    runningPhones.insert(uuid);
}

void SynchronizerManager::removeRunningPhone(const QString &uuid)
{
    runningPhones.remove(uuid);
}

void SynchronizerManager::setFollowerRetryPauses(int firstMs, int longestMs)
{
    m_retryFirstMs = firstMs;
    m_retryLongestMs = longestMs;
    // Entries carry the pauses they were created with, so they are dropped. Timers already running
    // then find no entry and do nothing.
    m_retries.clear();
}

bool SynchronizerManager::isSelectedFollower(const QString &uuid) const
{
    if (leaders.isEmpty() || leaders.contains(uuid) || runningPhones.contains(uuid))
        return false;
    const ItemInfo *item = PhoneManager::getInstance()->findItem(uuid);
    return item && item->isSelected();
}

void SynchronizerManager::onSyncFailed(const QString &strClientUuid)
{
    // Not removeFollower, which would also drop the retry entry and so start the pauses from the
    // beginning after every failure.
    fanOut()->removeSyncDevice(strClientUuid);
    if (!isSelectedFollower(strClientUuid)) {
        m_retries.remove(strClientUuid);
        return;
    }
    auto found = m_retries.find(strClientUuid);
    if (found == m_retries.end())
        found = m_retries.insert(strClientUuid, FollowerRetry{GrowingPause(m_retryFirstMs, m_retryLongestMs), {}, 0});
    FollowerRetry &retry = *found;
    // Both ends of one channel may report it.
    if (retry.generation != 0)
        return;
    // A channel that held longer than the longest pause had worked.
    if (retry.lastTry.isValid() && retry.lastTry.elapsed() > m_retryLongestMs)
        retry.pause.reset();
    // Counted across all phones and never reset, so a timer left from a removed entry cannot match
    // a new entry for the same phone.
    const quint64 generation = ++m_lastGeneration;
    retry.generation = generation;
    // With the default pauses, failures in a row wait 1000, 2000, 4000, 8000, 16000 and then 30000
    // ms.
    QTimer::singleShot(retry.pause.next(), Qt::PreciseTimer, this,
                       [this, strClientUuid, generation] { retryFollower(strClientUuid, generation); });
}

void SynchronizerManager::retryFollower(const QString &uuid, quint64 generation)
{
    const auto found = m_retries.find(uuid);
    if (found == m_retries.end() || found->generation != generation)
        return;
    // Checked again because the phone may have been deselected, become a leader or opened its own
    // window during the pause.
    if (!isSelectedFollower(uuid)) {
        m_retries.erase(found);
        return;
    }
    // Cleared before asking, so that a failure reported from within addFollower can schedule the
    // next retry instead of being taken for a duplicate.
    found->generation = 0;
    found->lastTry.start();
    addFollower(uuid);
}

void SynchronizerManager::onSyncBroken(const QString &strClientUuid)
{
    onSyncFailed(strClientUuid);
}
