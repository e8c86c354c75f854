// Phone switching: the switch guard, the window's side of a switch to the
// previous, next or a picked phone (or the same phone after an operator
// change), the refresh once the console has named the phone, the phone list
// under the title and the operator and resolution panel.
#include "mainwindow/MainWindow.h"

#include "mainwindow/ScriptBars.h"
#include "mainwindow/WindowMenu.h"
#include "mainwindow/WindowTitleBar.h"
#include "mainwindow/WindowToolbar.h"

#include "bus/MessageCenter.h"
#include "channels/PingService.h"
#include "channels/WebRtcService.h"
#include "common/StartupQueries.h"
#include "common/SynchronizerManager.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "mainwindow/OperatorSelectWidget.h"
#include "platform/RtcLibrary.h"
#include "scripts/ScriptFilesManager.h"
#include "startup/PhoneGlobals.h"
#include "startup/SingleApplication.h"
#include "toolbar/DeviceSelectWidget.h"
#include "util/UiHelpers.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"
#include "video/RtcSession.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QActionEvent>
#include <QWidgetAction>

namespace {
constexpr int kSwitchRestartEverything = 19;
constexpr int kCannotSwitchTipMs = 4000;

// Toolbar actions shown by the bit of the phone's feature mask.
const char *const kFeatureActions[] = {"actionGMS",    "actionXPose", "actionProfile",    "actionGps",
                                       "actionRoot",   "actionCamera", "actionADB",       "actionInputrecord",
                                       "actionAudioS2M", "actionChangeRes"};

bool isSyncSource()
{
    const QString own = getVmUuid();
    return !own.isEmpty() && SynchronizerManager::getInstance()->name() == own;
}

} // namespace

void MainWindow::setSwitchEnabled(bool enabled)
{
    m_switchEnabled = enabled;
    for (const char *name : {"prevdevice-button", "nextdevice-button", "delaytime-button"}) {
        if (QWidget *control = m_titleWidget->findChild<QWidget *>(QLatin1String(name)))
            control->setEnabled(enabled);
    }
    for (const char *name : {"actionPrevDevice", "actionNextDevice"}) {
        if (QAction *action = m_toolbar->toolbarAction(QLatin1String(name)))
            action->setEnabled(enabled);
    }
    QVariant state(enabled);
    MessageCenter::defaultCenter()->postModuleMessage("ENABLE_SWITCH", &state);
    if (m_switchTimer->isActive())
        m_switchTimer->stop();
    if (!enabled)
        m_switchTimer->start();
}

void MainWindow::clickPrevDevice()
{
    if (isSyncSource()) {
        showTip(tr("Tips_CannotSwitchWhenSync"), QString(), kCannotSwitchTipMs, QString());
        return;
    }
    switchDevice(QString(), -1);
}

void MainWindow::clickNextDevice()
{
    if (isSyncSource()) {
        showTip(tr("Tips_CannotSwitchWhenSync"), QString(), kCannotSwitchTipMs, QString());
        return;
    }
    switchDevice(QString(), 1);
}

void MainWindow::beginSwitch(const QString &waitingText)
{
    m_reconnectPanel->hide();
    setSwitchEnabled(false);
    // The restarted video attaches them again for the new phone.
    RtcLibrary::instance()->loginCallback(nullptr, nullptr);
    m_waitingLabel->setText(waitingText);
    ::firstFrameShown = false;
    m_waitingPanel->show();
    m_waitingPanel->raise();
}

void MainWindow::switchDevice(const QString &uuid, int offset)
{
    beginSwitch(tr("Lb_SwitchingDevice"));
    if (SingleApplication *app = SingleApplication::instance())
        app->switchDevice(uuid, offset);
}

void MainWindow::switchOperator()
{
    beginSwitch(tr("Lb_SwitchingTip"));
    if (SingleApplication *app = SingleApplication::instance())
        app->switchDevice(getVmUuid(), 1);
}

