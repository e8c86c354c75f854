#pragma once

#include <QVideoFrame>
#include <QVideoSurfaceFormat>

#include <vector>

// Turns camera frames into the frame segment's picture: the largest centred
// square, upright and mirrored left-right (as a camera facing the user is
// shown), 32-bit ARGB, fitted to the segment's side.
class FrameSquare
{
public:
    // frame is mapped for reading. Writes side x side pixels at destination;
    // false, and nothing written, when the frame's format cannot be converted
    // or its mapped bytes do not hold what its size and rows claim.
    bool publish(const QVideoFrame &frame, QVideoSurfaceFormat::Direction direction, uchar *destination, int side);

    // Whether Qt can map the frame at all: a frame without pixels, or a
    // 4:2:0 frame of three planes in one buffer with a single row (whose
    // chroma planes Qt would divide by their height of 0), is never mapped.
    // A frame that maps is still refused by publish() when its rows or
    // bytes cannot hold its width and height.
    static bool isMappable(const QVideoFrame &frame);

private:
    // The whole frame as ARGB rows: its own bytes when they are already, else
    // a conversion kept in m_argb.
    bool toArgb(const QVideoFrame &frame, const uchar **pixels, int *stride, int *width, int *height);

    std::vector<uchar> m_argb;
    std::vector<uchar> m_scaled;
};
