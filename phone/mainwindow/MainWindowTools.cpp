// The toolbar's tools, each in a window of its own: the phone's position, the
// ADB command window, the camera with its choice and viewfinder, the change of
// the phone's resolution and the arrangement of the phone windows; and the
// loading of the phone's position at start.
#include "mainwindow/MainWindow.h"

#include "adb/AdbBatchDialog.h"
#include "channels/GuestCommands.h"
#include "channels/PhoneEventSink.h"
#include "common/UsageReport.h"
#include "config/ConfigKeys.h"
#include "config/CustomConfig.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "config/VMInfo.h"
#include "input/GpsTouchMgr.h"
#include "media/CameraChoiceDialog.h"
#include "media/CameraNotify.h"
#include "media/CaptureViewWidget.h"
#include "media/Gps.h"
#include "media/GpsDialog.h"
#include "startup/ConsoleRequest.h"
#include "startup/SingleApplication.h"
#include "toolbar/ChangeResolutionDialog.h"
#include "toolbar/WindowArrangementDialog.h"
#include "video/RenderWidget.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeTitleWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace {
constexpr int kViewfinderSide = 500;
// The time between the console's answer to the restart request and the signal that closes this
// window's program.
constexpr int kCloseAfterResolutionMs = 1000;
} // namespace

void MainWindow::startToolJobs()
{
    Gps *gps = Gps::instance();
    // The GPS keys move the same position the map sets.
    GpsTouchMgr::getInstance()->setPositionSender(
        [gps](double latitude, double longitude) { gps->sendPosition(latitude, longitude); });
    // Loading only writes the defaults and queues two requests, which never
    // waits: done here, it cannot outlive the window's record of the phone.
    gps->loadPosition();
}

// The dialog is made on the first click and kept as the window's child. A click while it is
// visible changes nothing.
void MainWindow::clickGpsDialog()
{
    reportClickEvent(QStringLiteral("cloud-gps"));
    if (!m_gpsDialog)
        m_gpsDialog = new GpsDialog(this);
    if (!m_gpsDialog->isVisible())
        m_gpsDialog->popup();
}

void MainWindow::clickADB()
{
    reportClickEvent(QStringLiteral("cloud-adb"));
    // The connection is made together with the dialog, so that later clicks don't add a second one
    // and have each port request answered twice.
    if (!m_adbDialog) {
        m_adbDialog = new AdbBatchDialog(this);
        // The dialog needs the port as a return value, so the emitting thread waits until the slot
        // has run on the window's thread. The signal must therefore come from another thread;
        // emitted on the window's own, it would deadlock.
        connect(m_adbDialog, &AdbBatchDialog::sig_getAdbPort, this, &MainWindow::onGetAdbPort,
                Qt::BlockingQueuedConnection);
    }
    // The phone's entry is set again on each click, with an empty name when there is no
    // application object.
    const SingleApplication *app = SingleApplication::instance();
    m_adbDialog->setDeviceInfos({qMakePair(getVmUuid(), app ? app->nametag : QString())});
    m_adbDialog->show();
}

// Runs on the window's thread while the emitter is held, so the question to the console has a time
// limit, m_adbPortWaitMs. The result is 0 when the reply can't be read or carries no port.
int MainWindow::onGetAdbPort(QString strUuid)
{
    QJsonObject reply;
    if (!readConsoleReply(askConsoleWithin(QStringLiteral("adbenable##%1").arg(strUuid), m_adbPortWaitMs), &reply))
        return 0;
    return reply.value(QStringLiteral("port")).toInt(0);
}

CameraNotify *MainWindow::cameraNotify() const
{
    return CameraNotify::instance();
}

// Camera requests begin on worker threads and reach the window through these connections. The two
// signals whose result is needed, the choice of camera and the showing of an open viewfinder,
// block the emitter until the slot returns, so they must not be emitted on the window's thread.
// Opening and closing return nothing and need no such wait.
void MainWindow::connectCameraForwarding()
{
    CameraNotify *camera = CameraNotify::instance();
    connect(camera, &CameraNotify::sig_selectCameraType, this, &MainWindow::onSelectCamera,
            Qt::BlockingQueuedConnection);
    connect(camera, &CameraNotify::sig_openViewfinder, this, &MainWindow::onOpenFakeCameraViewfinder);
    connect(camera, &CameraNotify::sig_closeViewfinder, this, &MainWindow::onCloseFakeCameraViewfinder);
    connect(camera, &CameraNotify::sig_showOpenViewfinder, this, &MainWindow::showOpenViewfinder,
            Qt::BlockingQueuedConnection);
    // The query can outlive the window, so it holds a guarded pointer and answers false once the
    // window or its picture is gone. A picture of 1280 by 720 counts as landscape; 720 by 1280 or
    // a square one does not.
    QPointer<MainWindow> self(this);
    camera->setLandscapeQuery(this, [self] {
        const QWidget *picture = self ? self->renderWidget() : nullptr;
        return picture && picture->width() > picture->height();
    });
    // The phone's own camera request: the choice waits for the user, which
    // must hold neither the message channel nor the GUI thread.
    PhoneEventSink::instance()->setCameraRequestHandler(
        [] { QThreadPool::globalInstance()->start([] { CameraNotify::instance()->requestFromPhone(); }); });
}

// The capture runs on a pool thread because it may ask for the camera through a blocking
// connection to this window. Started on the window's thread, it would wait for itself.
void MainWindow::clickCamera()
{
    reportClickEvent(QStringLiteral("cloud-camera"));
    QThreadPool::globalInstance()->start([] { CameraNotify::instance()->showCameraCapture(); });
}

