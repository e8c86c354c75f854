// Closing the phone window ends the program; the loss of the phone and the
// boss key hide it.
#include "mainwindow/MainWindow.h"

#include "bus/MessageCenter.h"
#include "channels/VInputService.h"
#include "config/ComputerMute.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "channels/GuestCommands.h"
#include "common/SynchronizerManager.h"
#include "input/DevInput.h"
#include "mainwindow/CloseWatchdog.h"
#include "mainwindow/WindowStates.h"
#include "media/CameraFrame.h"
#include "media/AudioRecordManager.h"
#include "media/CameraNotify.h"
#include "media/PopMessageManager.h"
#include "platform/RtcLibrary.h"
#include "startup/PhoneGlobals.h"
#include "startup/SingleApplication.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeMsgBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QThread>

namespace {
// Together the two numbers bound the wait in closeApp: 10 passes of 100 ms, so one second at most.
constexpr int kPendingInputWaitMs = 100;
constexpr int kPendingInputWaits = 10;
} // namespace

// The whole shutdown runs before the base class sees the event. A second close event passes
// through closeApp without effect, because m_closing is already set.
void MainWindow::closeEvent(QCloseEvent *event)
{
    closeApp();
    RodeBaseDialog::closeEvent(event);
}

// Writes nothing unless the user's save_window_size setting is on and the phone's data is there,
// so earlier saved values then stay as they were.
void MainWindow::saveWindowForNextStart()
{
    CustomConfig *settings = CustomConfig::getInstance();
    if (!settings->value(QStringLiteral("save_window_size"), false).toBool())
        return;
    const VMInfo *info = VMInfo::get();
    if (!info)
        return;
    const bool fullScreen = isFullSrc();
    // In full screen the current position describes the screen and not the window, so the one kept
    // from before is stored.
    const QPoint at = fullScreen ? m_states->posBeforeFullScreen() : pos();
    const double scale = (fullScreen || m_maximized) ? m_states->scaleBeforeFullScreen() : info->sizeFactor;
    settings->setValue(QStringLiteral("save_window_status"), fullScreen);
    settings->setValue(QStringLiteral("last_window_x"), at.x());
    settings->setValue(QStringLiteral("last_window_y"), at.y());
    // Stored as a percentage: a factor of 0.5 is written as 50, so a reader has to divide by 100.
    settings->setValue(QStringLiteral("last_window_scale"), scale * 100);
    settings->setValue(QStringLiteral("last_window_width"), info->phoneWidth);
    settings->setValue(QStringLiteral("last_window_height"), info->phoneHeight);
    settings->setValue(QStringLiteral("last_orientation"), info->orientation);
}

void MainWindow::closeApp()
{
    if (m_closing)
        return;
    // The windows go first, because the steps below can hold the GUI thread for a second or more.
    const QWidgetList shown = QApplication::topLevelWidgets();
    for (QWidget *widget : shown) {
        if (widget->isVisible())
            widget->hide();
    }
    m_closing = true;
    saveWindowForNextStart();

    CameraNotify *camera = CameraNotify::instance();
    if (camera->isRunning())
        camera->stopCameraMonitor(CameraFrame::stopCommand(getVmUuid()));
    camera->releaseFrames();
    // Before anything that may be slow: the close watchdog ends the process
    // without the stops that would otherwise let go of the ring.
    AudioRecordManager::detachIfMade();

    // Keys still held are let go while the input channel is up; the loop below then gives their
    // events time to leave the queue.
    releaseAllKeys();
    // The service pointer is read again on each pass and may be null. An empty queue ends the wait
    // at once, and a stuck one is given up after the last pass.
    for (int i = 0; i < kPendingInputWaits; ++i) {
        VInputService *input = gVInputService;
        if (!input || input->pendingCount() <= 0)
            break;
        QThread::msleep(kPendingInputWaitMs);
    }
    // The released keys have reached the followers' ring: it goes too.
    SynchronizerManager::getInstance()->stopSync();
    // Started after the bounded wait, so its time is spent on the RTC shutdown and on leaving the
    // event loop.
    startCloseWatchdog(kCloseWatchdogMs);
    RtcLibrary::instance()->uninit();
    QCoreApplication::quit();
}

void MainWindow::triggerBosskeyForStatus(bool isOn)
{
    if (g_isBackground)
        return;
    MessageCenter *bus = MessageCenter::defaultCenter();
    ComputerMute *mute = ComputerMute::get();
    if (isOn) {
        if (m_devInput)
            m_devInput->releaseAll(true);
        bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
        // The state has to be read before the next line mutes the computer, or it would always
        // read as muted. A computer that was muted beforehand therefore stays muted when the boss
        // key is undone.
        m_mutedBeforeBossKey = mute->GetDeviceState() != 0;
        mute->SetDeviceMute(1);
        return;
    }
    bus->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
    if (SingleApplication *app = SingleApplication::instance())
        app->_activateWindow();
    raise();
    if (!m_mutedBeforeBossKey)
        mute->SetDeviceMute(0);
}

void MainWindow::onShowTrayMsg(QString info, int delayMs, int type)
{
    // A pop-up lives its own 10 s, whatever the sender asks.
    Q_UNUSED(delayMs)
    PopMessageManager::instance()->showTrayMessage(type, titleText(), info);
}

void MainWindow::onShowTrayMsg(QString info, int delayMs)
{
    onShowTrayMsg(info, delayMs, 0);
}
