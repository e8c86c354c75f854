#pragma once

#include "devod_global.h"

#include <QAbstractNativeEventFilter>

class RodeGlobalShortCut;

// Sees the hot-key messages of the platform backend on the GUI thread and
// activates its shortcut, at most once per 100 ms across all filters (a held
// key repeats). Also answers the boss-key state request, message 101026:
// wParam non-zero asks for the windows shown, 0 for them hidden.
class DEVOD_EXPORT RodeShortcutWinEventFilter : public QAbstractNativeEventFilter
{
public:
    static constexpr quint32 kBossKeyStateRequest = 101026;

    explicit RodeShortcutWinEventFilter(RodeGlobalShortCut *shortcut);
    ~RodeShortcutWinEventFilter() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // Milliseconds of a monotonic clock; tests replace it. Null restores it.
    using TickCountSource = quint32 (*)();
    static void setTickCountSource(TickCountSource source);
    static void resetLastActivation();

private:
    RodeGlobalShortCut *m_shortcut;
};
