// Operations on the phone as a device: restart, restore and change of
// motherboard through the console, the ADB switch of the window menu, the
// clean-up of background processes, shaking, the volume keys, the device
// profile, and the payment pages of the menu.
#include "mainwindow/MainWindow.h"

#include "mainwindow/FeatureOpenDialog.h"
#include "mainwindow/FeatureSwitches.h"
#include "mainwindow/WindowMenu.h"

#include "channels/GuestCommands.h"
#include "common/SynchronizerManager.h"
#include "common/UsageReport.h"
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "input/WindowShakeManager.h"
#include "startup/ConsoleRequest.h"
#include "toolbar/ChangeProfileDialog.h"
#include "widgets/RodeMsgBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QThreadPool>

namespace {
constexpr int kCloseAfterOperationMs = 1000;
constexpr int kCleanupNoticeMs = 500;
constexpr int kCleanupNoticeShownMs = 5000;
constexpr int kVolumeUpKey = 115;
constexpr int kVolumeDownKey = 114;

// The rc of a data-carrying answer; false without a readable answer.
bool answerRc(const QString &answer, int *rc)
{
    // A readable answer without an rc field gives 0, which the caller takes as success. An
    // unreadable one leaves *rc untouched.
    QJsonObject reply;
    if (!readConsoleReply(answer, &reply))
        return false;
    *rc = reply.value(QStringLiteral("rc")).toInt(0);
    return true;
}

// Adds the sync notice to a confirmation box when the synchronizer has a name, so it has to be
// called before the box is executed.
void addSyncModeLabel(RodeMsgBox &box)
{
    if (SynchronizerManager::getInstance()->name().isEmpty())
        return;
    QLabel *label = box.addLabel(QCoreApplication::translate("MainWindow", "Lb_YouAreInSyncMode"), false);
    label->setObjectName(QStringLiteral("RodeLabelText_Regular_12_Magenta"));
}

// Passes the command to the followers' phones, and does nothing while sync is closed. The callers
// end each line with a newline.
void mirrorHostCommand(const char *line)
{
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    if (sync->isSyncOpen())
        sync->send(SynchronizerManager::HostCmd, QByteArray(line));
}
} // namespace

int MainWindow::syncFlag()
{
    return SynchronizerManager::getInstance()->syncFlag();
}

// Builds a request such as host##<id>##restart##0, the last field being the sync flag. The outcome
// is handled in onHostOperationAnswer, so a caller goes on before it is known.
void MainWindow::sendHostOperation(const QString &action)
{
    const QString command = QStringLiteral("host##%1##%2##%3").arg(getVmUuid(), action).arg(syncFlag());
    askConsoleLater(command, this, [this](const QString &answer) { onHostOperationAnswer(answer); });
}

void MainWindow::onHostOperationAnswer(const QString &answer)
{
    int rc = -1;
    if (answerRc(answer, &rc) && rc == 0) {
        // The window closes a second after the console has accepted the operation. With this as
        // the timer's context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(kCloseAfterOperationMs, this, [this] { emit sigCloseApp(); });
        return;
    }
    // Closing now would leave the user with a phone that was never touched.
    RodeMsgBox box(tr("Tips_DeviceOperationFailed"), RodeMsgBox::Error, this);
    box.addButton(tr("Btn_OK"), true);
    box.exec();
}

void MainWindow::clickNormalRestart()
{
    RodeMsgBox box(tr("Tips_AreYouSureToReboot"), RodeMsgBox::Information, this);
    addSyncModeLabel(box);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    // Cancel and closing the box by other means both end here, since only the OK button's own
    // pointer counts as consent.
    if (box.clickedButton() != ok)
        return;
    sendHostOperation(QStringLiteral("restart"));
    // Sent right after the request, without waiting for the console's answer about this phone.
    mirrorHostCommand("reboot\n");
}

void MainWindow::clickRestore()
{
    RodeMsgBox box(tr("Tips_AreYouSureToRestore"), RodeMsgBox::Warning, this);
    addSyncModeLabel(box);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    // The box starts unticked and stateChanged fires only on a change, so the button has to be
    // disabled by hand at first. From then on it follows the tick.
    ok->setEnabled(false);
    QCheckBox *confirm = box.addCheckbox(tr("Chk_ComfirmExec"), false);
    connect(confirm, &QCheckBox::stateChanged, ok, [ok](int state) { ok->setEnabled(state == Qt::Checked); });
    box.exec();
    if (box.clickedButton() != ok)
        return;
    sendHostOperation(QStringLiteral("restore"));
    mirrorHostCommand("factory_reset\n");
}

