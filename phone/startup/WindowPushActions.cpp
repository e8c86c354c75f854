#include "startup/ConsolePushTarget.h"

#include "bus/MessageCenter.h"
#include "channels/PhoneEventSink.h"
#include "common/SynchronizerManager.h"
#include "config/VMInfo.h"
#include "mainwindow/MainWindow.h"
#include "shortcuts/ShortCutsManager.h"
#include "startup/PhoneGlobals.h"
#include "startup/SingleApplication.h"

namespace {
class WindowPushActions : public ConsolePushTarget
{
public:
    void syncUuids(const QStringList &uuids) override
    {
        SynchronizerManager *sync = SynchronizerManager::getInstance();
        const QString own = getVmUuid();
        if (!own.isEmpty() && uuids.contains(own, Qt::CaseSensitive))
            sync->startSync(own);
        else
            sync->stopSync();
        MessageCenter::defaultCenter()->postModuleMessage("SYNC_CHANGED", nullptr);
    }

    void triggerBossKey(bool on) override
    {
        if (gMainWindow)
            emit gMainWindow->sigTriggerBosskeyWithParam(on);
    }

    void updateShortcut() override
    {
        if (ShortCutsManager *shortcuts = ShortCutsManager::_instance) {
            shortcuts->loadShortCutsKey();
            shortcuts->updateShortCutKey();
        }
    }

    qint64 windowHandle() override { return gMainWindow ? qint64(gMainWindow->winId()) : 0; }

    int setWindowGeometry(int width, int height, int x, int y) override
    {
        return gMainWindow ? gMainWindow->scaleWindowAndMove(width, height, x, y) : -1;
    }

    void saveWindowPos() override
    {
        if (gMainWindow)
            gMainWindow->setSaveWindowPos();
    }

    bool windowFrame(QRect *frame, bool *minimised) override
    {
        if (!gMainWindow)
            return false;
        *frame = gMainWindow->frameGeometry();
        *minimised = gMainWindow->isMinimized();
        return true;
    }

    bool restoreWindow() override
    {
        if (!gMainWindow)
            return false;
        if (gMainWindow->isMinimized())
            gMainWindow->showNormal();
        gMainWindow->raise();
        gMainWindow->activateWindow();
        return true;
    }

    bool placeWindow(int x, int y) override
    {
        if (!restoreWindow())
            return false;
        gMainWindow->move(x, y);
        return true;
    }

    void updateWebRtc(const QString &url) override
    {
        if (SingleApplication *app = SingleApplication::instance())
            app->rtcUrl = url;
        // The whole address: the restart names the phone shown after it.
        if (VMInfo *info = VMInfo::get())
            info->rtcurl = url.toLocal8Bit();
        PhoneEventSink::instance()->post(PhoneEventSink::VideoRestart);
    }
};
} // namespace

ConsolePushTarget *windowPushTarget()
{
    static WindowPushActions actions;
    return &actions;
}
