#pragma once

#include "preview/PreviewPace.h"

#include <QAtomicInteger>
#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

class PreviewItem;

// The live picture of a tile: the passes that ask the phone for pictures,
// the stream they run over, its recovery when it stops answering, and the
// assembly of the pictures it brings.
class TilePreviewStream : public QObject
{
    Q_OBJECT
public:
    explicit TilePreviewStream(PreviewItem &tile);

    // How long a request may stay unanswered before a tile restarts its
    // picture stream (every tile; tests shorten it).
    static void setStallInterval(int ms);

    // The tile is bound anew: nothing is awaited any more.
    void forget();
    // Ends the phone's stream and drops the half-received picture.
    void dropStream(const QString &uuid);
    void clearFrames();
    // Spreads the passes of the phone's tile; seeded per phone.
    void seed(const QString &uuid);
    // While the pointer is over the picture the passes come every second.
    void setHoverPasses(bool on);

    void onTimeoutPreview();
    void onTimeoutPreviewByMouseHover();
    void onStartPreviewTimer(int msec);
    // On the preview channel's thread.
    void onReceivePrevDataFromSyncSocket(const QString &uuid, const QByteArray &result);

    const QTimer &previewTimerRef() const { return previewTimer; }
    const QTimer &hoverTimerRef() const { return hoverTimer; }

private:
    void requestPreview(int interval, bool syncSelected, int W, int H);

    PreviewItem &m_tile;
    QTimer previewTimer;
    QTimer hoverTimer;
    PreviewPace::FrameAssembler frameBuffer;
    QMutex bufferLock;
    // Set on the GUI thread, cleared by the preview channel's thread.
    QAtomicInteger<int> frameOutstanding{0};
    int framePollMs = 0;
    // Pictures the stream brought, counted by the channel's thread.
    QAtomicInteger<quint32> picturesReceived{0};
    PreviewPace::StreamWatch streamWatch;
    QRandomGenerator passSpread;
};