void MainWindow::clickChangeMotherboard()
{
    RodeMsgBox box(tr("Title_ChangeMotherBoard"), tr("Tips_ChangeMotherBoard"), RodeMsgBox::Warning, this);
    box.setBoxMaximumWidth(int(500 * gScale));
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    QCheckBox *keepData = box.addCheckbox(tr("Chk_KeepData"), true);
    // Unticking only warns: the warning has a single button and does not put the tick back. The
    // warning is a child of the first box, so it opens on top of it.
    connect(keepData, &QCheckBox::stateChanged, &box, [&box](int state) {
        if (state != Qt::Unchecked)
            return;
        RodeMsgBox warning(QCoreApplication::translate("MainWindow", "Tips_OperationWillCleanData"),
                           RodeMsgBox::Warning, &box);
        warning.addButton(QCoreApplication::translate("MainWindow", "Btn_OK"), true);
        warning.exec();
    });
    box.exec();
    if (box.clickedButton() != ok)
        return;
    // The tick is read after the box has closed, while the box and its children still exist.
    // Ticked asks for deep_restart, which keeps the data; unticked asks for change_board.
    sendHostOperation(keepData->isChecked() ? QStringLiteral("deep_restart") : QStringLiteral("change_board"));
}

// Shows the window menu and refreshes its ADB row while it is open. The query is sent before exec,
// because exec does not return until the menu is closed.
void MainWindow::setMenu()
{
    QMenu *menu = m_windowMenu->buildWindowMenu();
    menu->adjustSize();
    const QString query = QStringLiteral("queryadb##%1").arg(getVmUuid());
    askConsoleLater(query, this, [this](const QString &answer) {
        QJsonObject reply;
        if (!readConsoleReply(answer, &reply))
            return;
        const int rc = reply.value(QStringLiteral("rc")).toInt(0);
        // A readable answer with a nonzero rc is shown as port 0. An unreadable one returned
        // above, so the row keeps what it showed.
        emit sigUpdateAdbStatus(rc == 0 ? reply.value(QStringLiteral("port")).toInt(0) : 0);
    });
    menu->exec(m_windowMenu->windowMenuPosition(menu));
    // The rows and actions stay the window's: the menu only showed them.
    for (QAction *action : menu->actions())
        menu->removeAction(action);
    // actions() returns its list by value, so the loop above walks a copy while the menu's own
    // list shrinks. The menu can go only once it has been emptied.
    delete menu;
}

void MainWindow::onUpdateAdbStatus(int nPort)
{
    m_windowMenu->showAdbPort(nPort, false);
}

// The switch on the menu has already moved when this runs, so each failure has to put it back to
// !on. The answer decides between three endings: a port to show, ADB off, or a failure message.
void MainWindow::switchAdb(bool on)
{
    const QString command = QStringLiteral("switchadb##%1##%2")
                                .arg(getVmUuid(), on ? QStringLiteral("enable") : QStringLiteral("disable"));
    askConsoleLater(command, this, [this, on](const QString &answer) {
        QJsonObject reply;
        if (!readConsoleReply(answer, &reply)) {
            // Nobody answered: the phone's ADB is as it was.
            m_windowMenu->setAdbSwitchQuietly(!on);
            return;
        }
        const int rc = reply.value(QStringLiteral("rc")).toInt(0);
        const int port = reply.value(QStringLiteral("port")).toInt(0);
        // Turning on needs both rc 0 and a real port. With rc 0 and port 0 the request to enable
        // falls through to the failure box, while the request to disable is accepted by the next
        // test.
        if (rc == 0 && port > 0) {
            m_windowMenu->showAdbPort(port, true);
            return;
        }
        if (rc == 0 && !on) {
            m_windowMenu->showAdbPort(0, true);
            return;
        }
        // The switch goes back to what the phone has, without asking again.
        m_windowMenu->setAdbSwitchQuietly(!on);
        RodeMsgBox box(tr("Tips_Port_Allocation_Failed"), RodeMsgBox::Information, this);
        box.addButton(tr("Btn_OK"), true);
        box.exec();
    });
}

