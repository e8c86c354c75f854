/*
 * Carries out the console's pushes on the phone window and the records around it. All the methods
 * expect the GUI thread and assert it first. Those that need the window look it up at each call
 * instead of keeping it, so a push that finds none does nothing or returns 0, -1 or false.
 */
#include "startup/ConsolePushTarget.h"

#include "bus/MessageCenter.h"
#include "channels/PhoneEventSink.h"
#include "common/SynchronizerManager.h"
#include "config/VMInfo.h"
#include "input/InputHost.h"
#include "shortcuts/ShortCutsManager.h"
#include "startup/SingleApplication.h"
#include "util/OwnerThread.h"

#include <QWidget>

namespace {
QWidget *phoneWindow()
{
    InputHost *window = phoneWindowHost();
    return window ? window->windowWidget() : nullptr;
}

class WindowPushActions : public ConsolePushTarget
{
public:
    void syncUuids(const QStringList &uuids) override
    {
        DEVOD_ASSERT_GUI_THREAD();
        SynchronizerManager *sync = SynchronizerManager::getInstance();
        const QString own = getVmUuid();
        // The incoming list may hold empty entries, so an empty own uuid must not count as a
        // match. A list without this phone ends its sync.
        if (!own.isEmpty() && uuids.contains(own, Qt::CaseSensitive))
            sync->startSync(own);
        else
            sync->stopSync();
        MessageCenter::defaultCenter()->postModuleMessage("SYNC_CHANGED", nullptr);
    }

    void triggerBossKey(bool on) override
    {
        DEVOD_ASSERT_GUI_THREAD();
        if (InputHost *window = phoneWindowHost())
            window->triggerBossKey(on);
    }

    void updateShortcut() override
    {
        DEVOD_ASSERT_GUI_THREAD();
        if (ShortCutsManager *shortcuts = ShortCutsManager::_instance) {
            shortcuts->loadShortCutsKey();
            shortcuts->updateShortCutKey();
        }
    }

    qint64 windowHandle() override
    {
        DEVOD_ASSERT_GUI_THREAD();
        QWidget *window = phoneWindow();
        // winId() creates the native window if the widget has none yet.
        return window ? qint64(window->winId()) : 0;
    }

    int setWindowGeometry(int width, int height, int x, int y) override
    {
        DEVOD_ASSERT_GUI_THREAD();
        InputHost *window = phoneWindowHost();
        return window ? window->scaleWindowAndMove(width, height, x, y) : -1;
    }

    void saveWindowPos() override
    {
        DEVOD_ASSERT_GUI_THREAD();
        if (InputHost *window = phoneWindowHost())
            window->setSaveWindowPos();
    }

    bool windowFrame(QRect *frame, bool *minimised) override
    {
        DEVOD_ASSERT_GUI_THREAD();
        QWidget *window = phoneWindow();
        if (!window)
            return false;
        *frame = window->frameGeometry();
        *minimised = window->isMinimized();
        return true;
    }

    bool restoreWindow() override
    {
        DEVOD_ASSERT_GUI_THREAD();
        QWidget *window = phoneWindow();
        if (!window)
            return false;
        // showNormal() would also undo a maximised state, so it is kept for a minimised window.
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        return true;
    }

    bool placeWindow(int x, int y) override
    {
        DEVOD_ASSERT_GUI_THREAD();
        if (!restoreWindow())
            return false;
        // Needs no null test: restoreWindow() returns true only when it found the window.
        phoneWindow()->move(x, y);
        return true;
    }

    void updateWebRtc(const QString &url) override
    {
        DEVOD_ASSERT_GUI_THREAD();
        if (SingleApplication *app = SingleApplication::instance())
            app->rtcUrl = url;
        // The whole address: the restart names the phone shown after it.
        if (VMInfo *info = VMInfo::get())
            info->rtcurl = url.toLocal8Bit();
        // Posted last, so that both records hold the new address before the restart is handled.
        PhoneEventSink::instance()->post(PhoneEventSink::VideoRestart);
    }
};
} // namespace

ConsolePushTarget *windowPushTarget()
{
    // Built at the first call and kept for the whole run; callers must not delete it.
    static WindowPushActions actions;
    return &actions;
}