void MainWindow::refreshAfterSwitch()
{
    // A recording belongs to the phone it was made on.
    m_scriptBars->hideForSwitch(m_restartVideoOnReconnect);
    if (m_sessionLost) {
        m_sessionLost = false;
        m_restartVideoOnReconnect = true;
        restartService(kSwitchRestartEverything);
    } else {
        // Both channels post their loss; the reconnection reads the new
        // address from the phone record.
        if (PingService *ping = gPingService)
            ping->closeSocket();
        // A signalling channel that never connected posts no loss: the video
        // is then restarted for the new phone here.
        if (gWebRtcService && gWebRtcService->status() == PersistentChannelService::Connected)
            gWebRtcService->dropConnection();
        else
            requestVideoRestart();
    }
    if (m_firstFrameTimer->isActive())
        m_firstFrameTimer->stop();
    m_firstFrameTimer->start();
    runStartupQueries();

    m_titleBar->buildTitleText();
    setFrameTitle(titleText());
    setWindowTitle(titleText());

    const VMInfo *info = VMInfo::get();
    const int features = info ? info->featuresupport : 0;
    for (int bit = 0; bit < int(sizeof kFeatureActions / sizeof *kFeatureActions); ++bit) {
        if (QAction *action = m_toolbar->toolbarAction(QLatin1String(kFeatureActions[bit])))
            action->setVisible(features & (1 << bit));
    }
    updateToolbarAppearance();

    m_windowMenu->refreshPhoneRows();

    ScriptFilesManager::getInstance()->loadFilesInfo(true);
    queryFeatureStatus();
}

void MainWindow::slotTitleClick()
{
    setButtonNoHover(m_titleLabel);
    if (isSyncSource())
        return;
    auto *list = new DeviceSelectWidget(nullptr);
    list->loadDeviceList();
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(list);
    auto *menu = new NotAutoHideMenu(nullptr);
    m_deviceListMenu = menu;
    connect(list, &DeviceSelectWidget::sig_manualHide, menu, &QMenu::close);
    // The list grows when the console's answer replaces its busy row: the
    // menu measures its items again as it does for a changed action.
    connect(list, &DeviceSelectWidget::sig_loaded, menu, [menu, action] {
        QActionEvent changed(QEvent::ActionChanged, action);
        QCoreApplication::sendEvent(menu, &changed);
    });
    menu->addAction(action);
    menu->exec(m_titleLabel->mapToGlobal(QPoint(0, int(m_titleLabel->height() + gScale))));
    delete menu;
    m_deviceListMenu = nullptr;
    // Takes the list with it.
    delete action;
}

void MainWindow::clickSelectOperatorAndResolution()
{
    if (QWidget *indicator = m_titleWidget->findChild<QWidget *>(QStringLiteral("delaytime-button")))
        setButtonNoHover(indicator);
    if (OperatorSelectWidget *previous = m_operatorSelect.data()) {
        previous->setParent(nullptr);
        previous->deleteLater();
        m_operatorSelect = nullptr;
    }
    m_operatorSelect = new OperatorSelectWidget(this);
    auto *action = new QWidgetAction(this);
    action->setDefaultWidget(m_operatorSelect);
    auto *menu = new NotAutoHideMenu(nullptr);
    menu->setObjectName(QStringLiteral("mainwindow_operator_menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(action);
    connect(m_operatorSelect, &OperatorSelectWidget::sig_updateResolution, this,
            [this] { m_titleBar->showResolution(); });
    const int w = menu->actionGeometry(action).width();
    const QPoint at(x() + (width() - w) / 2, int(y() + 32 * gScale));
    QPointer<NotAutoHideMenu> guard(menu);
    menu->exec(at);
    delete guard.data();
    delete action;
}

OperatorSelectWidget *MainWindow::operatorSelectWidget() const
{
    return m_operatorSelect.data();
}
