// The phone's switchable features (root, GMS, Xposed, audio S2M): their states
// asked of the phone, shown on the toolbar, and changed through the feature
// dialog, which restarts the phone or the window.
#include "mainwindow/MainWindow.h"

#include "channels/ConfigService.h"
#include "channels/GuestCommands.h"
#include "common/UsageReport.h"
#include "config/VMInfo.h"
#include "mainwindow/FeatureOpenDialog.h"
#include "startup/ConsoleRequest.h"
#include "toolbar/TipToolButton.h"
#include "widgets/RodeMsgBox.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QJsonValue>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWidgetAction>

namespace {
constexpr int kFeatureImeCheckMs = 1000;

// A status reply: its text as a number, 0 for anything else.
int statusNumber(const QJsonValue &value)
{
    // Only a JSON string is read: "1" gives 1, but an unquoted 1 has no string value here and
    // gives 0, as does text that is not a number.
    return value.toString().toInt();
}
} // namespace

// Sends three independent requests whose replies may come in any order. Each reply is turned into
// a plain value on the channel's thread, then carried to the GUI thread, stored in its member and
// announced by its signal.
void MainWindow::queryFeatureStatus()
{
    QTimer::singleShot(kFeatureImeCheckMs, m_inputMethod, &PhoneInputMethod::enableMarketThenQuery);
    ConfigService *config = ConfigService::getInstance();
    const QString group = QStringLiteral("status");
    // The replies come on the channel's thread; the states are kept on the
    // GUI thread, and only while the window lives.
    QPointer<MainWindow> self(this);
    // The work is posted to qApp, which outlives the window, and the pointer is tested only when
    // the work runs. Testing it on the channel's thread would leave time for the window to go
    // between the test and the use.
    const auto onWindow = [self](std::function<void(MainWindow *)> work) {
        QMetaObject::invokeMethod(qApp, [self, work] {
            if (self)
                work(self.data());
        }, Qt::QueuedConnection);
    };
    config->getConfig(group, QStringLiteral("enable_su"), [onWindow](const QJsonValue &value) {
        const bool on = statusNumber(value) != 0;
        onWindow([on](MainWindow *window) {
            // The member is set before the signal goes out, because the slots that redraw the
            // button read the member and get no value passed.
            window->m_rootOn = on;
            emit window->sigUpdateRootStatus();
        });
    });
    config->getConfig(group, QStringLiteral("system_type"), [onWindow](const QJsonValue &value) {
        qDebug() << "systemtype" << value.toString();
        // One number carries two features: bit 1 is GMS and bit 2 is Xposed, so "3" means both are
        // on and "2" means Xposed alone.
        const int mask = statusNumber(value);
        onWindow([mask](MainWindow *window) {
            window->m_pluginMask = mask;
            emit window->sigUpdatePluginStatus();
        });
    });
    config->getConfig(group, QStringLiteral("audio_s2m"), [onWindow](const QJsonValue &value) {
        const bool on = statusNumber(value) != 0;
        onWindow([on](MainWindow *window) {
            window->m_audioS2MOn = on;
            emit window->sigUpdateAudioStatus();
        });
    });
}

// Puts one feature's state on its action and, if there is one, on its toolbar button. An action
// name that is not in m_actions is skipped without a message.
void MainWindow::showFeatureState(const char *actionName, bool on, const char *onWord, const char *offWord,
                                  const char *tipTitle, const char *tipOn, const char *tipOff)
{
    QAction *action = m_actions.value(QLatin1String(actionName));
    if (!action)
        return;
    const QString status = QLatin1String(on ? onWord : offWord);
    const QString title = QCoreApplication::translate("QObject", tipTitle);
    const QString content = tr(on ? tipOn : tipOff);
    // The button exists while its item waits in the overflow panel too.
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    // The button is null for a plain action and for a widget action holding some other widget. The
    // action still gets its properties in those cases.
    auto *button = qobject_cast<TipToolButton *>(widgetAction ? widgetAction->defaultWidget() : nullptr);
    action->setProperty("status", status);
    // The list has a fixed order of title, content and label, which a reader of the property has
    // to keep to.
    action->setProperty("tips", QStringList{title, content, button ? button->buttonText() : action->text()});
    if (!button)
        return;
    button->setProperty("status", status);
    button->setTipText(title, content);
    // Style sheet rules that test a property are not applied again when it changes. Without this
    // pair the button would keep the look of its former status.
    QApplication::style()->unpolish(button);
    QApplication::style()->polish(button);
}