// Returns the chosen camera, or -1 when the user cancels. In the stored preference -1 means "ask
// each time", as does a value that is no number; any other number is returned without a dialog.
int MainWindow::onSelectCamera()
{
    RodeConfig *config = RodeConfig::getInstance();
    bool known = false;
    const int remembered = config->getRodeConfig(ConfigKeys::Preference::rememberCamera).toInt(&known);
    if (known && remembered != -1)
        return remembered;

    CameraChoiceDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    const int choice = dialog.choice();
    // An accepted choice without the remember mark writes -1, so the next request asks again. A
    // cancelled dialog has returned before this and leaves the preference as it was.
    config->setRodeConfig(ConfigKeys::Preference::rememberCamera, dialog.remembers() ? choice : -1);
    return choice;
}

// At most one viewfinder is current: an earlier one is finished and detached from the window
// before the new one takes its place.
void MainWindow::onOpenFakeCameraViewfinder(bool bUseFake)
{
    if (m_viewfinder) {
        m_viewfinder->accept();
        m_viewfinder->setParent(nullptr);
        // The deletion waits for the event loop, so a call still running inside the old viewfinder
        // can return first.
        m_viewfinder->deleteLater();
    }
    auto *viewfinder = new CaptureViewWidget(bUseFake, this);
    m_viewfinder = viewfinder;
    connect(viewfinder, &CaptureViewWidget::sig_viewfinderCapture, CameraNotify::instance(),
            &CameraNotify::onCapturePic);
    // The size is set before centring, because the centred position depends on it.
    viewfinder->setGeometry(QRect(viewfinder->pos(), QSize(kViewfinderSide, kViewfinderSide)));
    viewfinder->center(this);
    viewfinder->show();
}

// Tells the waiting camera thread whether there was a viewfinder to bring to the front. On false
// nothing has been shown.
bool MainWindow::showOpenViewfinder()
{
    if (!m_viewfinder)
        return false;
    m_viewfinder->show();
    m_viewfinder->raise();
    m_viewfinder->activateWindow();
    return true;
}

void MainWindow::onCloseFakeCameraViewfinder()
{
    if (m_viewfinder && m_viewfinder->isVisible())
        m_viewfinder->close();
}

CaptureViewWidget *MainWindow::viewfinder() const
{
    return m_viewfinder.data();
}

// Nothing is applied until the user has accepted the dialog, picked a mode other than the current
// one and confirmed the restart. The confirmation is the last test, so choosing the current mode
// again doesn't ask for it.
void MainWindow::clickChangeResolution()
{
    reportClickEvent(QStringLiteral("cloud-change_res"));
    if (m_resolutionList.isEmpty()) {
        RodeMsgBox box(tr("Tips_NotGetResolutionInfo"), RodeMsgBox::Information, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
        return;
    }
    ChangeResolutionDialog dialog(m_resolutionMode, m_resolutionList, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int mode = dialog.selectedMode();
    if (mode == m_resolutionMode || !confirmDeviceRestart())
        return;
    applyResolutionMode(mode);
}

// Records the mode, stores its width and height in the settings, tells the phone's host, then asks
// the console for a restart and closes the program. The steps after the host command hang on its
// reply, so the restart isn't requested before the host has answered.
void MainWindow::applyResolutionMode(int mode)
{
    m_resolutionMode = mode;
    // Only the first entry with this mode counts. When the list has none, the stored width and
    // height stay as they were, but the command is still sent.
    for (const ResolutionInfo &entry : qAsConst(m_resolutionList)) {
        if (entry.mode != mode)
            continue;
        CustomConfig *settings = CustomConfig::getInstance();
        settings->setValue(QStringLiteral("res_width"), entry.width);
        settings->setValue(QStringLiteral("res_height"), entry.height);
        break;
    }
    QPointer<MainWindow> self(this);
    const QByteArray command = QByteArrayLiteral("set_resolution ") + QByteArray::number(mode);
    sendHostCmd(
        command.constData(),
        [self](const QByteArray &) {
            // On the host-command thread: the console's answer is waited for
            // here, and not read.
            askConsole(QStringLiteral("host##%1##fake_restart##%2").arg(getVmUuid()).arg(syncFlag()));
            // The window may be destroyed while the console is being asked, and testing the
            // guarded pointer is reliable only on the GUI thread. The closing step is therefore
            // queued to the application object, which doesn't depend on the window.
            QMetaObject::invokeMethod(
                qApp,
                [self] {
                    if (!self)
                        return;
                    // The window is the timer's context, so the timer is dropped if the window
                    // goes within that second and the pointer inside is still valid when it fires.
                    QTimer::singleShot(kCloseAfterResolutionMs, self.data(), [self] { emit self->sigCloseApp(); });
                },
                Qt::QueuedConnection);
        },
        true);
}

void MainWindow::clickWindowArrangement()
{
    if (!m_winArrangeDialog) {
        m_winArrangeDialog = new WindowArrangementDialog(this);
        connect(m_winArrangeDialog, &WindowArrangementDialog::sig_updateWinArrangeConfig, this, [this] {
            // The button is looked up by its object name at each change; a title bar without it is
            // passed over.
            auto *align = m_titleWidget->findChild<QToolButton *>(QStringLiteral("align-button"));
            if (align)
                align->setVisible(
                    RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::show_sortwindow_button).toBool());
        });
    }
    m_winArrangeDialog->popup();
}
