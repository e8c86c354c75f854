/*
 * Prepares shared memory for square pictures and hands out the pixel pointer. Each prepare drops
 * the former mapping, makes or joins a segment, fits the side to its real size and writes the
 * header; the pixels are left to the caller. Side and pointer are set last, so after a failure
 * they read 0 and null.
 */
#include "capture/FrameSegment.h"

#include <QDebug>
#include <QtEndian>

#include <cmath>

FrameSegment::FrameSegment(const QString &key)
    : m_memory(key)
{
}

FrameSegment::~FrameSegment()
{
    release();
}

int FrameSegment::sideFitting(qint64 segmentBytes)
{
    const qint64 pixels = (segmentBytes - HeaderBytes) / 4;
    if (pixels <= 0)
        return 0;
    // The floating-point root is only a first guess, and the loops settle it exactly: 1000 bytes
    // leave 247 pixels, so side 15, as 225 fits and 256 does not.
    qint64 side = qint64(std::sqrt(double(pixels)));
    while (side * side > pixels)
        --side;
    while ((side + 1) * (side + 1) <= pixels)
        ++side;
    return int(side);
}

bool FrameSegment::prepare(int side)
{
    release();
    m_problem.clear();
    const qint64 wanted = HeaderBytes + qint64(side) * side * 4;
    // The INT_MAX bound keeps the int arithmetic below from overflowing; 23170 is the largest side
    // that passes.
    if (side <= 0 || wanted > INT_MAX) {
        m_problem = QStringLiteral("a picture of side %1 does not fit").arg(side);
        return false;
    }
    if (!m_memory.makeOrJoin(int(wanted))) {
        m_problem = m_memory.errorString();
        // Another user's segment, or one others may enter, would show them the camera.
        if (m_memory.error() == QSharedMemory::PermissionDenied)
            qWarning().noquote() << "camera frame segment refused:" << m_memory.errorString();
        else
            qDebug().noquote() << "CameraVideoDataSurface::initSharedMemory create memory size: " << wanted
                               << ",failed! :" << m_memory.errorString();
        return false;
    }
    const int fitting = qMin(side, sideFitting(m_memory.size()));
    if (fitting <= 0) {
        m_problem = QStringLiteral("the segment of %1 bytes holds no pixel").arg(m_memory.size());
        m_memory.detach();
        return false;
    }
    auto *base = static_cast<uchar *>(m_memory.data());
    qToLittleEndian<qint32>(fitting, base);
    qToLittleEndian<qint32>(fitting, base + 4);
    qToLittleEndian<qint32>(fitting * fitting * 4, base + 8);
    m_side = fitting;
    m_pixels = base + HeaderBytes;
    return true;
}

void FrameSegment::release()
{
    // Cleared before the detach, since the pointer leads into the mapping.
    m_side = 0;
    m_pixels = nullptr;
    if (m_memory.isAttached())
        m_memory.detach();
}
