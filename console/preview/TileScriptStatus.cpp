/*
 * Polls a tile's phone for its running script and shows the script's base name in a bar that hides
 * when there is none. The timers and the delayed requests lead to onTimeoutScript, which sends the
 * query. The reply comes back on the GUI thread to onScriptReply, which stores the path in the
 * phone's record and emits the tile's signal. A stop order empties the record at once and sets
 * scriptStopped, which makes onScriptReply drop an answer that was already on its way. The path is
 * read and written under the tile's phone lock.
 */
#include "preview/TileScriptStatus.h"

#include "phone_model/ItemInfo.h"
#include "preview/PreviewItem.h"
#include "preview/RevolvingLanternLabel.h"
#include "preview/TileGuard.h"
#include "util/OwnerThread.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QStackedWidget>

TileScriptStatus::TileScriptStatus(PreviewItem &tile, QStackedWidget *bar, RevolvingLanternLabel *label)
    : m_tile(tile)
    , m_scriptBar(bar)
    , m_scriptLabel(label)
{
    scriptCheckTimer.setSingleShot(true);
    scriptCheckTimer.setTimerType(Qt::CoarseTimer);
    connect(&scriptTimer, &QTimer::timeout, this, &TileScriptStatus::onTimeoutScript);
    connect(&scriptCheckTimer, &QTimer::timeout, this, &TileScriptStatus::onTimeoutScript);
}

void TileScriptStatus::setScriptTimings(int periodMs, int checkDelayMs)
{
    m_scriptPeriod = periodMs;
    m_scriptCheckDelay = checkDelayMs;
    onRestartScriptTimer();
}

void TileScriptStatus::unbind()
{
    scriptCheckTimer.stop();
}

// Shows the path already in the record, then marks replies still under way as outdated until the
// next query clears the mark. With the default timings that query goes out after 2 s, the periodic
// one 30 s after the binding.
void TileScriptStatus::bindFresh()
{
    onRefreshScriptStatus();
    scriptStopped = true;
    scriptCheckTimer.start(m_scriptCheckDelay);
    onRestartScriptTimer();
}

void TileScriptStatus::onTimeoutScript()
{
    ItemInfo *phone = m_tile.phoneInfo();
    if (!phone || phone->isAbnormal()) {
        onRefreshScriptStatus();
        return;
    }
    {
        // A new query lifts the mark, or its own reply would be dropped.
        QMutexLocker lock(&m_tile.phoneMutex());
        scriptStopped = false;
    }
    // The callback shares ownership of the guard and does not capture this, since the reply may
    // come late; the tile is reached only while guard->tile is set.
    const std::shared_ptr<TileGuard> guard = m_tile.guard();
    // The reply reads and writes the tile's record: on the GUI thread.
    m_tile.sendHostCommandForTile("query_running_script", onGuiThreadCall([guard](const QByteArray &reply) {
                                      QMutexLocker lock(&guard->mutex);
                                      if (guard->tile)
                                          guard->tile->scriptStatus().onScriptReply(reply);
                                  }));
}

void TileScriptStatus::onScriptReply(const QByteArray &reply)
{
    DEVOD_ASSERT_OWNER_THREAD(&m_tile);
    {
        QMutexLocker lock(&m_tile.phoneMutex());
        // The mark is spent on one reply: the record stays as it is and no signal goes out.
        if (scriptStopped) {
            // Asked before the stop order: it would show the old script again.
            scriptStopped = false;
            return;
        }
        ItemInfo *phone = m_tile.phoneInfo();
        if (phone && !reply.contains("Not receive complete result")) {
            // Cuts at the first zero byte and trims: "/a/b.js\n" followed by a zero byte becomes
            // "/a/b.js", and a lone line feed becomes an empty path, which hides the bar.
            const int end = reply.indexOf('\0');
            // The agent ends the path with a line feed, also when it is empty.
            phone->runningScript = QString::fromUtf8(end >= 0 ? reply.left(end) : reply).trimmed();
        }
    }
    // Not under the lock: a sender that fails at once answers on this thread,
    // and the slot takes the lock.
    emit m_tile.sigUpdateRunningScriptStatus();
}

void TileScriptStatus::onRefreshScriptStatus()
{
    QString path;
    {
        QMutexLocker lock(&m_tile.phoneMutex());
        if (ItemInfo *phone = m_tile.phoneInfo())
            path = phone->runningScript;
    }
    m_scriptBar->setVisible(!path.isEmpty());
    // baseName() ends at the first dot, so "/a/farm.v2.js" shows as "farm".
    if (!path.isEmpty())
        m_scriptLabel->setText(PreviewItem::tr("Lb_RunningScript").arg(QFileInfo(path).baseName(), 0, QLatin1Char(' ')));
}

void TileScriptStatus::onbtnClickStopScript()
{
    ItemInfo *phone = m_tile.phoneInfo();
    if (!phone) {
        onRefreshScriptStatus();
        return;
    }
    m_tile.sendHostCommandForTile("stop_script", nullptr);
    {
        QMutexLocker lock(&m_tile.phoneMutex());
        phone->runningScript.clear();
    }
    // Takes the phone lock itself, so it is called between the two locked blocks.
    onRefreshScriptStatus();
    {
        QMutexLocker lock(&m_tile.phoneMutex());
        scriptStopped = true;
    }
    onRestartScriptTimer();
}

void TileScriptStatus::onRestartScriptTimer()
{
    if (scriptTimer.isActive())
        scriptTimer.stop();
    scriptTimer.start(m_scriptPeriod);
}

void TileScriptStatus::onCheckScriptStatusImmediately(const QString &uuid)
{
    if (uuid != m_tile.uuid())
        return;
    QTimer::singleShot(m_scriptCheckDelay, Qt::CoarseTimer, this, [this] {
        onTimeoutScript();
        onRestartScriptTimer();
    });
}

// An empty uuid addresses every tile that receives the request.
void TileScriptStatus::onRefreshScriptStatusRequest(const QString &uuid)
{
    if (!uuid.isEmpty() && uuid != m_tile.uuid())
        return;
    // Spread so that the tiles of a page do not all ask at once.
    const int r = int(QRandomGenerator::global()->bounded(32768));
    // r runs from 0 to 32767, so the delay lies between 500 and 1000 ms; r = 16384 gives 750.
    QTimer::singleShot(500 + r * 500 / 32767, this, &TileScriptStatus::onTimeoutScript);
}
