// The phone's switchable features (root, GMS, Xposed, audio S2M): their states
// asked of the phone, shown on the toolbar, and changed through the feature
// dialog, which restarts the phone or the window.
#include "mainwindow/FeatureSwitches.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowToolbar.h"

#include "channels/ConfigService.h"
#include "channels/GuestCommands.h"
#include "config/VMInfo.h"
#include "mainwindow/FeatureOpenDialog.h"
#include "startup/ConsoleRequest.h"
#include "toolbar/TipToolButton.h"
#include "util/OwnerThread.h"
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
    // Only a JSON string counts: "2" gives 2, while the number 2 has an empty toString() and gives
    // 0.
    return value.toString().toInt();
}
} // namespace

FeatureSwitches::FeatureSwitches(MainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

void FeatureSwitches::queryFeatureStatus()
{
    // The input method is the timer's context object, so the call is dropped if it is destroyed
    // within the delay.
    QTimer::singleShot(kFeatureImeCheckMs, m_window->inputMethod(), &PhoneInputMethod::enableMarketThenQuery);
    ConfigService *config = ConfigService::getInstance();
    const QString group = QStringLiteral("status");
    // The replies come on the channel's thread; the states are kept on the
    // GUI thread, and only while the window lives.
    QPointer<FeatureSwitches> self(this);
    // Carries a reply's work to the GUI thread and tests the pointer there, not on the channel's
    // thread. The object lives on the GUI thread, so it cannot vanish between the test and the
    // work.
    const auto onWindow = [self](std::function<void(FeatureSwitches *)> work) {
        onGuiThread([self, work] {
            if (self)
                work(self.data());
        });
    };
    config->getConfig(group, QStringLiteral("enable_su"), [onWindow](const QJsonValue &value) {
        const bool on = statusNumber(value) != 0;
        onWindow([on](FeatureSwitches *features) {
            // Stored before the signal goes out, because showRootState() reads the member. The
            // other two replies keep the same order.
            features->m_rootOn = on;
            emit features->m_window->sigUpdateRootStatus();
        });
    });
    config->getConfig(group, QStringLiteral("system_type"), [onWindow](const QJsonValue &value) {
        qDebug() << "systemtype" << value.toString();
        // One number answers for two features: 2 means GMS off and Xposed on.
        const int mask = statusNumber(value);
        onWindow([mask](FeatureSwitches *features) {
            features->m_pluginMask = mask;
            emit features->m_window->sigUpdatePluginStatus();
        });
    });
    config->getConfig(group, QStringLiteral("audio_s2m"), [onWindow](const QJsonValue &value) {
        const bool on = statusNumber(value) != 0;
        onWindow([on](FeatureSwitches *features) {
            features->m_audioS2MOn = on;
            emit features->m_window->sigUpdateAudioStatus();
        });
    });
}

void FeatureSwitches::showFeatureState(const char *actionName, bool on, const char *onWord, const char *offWord,
                                  const char *tipTitle, const char *tipOn, const char *tipOff)
{
    QAction *action = m_window->toolbar()->toolbarAction(QLatin1String(actionName));
    // Without such an action on the toolbar there is nothing to show.
    if (!action)
        return;
    const QString status = QLatin1String(on ? onWord : offWord);
    const QString title = QCoreApplication::translate("QObject", tipTitle);
    const QString content = MainWindow::tr(on ? tipOn : tipOff);
    // The button exists while its item waits in the overflow panel too.
    auto *widgetAction = qobject_cast<QWidgetAction *>(action);
    // Null when the action carries no widget or one of another type. The action then still gets
    // its status and tips, with its own text as the label.
    auto *button = qobject_cast<TipToolButton *>(widgetAction ? widgetAction->defaultWidget() : nullptr);
    action->setProperty("status", status);
    action->setProperty("tips", QStringList{title, content, button ? button->buttonText() : action->text()});
    if (!button)
        return;
    button->setProperty("status", status);
    button->setTipText(title, content);
    // A style sheet that selects on a property is not applied again when the property changes.
    // Unpolishing and polishing the button makes the new status visible.
    QApplication::style()->unpolish(button);
    QApplication::style()->polish(button);
}

void FeatureSwitches::showRootState()
{
    showFeatureState("actionRoot", m_rootOn, "unlock", "lock", "ToolTip_Root", "ToolTip_RootOpenContent",
                     "ToolTip_RootCloseContent");
}

void FeatureSwitches::showPluginState()
{
    // Read once, so both buttons show the same reply.
    const int mask = m_pluginMask;
    showFeatureState("actionGMS", mask & 1, "open", "close", "ToolTip_GMS", "ToolTip_GMSOpenContent",
                     "ToolTip_GMSCloseContent");
    showFeatureState("actionXPose", mask & 2, "open", "close", "ToolTip_XPosed", "ToolTip_XPosedOpenContent",
                     "ToolTip_XPosedCloseContent");
}

void FeatureSwitches::showAudioState()
{
    showFeatureState("actionAudioS2M", m_audioS2MOn, "open", "close", "ToolTip_AudioS2M",
                     "ToolTip_AudioS2MOpenContent", "ToolTip_AudioS2MCloseContent");
}

void FeatureSwitches::changePluginFeature(int kind)
{
    // Copied before the dialog opens: exec() runs an event loop in which a reply may change the
    // member. The command is then built from the same mask the dialog's state came from.
    const int mask = m_pluginMask;
    // The kinds of GMS and Xposed, 1 and 2, are also their bits in the mask, so mask 2 with
    // FeatureXposed gives on. Root is kept in a flag of its own.
    const bool current = kind == FeatureRoot ? bool(m_rootOn) : bool(mask & kind);
    FeatureOpenDialog dialog(kind, current, m_window);
    // The restart is confirmed only after OK, and refusing it leaves the phone unchanged since
    // nothing has been sent yet.
    if (dialog.exec() != QDialog::Accepted || !m_window->confirmDeviceRestart())
        return;
    const QByteArray command = featureCommand(kind, dialog.featureSwitch()->isChecked(), mask);
    // The window may be gone when the host answers, so the callback holds a guarded pointer and
    // tests it on the GUI thread.
    QPointer<MainWindow> self(m_window);
    sendHostCmd(command.constData(), [self](const QByteArray &) {
        // On the host-command thread: the restart request waits there, not on
        // the GUI thread.
        const QString request = QStringLiteral("host##%1##restart##%2").arg(getVmUuid()).arg(MainWindow::syncFlag());
        // Asked only once the host has answered the feature command, so the restart follows the
        // change. The console's answer is not looked at; the window is told to close either way.
        askConsole(request);
        onGuiThread([self] {
            if (self)
                emit self->sigCloseApp();
        });
    }, true);
}

void FeatureSwitches::changeAudioS2M()
{
    FeatureOpenDialog dialog(FeatureAudioS2M, m_audioS2MOn, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RodeMsgBox box(MainWindow::tr("Tips_IfCanRestartClient"), RodeMsgBox::Information, m_window);
    QPushButton *ok = box.addButton(MainWindow::tr("Btn_OK"), true);
    box.addButton(MainWindow::tr("Btn_Cancel"));
    box.exec();
    // Anything but the OK button ends here, before a command is sent.
    if (box.clickedButton() != ok)
        return;
    // The audio command does not use the plugin mask, so 0 is passed.
    const QByteArray command = featureCommand(FeatureAudioS2M, dialog.featureSwitch()->isChecked(), 0);
    QPointer<MainWindow> self(m_window);
    // The reply is only logged. No restart request goes to the console here; the window closes
    // whatever the host said.
    sendHostCmd(command.constData(), [self](const QByteArray &reply) {
        qDebug() << "audio_s2m" << reply;
        onGuiThread([self] {
            if (self)
                emit self->sigCloseApp();
        });
    }, true);
}