void MainWindow::clickKillProcess()
{
    reportClickEvent(QStringLiteral("cloud-kill_process"));
    killGuestProcesses();
    // The notice follows a timer and not a reply from the phone, so it appears half a second later
    // whatever the clean-up achieved.
    QTimer::singleShot(kCleanupNoticeMs, this,
                       [this] { emit showTrayMsg(tr("Tips_FinishMemoryCleanup"), kCleanupNoticeShownMs, 0); });
}

void MainWindow::clickShake()
{
    reportClickEvent(QStringLiteral("cloud-shake"));
    WindowShakeManager *shaker = WindowShakeManager::getInstance();
    // A click during a running shake is reported but starts no second one.
    if (!shaker->isShaking())
        shaker->shake();
}

// Before the phone's window is ready the click is dropped whole: it is neither reported, sent to
// the phone nor passed to the followers.
void MainWindow::clickVolumeup()
{
    const VMInfo *info = VMInfo::get();
    if (!info || !info->windowReady)
        return;
    reportClickEvent(QStringLiteral("cloud-volume_up"));
    // The key event goes out from a pool thread, so a slow guest channel does not hold up the GUI.
    QThreadPool::globalInstance()->start([] { sendGuestKeyEvent(0, kVolumeUpKey); });
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    // Followers get the word "up" and not the key code, as a message kind of its own.
    if (sync->isSyncOpen())
        sync->send(SynchronizerManager::VolumeChange, QByteArray("up"));
}

void MainWindow::clickVolumedown()
{
    const VMInfo *info = VMInfo::get();
    if (!info || !info->windowReady)
        return;
    reportClickEvent(QStringLiteral("cloud-volume_down"));
    // As for volume up, the guest call is kept off the GUI thread; the lambda captures nothing, so
    // it does not depend on the window's lifetime.
    QThreadPool::globalInstance()->start([] { sendGuestKeyEvent(0, kVolumeDownKey); });
    SynchronizerManager *sync = SynchronizerManager::getInstance();
    if (sync->isSyncOpen())
        sync->send(SynchronizerManager::VolumeChange, QByteArray("down"));
}

void MainWindow::clickProfile()
{
    reportClickEvent(QStringLiteral("cloud-profile"));
    ChangeProfileDialog dialog(this);
    // Connected before exec, since the dialog can ask for the close while it is still open.
    // closeApp then runs inside the dialog's event loop and hides the dialog with the other
    // windows.
    connect(&dialog, &ChangeProfileDialog::sigCloseApp, this, &MainWindow::closeApp);
    dialog.exec();
}

void MainWindow::clickUpgrade()
{
    // No answer handler is given, so nothing in the window changes with the result.
    postConsoleRequest(QStringLiteral("payment##%1##upgrade").arg(getVmUuid()));
}

void MainWindow::clickRenewal()
{
    postConsoleRequest(QStringLiteral("payment##%1##renewal").arg(getVmUuid()));
}

// ---- Feature switches

void MainWindow::queryFeatureStatus()
{
    m_features->queryFeatureStatus();
}

void MainWindow::onUpdateRootStatus()
{
    m_features->showRootState();
}

void MainWindow::onUpdatePluginStatus()
{
    m_features->showPluginState();
}

void MainWindow::onUpdateAudioStatus()
{
    m_features->showAudioState();
}

bool MainWindow::isRootOn() const
{
    return m_features->isRootOn();
}

bool MainWindow::isAudioS2MOn() const
{
    return m_features->isAudioS2MOn();
}

int MainWindow::pluginMask() const
{
    return m_features->pluginMask();
}

// True only for a click on OK; Cancel and a dismissed box both count as a refusal.
bool MainWindow::confirmDeviceRestart()
{
    RodeMsgBox box(tr("Tips_IfCanRestartDevice"), RodeMsgBox::Information, this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    return box.clickedButton() == ok;
}

void MainWindow::clickRoot()
{
    reportClickEvent(QStringLiteral("cloud-root"));
    // Root, GMS and Xposed share one routine, and the constant passed tells it which is meant.
    // Audio S2M has its own.
    m_features->changePluginFeature(FeatureRoot);
}

void MainWindow::clickGMS()
{
    reportClickEvent(QStringLiteral("cloud-gms"));
    m_features->changePluginFeature(FeatureGms);
}

void MainWindow::clickXPose()
{
    reportClickEvent(QStringLiteral("cloud-xpose"));
    m_features->changePluginFeature(FeatureXposed);
}

void MainWindow::clickAudioS2M()
{
    reportClickEvent(QStringLiteral("cloud-audio_s2m"));
    m_features->changeAudioS2M();
}