void MainWindow::onUpdateRootStatus()
{
    showFeatureState("actionRoot", m_rootOn, "unlock", "lock", "ToolTip_Root", "ToolTip_RootOpenContent",
                     "ToolTip_RootCloseContent");
}

void MainWindow::onUpdatePluginStatus()
{
    // Read once, so both buttons are drawn from the same value. With a mask of 2, GMS shows
    // "close" and Xposed shows "open".
    const int mask = m_pluginMask;
    showFeatureState("actionGMS", mask & 1, "open", "close", "ToolTip_GMS", "ToolTip_GMSOpenContent",
                     "ToolTip_GMSCloseContent");
    showFeatureState("actionXPose", mask & 2, "open", "close", "ToolTip_XPosed", "ToolTip_XPosedOpenContent",
                     "ToolTip_XPosedCloseContent");
}

void MainWindow::onUpdateAudioStatus()
{
    showFeatureState("actionAudioS2M", m_audioS2MOn, "open", "close", "ToolTip_AudioS2M",
                     "ToolTip_AudioS2MOpenContent", "ToolTip_AudioS2MCloseContent");
}

bool MainWindow::confirmDeviceRestart()
{
    RodeMsgBox box(tr("Tips_IfCanRestartDevice"), RodeMsgBox::Information, this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    return box.clickedButton() == ok;
}

// Changes root, GMS or Xposed in a fixed order: the feature dialog, the restart question, the
// command to the phone, the restart request, and last the closing of the window. Refusing either
// dialog leaves the phone untouched.
void MainWindow::changePluginFeature(int kind)
{
    // Copied before the dialogs open: their event loops let queued status replies change
    // m_pluginMask, and the command should build on the state the user was shown.
    const int mask = m_pluginMask;
    // Root has a flag of its own. For the other two the kind is also the bit in the mask, so the
    // constants have to match the bits used in onUpdatePluginStatus.
    const bool current = kind == FeatureRoot ? bool(m_rootOn) : bool(mask & kind);
    FeatureOpenDialog dialog(kind, current, this);
    if (dialog.exec() != QDialog::Accepted || !confirmDeviceRestart())
        return;
    const QByteArray command = featureCommand(kind, dialog.featureSwitch()->isChecked(), mask);
    QPointer<MainWindow> self(this);
    sendHostCmd(command.constData(), [self](const QByteArray &) {
        // On the host-command thread: the restart request waits there, not on
        // the GUI thread.
        const QString request = QStringLiteral("host##%1##restart##%2").arg(getVmUuid()).arg(syncFlag());
        // The answer is not looked at, so the window closes whether or not the restart was
        // accepted. The close is posted only after this call returns, which keeps the request
        // ahead of the shutdown.
        askConsole(request);
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                emit self->sigCloseApp();
        }, Qt::QueuedConnection);
    }, true);
}

void MainWindow::clickRoot()
{
    reportClickEvent(QStringLiteral("cloud-root"));
    changePluginFeature(FeatureRoot);
}

void MainWindow::clickGMS()
{
    reportClickEvent(QStringLiteral("cloud-gms"));
    changePluginFeature(FeatureGms);
}

void MainWindow::clickXPose()
{
    reportClickEvent(QStringLiteral("cloud-xpose"));
    changePluginFeature(FeatureXposed);
}

// Unlike the plugin features, this one needs only the window restarted, so it asks a different
// question and sends the console no request.
void MainWindow::clickAudioS2M()
{
    reportClickEvent(QStringLiteral("cloud-audio_s2m"));
    FeatureOpenDialog dialog(FeatureAudioS2M, m_audioS2MOn, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RodeMsgBox box(tr("Tips_IfCanRestartClient"), RodeMsgBox::Information, this);
    QPushButton *ok = box.addButton(tr("Btn_OK"), true);
    box.addButton(tr("Btn_Cancel"));
    box.exec();
    if (box.clickedButton() != ok)
        return;
    const QByteArray command = featureCommand(FeatureAudioS2M, dialog.featureSwitch()->isChecked(), 0);
    QPointer<MainWindow> self(this);
    sendHostCmd(command.constData(), [self](const QByteArray &reply) {
        qDebug() << "audio_s2m" << reply;
        // The reply is logged only and does not decide whether the window closes. The signal has
        // to be emitted on the GUI thread, and only if the window still exists by then.
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                emit self->sigCloseApp();
        }, Qt::QueuedConnection);
    }, true);
}
