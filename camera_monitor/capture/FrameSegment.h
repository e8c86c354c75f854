#pragma once

#include "platform/PrivateSharedMemory.h"

#include <QString>

// The camera frame segment as its writer sees it: a 12-byte header (width,
// height, byte count; 32-bit little-endian) and a square 32-bit ARGB picture.
// A segment of this user's that already exists (a reader still holds the
// last one) is taken over; when it is smaller than asked, the largest square
// it holds is used. One that is not the user's alone is never written.
class FrameSegment
{
public:
    static constexpr int HeaderBytes = 12;

    explicit FrameSegment(const QString &key);
    ~FrameSegment();
    FrameSegment(const FrameSegment &) = delete;
    FrameSegment &operator=(const FrameSegment &) = delete;

    // Makes the segment ready for a picture of side x side and writes the
    // header of the side it can hold. False when it can be neither made nor
    // attached, is refused, or holds no pixel at all.
    bool prepare(int side);
    // Detaches; the segment lives on while another process holds it.
    void release();
    // Why the last prepare() failed; empty after one that did not.
    QString problem() const { return m_problem; }

    // The picture's side and first pixel; 0 and null when not prepared.
    int side() const { return m_side; }
    uchar *pixels() const { return m_pixels; }

    // The side of the largest square a segment of that many bytes holds.
    static int sideFitting(qint64 segmentBytes);

private:
    PrivateSharedMemory m_memory;
    QString m_problem;
    int m_side = 0;
    uchar *m_pixels = nullptr;
};
