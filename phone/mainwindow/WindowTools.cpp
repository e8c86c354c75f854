// The toolbar's tools, each in a window of its own: the phone's position, the
// ADB command window, the camera with its choice and viewfinder and the
// arrangement of the phone windows; and the loading of the phone's position at
// start.
#include "mainwindow/WindowTools.h"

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
// Width and height of the viewfinder window in pixels.
constexpr int kViewfinderSide = 500;
// Long enough to read a sentence with an error in it.
constexpr int kDeviceProblemTipMs = 15000;
} // namespace

WindowTools::WindowTools(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

void WindowTools::startToolJobs()
{
    Gps *gps = Gps::instance();
    // The GPS keys move the same position the map sets.
    GpsTouchMgr::getInstance()->setPositionSender(
        [gps](double latitude, double longitude) { gps->sendPosition(latitude, longitude); });
    // Loading only writes the defaults and queues two requests, which never
    // waits: done here, it cannot outlive the window's record of the phone.
    gps->loadPosition();
}

// The dialog is made on first use and kept. A click while it is already open does not pop it up
// again.
void WindowTools::clickGpsDialog()
{
    reportClickEvent(QStringLiteral("cloud-gps"));
    if (!m_gpsDialog)
        m_gpsDialog = new GpsDialog(m_window);
    if (!m_gpsDialog->isVisible())
        m_gpsDialog->popup();
}

void WindowTools::clickADB()
{
    reportClickEvent(QStringLiteral("cloud-adb"));
    if (!m_adbDialog) {
        m_adbDialog = new AdbBatchDialog(m_window);
        // The emitting thread waits until onGetAdbPort has run here and receives its result. The
        // signal must therefore come from another thread: from this one it would wait for itself.
        connect(m_adbDialog, &AdbBatchDialog::sig_getAdbPort, this, &WindowTools::onGetAdbPort,
                Qt::BlockingQueuedConnection);
    }
    const SingleApplication *app = SingleApplication::instance();
    // Set on every click, so a kept dialog also gets the current name; the name is empty without
    // an application instance.
    m_adbDialog->setDeviceInfos({qMakePair(getVmUuid(), app ? app->nametag : QString())});
    m_adbDialog->show();
}

// Asks the console for the port and waits up to m_adbPortWaitMs, holding up this object's thread
// meanwhile. Returns 0 when no usable reply comes or when its port is missing or not a whole
// number.
int WindowTools::onGetAdbPort(QString strUuid)
{
    QJsonObject reply;
    if (!readConsoleReply(askConsoleWithin(QStringLiteral("adbenable##%1").arg(strUuid), m_adbPortWaitMs), &reply))
        return 0;
    return reply.value(QStringLiteral("port")).toInt(0);
}

CameraNotify *WindowTools::cameraNotify() const
{
    return CameraNotify::instance();
}

// The two blocking connections carry an answer back to the emitter, which must run on another
// thread or it would wait for itself. The remaining ones expect no answer.
void WindowTools::connectCameraForwarding()
{
    CameraNotify *camera = CameraNotify::instance();
    connect(camera, &CameraNotify::sig_selectCameraType, this, &WindowTools::onSelectCamera,
            Qt::BlockingQueuedConnection);
    connect(camera, &CameraNotify::sig_openViewfinder, this, &WindowTools::onOpenFakeCameraViewfinder);
    connect(camera, &CameraNotify::sig_closeViewfinder, this, &WindowTools::onCloseFakeCameraViewfinder);
    connect(camera, &CameraNotify::sig_showOpenViewfinder, this, &WindowTools::showOpenViewfinder,
            Qt::BlockingQueuedConnection);
    connect(camera, &CameraNotify::sig_cameraUnavailable, this, [this](const QString &reason) {
        m_window->showTip(MainWindow::tr("Tips_CameraUnavailable").arg(reason), QString(), kDeviceProblemTipMs,
                          QString());
    });
    // The query may be asked after the window is gone; it then answers false, as it does without a
    // picture or for a square one.
    QPointer<MainWindow> self(m_window);
    camera->setLandscapeQuery(m_window, [self] {
        const QWidget *picture = self ? self->renderWidget() : nullptr;
        return picture && picture->width() > picture->height();
    });
    // The phone's own camera request: the choice waits for the user, which
    // must hold neither the message channel nor the GUI thread.
    PhoneEventSink::instance()->setCameraRequestHandler(
        [] { QThreadPool::globalInstance()->start([] { CameraNotify::instance()->requestFromPhone(); }); });
}

void WindowTools::clickCamera()
{
    reportClickEvent(QStringLiteral("cloud-camera"));
    // Started on a pool thread, because a blocking signal to this object raised on the GUI thread
    // would lock up.
    QThreadPool::globalInstance()->start([] { CameraNotify::instance()->showCameraCapture(); });
}

// Returns the remembered camera without asking, otherwise the user's choice, or -1 when the dialog
// is dismissed. Dismissing leaves the stored setting as it was.
int WindowTools::onSelectCamera()
{
    RodeConfig *config = RodeConfig::getInstance();
    bool known = false;
    const int remembered = config->getRodeConfig(ConfigKeys::Preference::rememberCamera).toInt(&known);
    // toInt gives 0 for a value that is no number, so known keeps that from passing as a choice. A
    // stored -1 means that nothing is remembered.
    if (known && remembered != -1)
        return remembered;

    CameraChoiceDialog dialog(m_window);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    const int choice = dialog.choice();
    // Choosing 1 without ticking the box stores -1, so the next request asks again.
    config->setRodeConfig(ConfigKeys::Preference::rememberCamera, dialog.remembers() ? choice : -1);
    return choice;
}

void WindowTools::onOpenFakeCameraViewfinder(bool bUseFake)
{
    // An earlier viewfinder is closed and detached from the window before the new one takes its
    // place. Its deletion is left to the event loop, so events still being handled do not lose
    // their widget.
    if (m_viewfinder) {
        m_viewfinder->accept();
        m_viewfinder->setParent(nullptr);
        m_viewfinder->deleteLater();
    }
    auto *viewfinder = new CaptureViewWidget(bUseFake, m_window);
    m_viewfinder = viewfinder;
    connect(viewfinder, &CaptureViewWidget::sig_viewfinderCapture, CameraNotify::instance(),
            &CameraNotify::onCapturePic);
    // The size is set before centring, which depends on it.
    viewfinder->setGeometry(QRect(viewfinder->pos(), QSize(kViewfinderSide, kViewfinderSide)));
    viewfinder->center(m_window);
    viewfinder->show();
}

// The result tells the waiting emitter whether there was a viewfinder to show. Raising and
// activating are needed because show() alone does not bring forward a window that is already
// visible.
bool WindowTools::showOpenViewfinder()
{
    if (!m_viewfinder)
        return false;
    m_viewfinder->show();
    m_viewfinder->raise();
    m_viewfinder->activateWindow();
    return true;
}

// m_viewfinder is not cleared here, so a viewfinder that outlives its closing can be shown again
// by showOpenViewfinder.
void WindowTools::onCloseFakeCameraViewfinder()
{
    if (m_viewfinder && m_viewfinder->isVisible())
        m_viewfinder->close();
}

CaptureViewWidget *WindowTools::viewfinder() const
{
    return m_viewfinder.data();
}

void WindowTools::clickWindowArrangement()
{
    if (!m_winArrangeDialog) {
        m_winArrangeDialog = new WindowArrangementDialog(m_window);
        // The button follows the stored setting, not the signal, so the setting must be saved
        // before the signal is emitted. A title bar without that button is left as it is.
        connect(m_winArrangeDialog, &WindowArrangementDialog::sig_updateWinArrangeConfig, this, [this] {
            auto *align = m_window->titleBar()->findChild<QToolButton *>(QStringLiteral("align-button"));
            if (align)
                align->setVisible(
                    RodeConfig::getInstance()->getRodeConfig(ConfigKeys::Preference::show_sortwindow_button).toBool());
        });
    }
    m_winArrangeDialog->popup();
}
