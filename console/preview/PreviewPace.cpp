#include "preview/PreviewPace.h"

#include <QtMath>

namespace PreviewPace {

const QByteArray FrameAssembler::kEndMarker("## RESULT END ##\n");

int previewInterval(const PaceInput &in)
{
    if (in.syncMode && !in.hidden && in.leadersRunning && in.selected)
        return 500;
    if (in.waitState == -1 && in.waitCountdown <= -60)
        return in.hoverRefresh ? 1000 : in.refreshInterval;
    return 1000;
}

QSize previewPictureSize(int width, int height, double scale, int interval, int deviceType)
{
    const int secs = qBound(1000, interval, 30000) / 1000;
    const double factor = 0.6329942181891207 + 0.06700578181087927 * std::sqrt(double(secs));
    const int m = qMin(int(height / scale), int(width / scale));
    int w = int(m * factor);
    int h = w * 16 / 9;
    if (w <= 44 && deviceType == 0) {
        w = 45;
        h = 80;
    }
    return QSize(w, h);
}

bool StreamWatch::mustRestart(qint64 nowMs, quint32 pictures)
{
    if (pictures != m_seenPictures) {
        m_seenPictures = pictures;
        m_unansweredSince = -1;
        return false;
    }
    return m_unansweredSince >= 0 && nowMs - m_unansweredSince >= m_stallMs;
}

void StreamWatch::requested(qint64 nowMs)
{
    if (m_unansweredSince < 0)
        m_unansweredSince = nowMs;
}

void StreamWatch::reset()
{
    m_unansweredSince = -1;
}

bool FrameAssembler::feed(const QByteArray &piece, QByteArray *frame)
{
    // The marker may be split over two reads, so it is looked for in the
    // buffer, from where the previous search could not have seen all of it.
    const int from = qMax(0, m_buffer.size() - (kEndMarker.size() - 1));
    m_buffer += piece;
    int p = m_buffer.indexOf(kEndMarker, from);
    if (p < 0)
        return false;
    // Of several pictures in one read only the newest is worth showing.
    do {
        *frame = m_buffer.left(p);
        m_buffer.remove(0, p + kEndMarker.size());
        p = m_buffer.indexOf(kEndMarker);
    } while (p >= 0);
    return true;
}

} // namespace PreviewPace
