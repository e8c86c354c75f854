/*
 * Filters native events on behalf of one shortcut. Hot-key messages pass a time guard, shared by
 * all filters, before they reach activateShortcut(). State requests are compared with the boss-key
 * main window, and a trigger is posted only when its visibility differs from what is asked.
 */
#include "shortcuts/RodeShortcutWinEventFilter.h"

#include "bus/MessageCenter.h"
#include "platform/GlobalHotKeyBackend.h"
#include "shortcuts/BosskeyManager.h"
#include "shortcuts/RodeGlobalShortCut.h"

#include <QElapsedTimer>
#include <QWidget>

namespace {

quint32 monotonicTickCount()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Starts above the guard so that the very first press counts.
    return static_cast<quint32>(clock.elapsed()) + 1000;
}

RodeShortcutWinEventFilter::TickCountSource g_tickCount = &monotonicTickCount;
// Shared by every filter; only touched on the GUI thread.
quint32 g_lastActivation = 0;

} // namespace

RodeShortcutWinEventFilter::RodeShortcutWinEventFilter(RodeGlobalShortCut *shortcut)
    : m_shortcut(shortcut)
{
}

RodeShortcutWinEventFilter::~RodeShortcutWinEventFilter() = default;

void RodeShortcutWinEventFilter::setTickCountSource(TickCountSource source)
{
    g_tickCount = source ? source : &monotonicTickCount;
}

void RodeShortcutWinEventFilter::resetLastActivation()
{
    g_lastActivation = 0;
}

bool RodeShortcutWinEventFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(result)
    if (eventType != GlobalHotKeyBackend::kNativeEventType || !message)
        return false;
    const auto *msg = static_cast<const HotKeyMessage *>(message);

    if (msg->message == GlobalHotKeyBackend::kHotKeyMessage) {
        const quint32 now = g_tickCount();
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x60 is
        // 112 ms. A difference of exactly 100 is still held back, and a suppressed press does not
        // move the mark, so a held key fires again once the guard has passed.
        if (now - g_lastActivation > 100) {
            g_lastActivation = now;
            if (m_shortcut)
                m_shortcut->activateShortcut();
            return true;
        }
    }

    if (msg->message == kBossKeyStateRequest) {
        QWidget *mainWidget = BosskeyManager::get()->m_mainWidget;
        // With no main window set nothing is posted, yet the request counts as handled.
        if (mainWidget && mainWidget->isVisible() != (msg->wParam != 0))
            MessageCenter::defaultCenter()->postModuleMessage("GLOBAL_BOSSKEY_TRIGGER", nullptr);
        return true;
    }
    return false;
}
