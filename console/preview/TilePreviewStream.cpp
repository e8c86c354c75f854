/*
 * Keeps a tile's picture fresh by timed passes over a shared preview service. A pass in
 * onTimeoutPreview either waits for an outstanding picture or calls requestPreview, which restarts
 * the stream where needed and asks for one frame. The bytes come back through a guarded callback
 * and a tile signal; onReceivePrevDataFromSyncSocket joins them into a picture, stores it in the
 * phone and ends the wait. The two threads share the frame buffer under bufferLock and two atomic
 * values.
 */
#include "preview/TilePreviewStream.h"

#include "phone_channels/PrevMultiServiceManager.h"
#include "phone_model/ItemInfo.h"
#include "preview/PreviewItem.h"
#include "preview/TileGuard.h"
#include "config/DevodGlobals.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleLog.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/ConsoleUtils.h"
#include "windowlink/SynchronizerManager.h"

#include <QDebug>
#include <QImage>
#include <QMutexLocker>
#include <QTime>

#include <atomic>
#include <chrono>

namespace {
// One value for all tiles, read afresh at each request, so a change also reaches tiles that
// already exist.
std::atomic<int> g_previewStallMs{PreviewPace::StreamWatch::kDefaultStallMs};

// A steady clock, so setting the system time can neither fake a stall nor hide one.
qint64 previewClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TilePreviewStream::TilePreviewStream(PreviewItem &tile)
    : m_tile(tile)
{
    previewTimer.setSingleShot(false);
    previewTimer.start(gRefreshInterval);
    hoverTimer.setInterval(1000);
    hoverTimer.setSingleShot(true);
    connect(&previewTimer, &QTimer::timeout, this, &TilePreviewStream::onTimeoutPreview);
    connect(&hoverTimer, &QTimer::timeout, this, &TilePreviewStream::onTimeoutPreviewByMouseHover);
    connect(PrevMultiServiceManager::getInstance(), &PrevMultiServiceManager::sig_reconnect, this,
            [this](const QString &uuid) {
                if (uuid == m_tile.uuid())
                    onTimeoutPreview();
            });
}

void TilePreviewStream::setStallInterval(int ms)
{
    g_previewStallMs = ms;
}

// Leaves the frame buffer alone; clearFrames or dropStream empties it.
void TilePreviewStream::forget()
{
    frameOutstanding = 0;
    streamWatch.reset();
}

void TilePreviewStream::dropStream(const QString &uuid)
{
    PrevMultiServiceManager::getInstance()->stopPreview(uuid);
    clearFrames();
}

void TilePreviewStream::clearFrames()
{
    QMutexLocker lock(&bufferLock);
    frameBuffer.clear();
}

// Takes the low 32 bits of a uuid that reads as hexadecimal, so "1f" seeds with 31. A uuid that is
// no hex number or exceeds 64 bits falls back to the time of day.
void TilePreviewStream::seed(const QString &uuid)
{
    bool hex = false;
    const uint seed = uint(uuid.toULongLong(&hex, 16));
    if (hex) {
        passSpread.seed(seed);
    } else {
        const QTime now = QTime::currentTime();
        passSpread.seed(now.isValid() ? uint(now.msecsSinceStartOfDay()) : 0);
    }
}

void TilePreviewStream::setHoverPasses(bool on)
{
    if (on)
        hoverTimer.start();
    else
        hoverTimer.stop();
}

void TilePreviewStream::onTimeoutPreview()
{
    // Emitted ahead of the early returns, so a tile that has no phone or is paused still asks for
    // its next pass.
    emit m_tile.sigStartPreviewTimer(gRefreshInterval);
    ItemInfo *phone = m_tile.phoneInfo();
    if (!phone)
        return;
    if (m_tile.passesPaused())
        return;
    const int W = m_tile.width();
    const int H = m_tile.height() - m_tile.bottomBarHeight();
    const bool syncMode = m_tile.isSyncMode();
    const bool selected = phone->isSelected();
    const bool syncSelected = syncMode && selected;

    PreviewPace::PaceInput pace;
    pace.syncMode = syncMode;
    pace.hidden = m_tile.isHidden();
    pace.leadersRunning = syncMode && !SynchronizerManager::getInstance()->leaderUuids().isEmpty();
    pace.selected = selected;
    pace.waitState = phone->waitState;
    pace.waitCountdown = phone->waitCountdown;
    pace.hoverRefresh = m_tile.isPictureHovered();
    pace.refreshInterval = gRefreshInterval;
    const int interval = PreviewPace::previewInterval(pace);

    // While a picture is due, passes come every 100 ms without a new request. Counting from 0, ten
    // passes wait; the eleventh finds 1000 and asks again, so a lost answer cannot stop the
    // picture for good.
    if (frameOutstanding && framePollMs < 1000) {
        framePollMs += 100;
        emit m_tile.sigStartPreviewTimer(100);
        return;
    }
    requestPreview(interval, syncSelected, W, H);
}

void TilePreviewStream::requestPreview(int interval, bool syncSelected, int W, int H)
{
    const QString strUuid = m_tile.uuid();
    ItemInfo *phone = m_tile.phoneInfo();
    const QSize size = PreviewPace::previewPictureSize(W, H, gScale, interval, phone->deviceType);
    PrevMultiServiceManager *previews = PrevMultiServiceManager::getInstance();
    // The stream outlives the tile; its callback reaches the tile through the guard.
    const std::shared_ptr<TileGuard> guard = m_tile.guard();
    // The callback holds the guard, not the tile, and keeps its mutex during the emit, so the tile
    // cannot clear its pointer halfway through.
    auto callback = [guard](const QString &uuid, const QByteArray &bytes) {
        QMutexLocker lock(&guard->mutex);
        if (guard->tile)
            emit guard->tile->sigReceivePrevDataFromSyncSocket(uuid, bytes);
    };
    const qint64 now = previewClockMs();
    streamWatch.setStallMs(g_previewStallMs.load());
    const bool stalled = streamWatch.mustRestart(now, picturesReceived.loadAcquire());
    if (stalled || previews->needRestartPreview(strUuid, size.width(), size.height(), &m_tile)) {
        if (stalled)
            qDebug().noquote() << QStringLiteral("preview of %1 stalled: restarted").arg(strUuid);
        // The buffer is emptied between stop and start, so that a half-received picture of the old
        // stream is not joined to the first bytes of the new one.
        previews->stopPreview(strUuid);
        clearFrames();
        previews->startPreview(strUuid, size.width(), size.height(), callback, &m_tile);
        streamWatch.reset();
    } else {
        previews->setPreviewCallback(strUuid, callback);
    }

    const QRect area(m_tile.mapToGlobal(QPoint(1, 1)), m_tile.mapToGlobal(QPoint(m_tile.width() - 2, H - 1)));
    // The stream is set up before this check, so an invisible tile keeps its stream but requests
    // no frame. It looks again after 500 to 1499 ms, spread so that tiles do not all wake
    // together.
    if (!m_tile.isVisible()) {
        emit m_tile.sigStartPreviewTimer(500 + int(passSpread.bounded(1000)));
        return;
    }
    // Being covered or minimised saves a request only if there is already a picture to show and
    // the phone is not selected in sync mode.
    if (!phone->previewImage().isNull() && !syncSelected) {
        QWidget *main = gMainWindow ? gMainWindow->widget() : nullptr;
        if (isScreenRectObscured(area) || (main && main->isMinimized())) {
            emit m_tile.sigStartPreviewTimer(500 + int(passSpread.bounded(1000)));
            return;
        }
    }
    previews->requestPreviewFrame(strUuid, 1);
    streamWatch.requested(now);
    framePollMs = 0;
    frameOutstanding = 1;
    // An interval of 1000 gives a delay of 500 to 1499 ms, about the interval on average. The
    // minimum of 1 keeps the random range from being empty.
    const int L = interval > 0 ? interval : 1;
    emit m_tile.sigStartPreviewTimer(L / 2 + int(passSpread.bounded(L)));
}

void TilePreviewStream::onTimeoutPreviewByMouseHover()
{
    if (m_tile.isPictureHovered())
        onTimeoutPreview();
}

// Replaces the pending delay. The timer repeats, so the new one holds until the next call.
void TilePreviewStream::onStartPreviewTimer(int msec)
{
    if (previewTimer.isActive())
        previewTimer.stop();
    previewTimer.start(msec);
}

void TilePreviewStream::onReceivePrevDataFromSyncSocket(const QString &uuid, const QByteArray &result)
{
    // Takes the phone's mutex first, then the buffer's; code needing both must keep this order to
    // avoid a deadlock.
    QMutexLocker phoneLocker(&m_tile.phoneMutex());
    QMutexLocker bufferLocker(&bufferLock);
    if (result == "finish") {
        frameBuffer.clear();
        frameOutstanding = 0;
        return;
    }
    ItemInfo *phone = m_tile.phoneInfo();
    if (!phone)
        return;
    QByteArray frame;
    // A partial picture returns here with frameOutstanding still set, so the passes go on waiting
    // for the rest.
    if (!frameBuffer.feed(result, &frame))
        return;
    // Even a picture that will not decode shows that the stream answers.
    picturesReceived.fetchAndAddRelease(1);
    if (!frame.isEmpty() && uuid == phone->guestuuid) {
        // The corrupt mark is cleared before decoding and read after it, so it speaks of this
        // picture only.
        clearJpegCorrupt();
        setJpegWatch(true);
        const QImage image = QImage::fromData(frame, "JPG");
        setJpegWatch(false);
        // A picture the decoder had to patch up keeps the previous one.
        if (!jpegCorrupt() && !image.isNull())
            phone->setPreviewImage(image);
        emit m_tile.sigUpdate();
    }
    frameOutstanding = 0;
}
