/*
 * Holds the set of reason bits that want the pointer confined and confines or releases it whenever
 * they change or are refreshed. The area is fetched anew at each clip, so a moved window needs
 * refreshCursorClip().
 */
#include "common/CursorClip.h"

#include "platform/CursorController.h"

namespace {
unsigned g_reasons = 0;
std::function<QRect()> g_areaProvider;

void applyClip()
{
    const QRect area = g_areaProvider ? g_areaProvider() : QRect();
    // Without a provider or a usable area the pointer goes free, but g_reasons is kept, so a later
    // refresh can clip again.
    if (area.isEmpty()) {
        CursorController::instance()->release();
        return;
    }
    // The controller takes QRect's inclusive corners.
    CursorController::instance()->confine(QRect(area.topLeft(), area.bottomRight()));
}
} // namespace

void setCursorClipReason(unsigned bits, bool on)
{
    if (on)
        g_reasons |= bits;
    else
        g_reasons &= ~bits;
    if (g_reasons != 0)
        applyClip();
    else
        CursorController::instance()->release();
}

void refreshCursorClip(bool active, bool reset)
{
    if (reset)
        g_reasons = 0;
    if (!reset && active && g_reasons != 0)
        applyClip();
    else
        CursorController::instance()->release();
}

unsigned cursorClipReasons()
{
    return g_reasons;
}

void setCursorClipAreaProvider(std::function<QRect()> provider)
{
    g_areaProvider = std::move(provider);
}

QRect cursorClipRect(const QPoint &contentTopLeft, const QPoint &contentBottomRight, bool fullScreen,
                     bool toolbarHidden, int toolbarWidth)
{
    // Corners (100,50) and (500,850) with a visible toolbar of 40 give a last column of 500-40-1 =
    // 459 and a last row of 849.
    const int inset = fullScreen ? 15 : (toolbarHidden ? 0 : toolbarWidth);
    // Exclusive right and bottom: the last pixel inside is one before.
    return QRect(contentTopLeft, QPoint(contentBottomRight.x() - inset - 1, contentBottomRight.y() - 1));
}
