/*
 * Keeps the last published overlay geometry behind a mutex and the mode in a separate atomic, so a
 * reader may see a new mode together with the previous geometry.
 */
#include "input/OverlaySnapshot.h"

#include <QMutex>

#include <atomic>

namespace {
QMutex g_overlayGeometryMutex;
OverlayGeometry g_overlayGeometry;
std::atomic<int> g_overlayMode{0};
} // namespace

void OverlaySnapshot::publish(const OverlayGeometry &geometry)
{
    QMutexLocker lock(&g_overlayGeometryMutex);
    g_overlayGeometry = geometry;
}

OverlayGeometry OverlaySnapshot::geometry()
{
    QMutexLocker lock(&g_overlayGeometryMutex);
    return g_overlayGeometry;
}

void OverlaySnapshot::setMode(int mode)
{
    g_overlayMode.store(mode);
}

int OverlaySnapshot::mode()
{
    return g_overlayMode.load();
}
