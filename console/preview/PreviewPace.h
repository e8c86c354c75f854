#pragma once

#include <QByteArray>
#include <QSize>

// How often a tile asks its phone for a picture, how large, and how the
// stream's pieces become pictures. Plain computation for the tile and tests.
namespace PreviewPace {

struct PaceInput
{
    bool syncMode = false;
    bool hidden = false;
    bool leadersRunning = false;
    bool selected = false;
    int waitState = -1;
    int waitCountdown = -60;
    bool hoverRefresh = false;
    int refreshInterval = 30000;
};

// Half a second for a selected phone while a synchronisation runs; a second
// while hovered, while the phone waits and for a minute after; else the
// configured interval.
int previewInterval(const PaceInput &in);

// The picture asked for at that interval for a picture area of width x height
// device pixels; faster passes ask for smaller pictures.
QSize previewPictureSize(int width, int height, double scale, int interval, int deviceType);

// Whether a tile's picture stream still answers. A stream can stay open
// while nothing comes back (the phone refused it, or stopped answering
// without closing it); the tile then restarts it once its oldest unanswered
// request is stallMs old, so it never waits on a dead stream for good.
class StreamWatch
{
public:
    static constexpr int kDefaultStallMs = 10000;

    explicit StreamWatch(int stallMs = kDefaultStallMs) : m_stallMs(stallMs) {}
    void setStallMs(int ms) { m_stallMs = ms; }
    int stallMs() const { return m_stallMs; }

    // Before a request, with the count of pictures the stream brought so
    // far: true when the stream must be restarted before asking again.
    bool mustRestart(qint64 nowMs, quint32 pictures);
    // A request went out at nowMs.
    void requested(qint64 nowMs);
    // A new stream, or none: nothing is awaited.
    void reset();

private:
    int m_stallMs;
    quint32 m_seenPictures = 0;
    qint64 m_unansweredSince = -1;
};

// Collects the stream's pieces; each picture ends with "## RESULT END ##\n".
class FrameAssembler
{
public:
    static const QByteArray kEndMarker;

    // Appends the piece. When that completes pictures, returns true with the
    // bytes of the newest (possibly empty) in frame; whatever follows its
    // marker starts the next picture.
    bool feed(const QByteArray &piece, QByteArray *frame);
    void clear() { m_buffer.clear(); }
    const QByteArray &pending() const { return m_buffer; }

private:
    QByteArray m_buffer;
};

} // namespace PreviewPace
