// Operations on every selected phone: shell commands through the command
// sending road with the phones marked waiting, the app and profile dialogs,
// ADB, the id copy, and the account-side removal and rename requests.
#include "phone_page/DuvurAvoriveWidget.h"

#include "adb/AdbBatchDialog.h"
#include "batch_dialogs/BatchChangeProfileDialog.h"
#include "batch_dialogs/BatchCloneDialog.h"
#include "batch_dialogs/BatchDestoryDialog.h"
#include "batch_dialogs/BatchInstallDialog.h"
#include "batch_dialogs/BatchRunDialog.h"
#include "batch_dialogs/BatchUninstallDialog.h"
#include "bus/MessageCenter.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/PhoneCommandTexts.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/RemoteListRefresh.h"
#include "phone_page/ModifyPhonesNameDialog.h"
#include "preview/PreviewWidget.h"
#include "shell/ConsoleMainWindow.h"
#include "util/OwnerThread.h"
#include "util/ProfileCommand.h"
#include "util/SharedHelpers.h"
#include "web_api/ModifyGuestService.h"
#include "widgets/RodeMsgBox.h"
#include "windowlink/ClientManager.h"
#include "windowlink/WindowLinkPeers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {
// Feature numbers passed to selectedPhonesSupporting: 4 picks the phones for the new-profile
// batch, 64 those for the ADB batch.
constexpr int kFeatureNewProfile = 4;
constexpr int kFeatureAdb = 64;
constexpr int kRefreshDelayMsecs = 2000;


// Null while there is no main window, so code that calls into the window must test the result
// first, as the home command's reply does.
QWidget *mainWindowWidget()
{
    return gMainWindow ? gMainWindow->widget() : nullptr;
}

// The byte arrays behind the constData() pointers are temporaries that die at the end of this
// statement, so those pointers hold only while the call runs. The callback is moved on and may be
// empty.
void sendHost(const ItemInfo *phone, const QByteArray &command, CommandCallback callback)
{
    sendHostCommand(phone->guestuuid.toLocal8Bit().constData(), phone->getIp().toLocal8Bit().constData(),
                    phone->getPort(), command.constData(), false, std::move(callback));
}

void sendGuest(const ItemInfo *phone, const QByteArray &command, CommandCallback callback)
{
    sendGuestCommand(phone->guestuuid.toLocal8Bit().constData(), phone->getIp().toLocal8Bit().constData(),
                     phone->getPort(), command.constData(), false, std::move(callback));
}

void postWaitStatus(const QString &uuid)
{
    // Listeners get a list even for one phone. The variant is a local passed by address, so the
    // pointer must not be kept beyond this function.
    const QVariant payload(QStringList { uuid });
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &payload);
}

// The state is stored before the message goes out, so a listener that reads the phone on the
// message already finds 4.
void markWaiting(ItemInfo *phone)
{
    phone->setWaitingStatus(4);
    postWaitStatus(phone->guestuuid);
}

// The reply (or failure) of a restart, restore or new profile: the phone
// shows its next wait state; restart and restore close its window first.
CommandCallback waitStateAtReply(const QString &uuid, int state, bool closeWindow)
{
    // Replies come on a worker thread; the bus and the phone model belong to
    // the GUI thread, so the rest of the work runs there.
    return onGuiThreadCall([uuid, state, closeWindow](const QByteArray &) {
        if (closeWindow) {
            // With no window manager there is no window to close; the wait state is still updated
            // below.
            if (ClientManager *windows = ClientManager::getInstanceIfAny())
                windows->quitClient(uuid);
        }
        // The phone is looked up again by uuid because a reload may have dropped the item since
        // the command was sent. The reply body is ignored, so success and failure lead to the same
        // state.
        if (ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid))
            phone->setWaitingStatus(state);
        postWaitStatus(uuid);
    });
}

using PropCommands = QByteArray (*)(int deviceType);

// The command text is built from the deviceType held at this moment, so the type must be known
// before the call. The empty callback means that no answer is handled.
void sendTypedProp(const ItemInfo *phone, PropCommands commands)
{
    sendGuest(phone, commands(phone->deviceType), CommandCallback());
}

// A phone whose device type is not known yet is asked for it first; the phone
// is found again by uuid, as a reload may have dropped it meanwhile.
void sendPropToSelected(const QList<ItemInfo *> &phones, PropCommands commands)
{
    // A deviceType of -1 stands for not known yet. Phones with a known type get their command at
    // once, the others only after their host has answered, so commands need not go out in list
    // order.
    for (const ItemInfo *phone : phones) {
        if (phone->deviceType != -1) {
            sendTypedProp(phone, commands);
            continue;
        }
        // Only the uuid goes into the callback, never the item pointer, which could dangle by the
        // time the reply arrives.
        const QString uuid = phone->guestuuid;
        sendHost(phone, "get_device_type", onGuiThreadCall([uuid, commands](const QByteArray &reply) {
                     bool ok = false;
                     // A reply of "2" and a newline is trimmed and parsed to 2. An empty or
                     // non-numeric reply leaves ok false, and that phone gets no command.
                     const int type = reply.trimmed().toInt(&ok);
                     ItemInfo *known = PhoneManager::getInstance()->findItem(uuid);
                     if (!ok || !known)
                         return;
                     // Storing the type in the model spares the query the next time a command is
                     // sent to this phone.
                     known->deviceType = type;
                     sendTypedProp(known, commands);
                 }));
    }
}

} // namespace

// Splits the selection by feature: with three phones selected and one lacking it, the result has
// two pairs and the counter grows by one. The counter is added to, not reset, so callers start it
// at 0.
QList<QPair<QString, QString>> DuvurAvoriveWidget::selectedPhonesSupporting(int feature, int *counter) const
{
    QList<QPair<QString, QString>> phones;
    const PhoneManager *model = PhoneManager::getInstance();
    for (const ItemInfo *phone : selectedPhones()) {
        if (supportFeature(phone->feature, feature, model->getPackageInfo(phone->module).feature_support))
            phones.append({ phone->guestuuid, phone->nametag });
        else if (counter)
            ++*counter;
    }
    return phones;
}

bool DuvurAvoriveWidget::confirmBatch(const QString &title, const QString &text, int msgType, bool askCheck)
{
    // Without a title of its own the box keeps its default one.
    const std::unique_ptr<RodeMsgBox> made = title.isEmpty()
        ? std::make_unique<RodeMsgBox>(text, msgType, this)
        : std::make_unique<RodeMsgBox>(title, text, msgType, this);
    RodeMsgBox &box = *made;
    QPushButton *ok = box.addButton(tr("Btn_OK"), true, false, true);
    box.addButton(tr("Btn_Cancel"), false, false, true);
    if (askCheck) {
        // OK stays disabled until the box is ticked, and clearing the tick disables it again, so a
        // command asked for with askCheck cannot be confirmed by a single click.
        ok->setEnabled(false);
        QCheckBox *check = box.addCheckbox2(tr("Chk_ComfirmExec"), false);
        check->setChecked(false);
        connect(check, &QCheckBox::stateChanged, ok,
                [ok](int state) { ok->setEnabled(state == Qt::Checked); });
    }
    box.exec();
    // Only a click on OK counts as consent; Cancel gives false. The comparison has to happen while
    // the box, which holds the button, still exists.
    return box.clickedButton() == ok;
}

// Blocks until the user closes the box, so whatever a caller does next, such as opening its own
// dialog, waits for that.
void DuvurAvoriveWidget::showNotice(const QString &text)
{
    RodeMsgBox box(text, RodeMsgBox::Information, this);
    box.addButton(tr("Btn_OK"), true, false, true);
    box.exec();
}

void DuvurAvoriveWidget::refreshPreviewLater()
{
    // Passing this as the context object makes Qt drop the timer call if the page is destroyed
    // within the two seconds, so the lambda never uses a dead m_preview.
    QTimer::singleShot(kRefreshDelayMsecs, Qt::CoarseTimer, this,
                       [this] { m_preview->refreshCurrentPage(); });
}

void DuvurAvoriveWidget::onactionClickBatchRestart()
{
    // The number of selected phones is the plural argument of tr(). The selection is read again
    // after the box closes, and that second reading decides which phones restart.
    if (!confirmBatch(QString(), tr("Tips_AreYouSureToRestartSelectedDevices", nullptr, selectedPhones().size()),
                      RodeMsgBox::Information, false))
        return;
    for (ItemInfo *phone : selectedPhones()) {
        // The phone shows state 4 from markWaiting until the reply callback sets it to 0 and
        // closes its window.
        sendHost(phone, "reboot", waitStateAtReply(phone->guestuuid, 0, true));
        markWaiting(phone);
    }
    m_preview->refreshCurrentPage();
}

void DuvurAvoriveWidget::onactionClickBatchRestore()
{
    // Restore asks more firmly than restart: a warning box whose OK needs the check box ticked
    // first.
    if (!confirmBatch(tr("Title_ImportantHint"),
                      tr("Tips_AreYouSureToRestoreSelectedDevices", nullptr, selectedPhones().size()),
                      RodeMsgBox::Warning, true))
        return;
    for (ItemInfo *phone : selectedPhones()) {
        // Unlike restart, the reply moves the phone on to state 3 rather than 0.
        sendHost(phone, "factory_reset", waitStateAtReply(phone->guestuuid, 3, true));
        markWaiting(phone);
    }
    m_preview->refreshCurrentPage();
}

void DuvurAvoriveWidget::onactionClickBatchNewPhone()
{
    int unsupported = 0;
    QStringList uuids;
    // Phones without the feature are only counted here, so one notice covers them all and the
    // dialog gets just the uuids that qualify.
    for (const auto &phone : selectedPhonesSupporting(kFeatureNewProfile, &unsupported))
        uuids << phone.first;
    if (unsupported > 0)
        showNotice(tr("Tips_YouHaveDeviceNotSupportThisFunction"));

    BatchChangeProfileDialog dialog(uuids, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!confirmBatch(tr("Title_ImportantHint"),
                      tr("Tips_AreYouSureToNewPhoneForSelectedDevices"),
                      RodeMsgBox::Information, false))
        return;
    const bool custom = dialog.isCustomizeProfile();
    QStringList refused;
    for (const auto &profile : dialog.deviceProfiles()) {
        // The dialogs ran their own event loops, so a phone may have left the model meanwhile; its
        // profile is then skipped.
        ItemInfo *phone = PhoneManager::getInstance()->findItem(profile.first);
        if (!phone)
            continue;
        QByteArray command;
        // Only Ready leads to a command. Refused also records the phone's name for the notice at
        // the end, and any other outcome skips the phone silently.
        const ProfileCommand::Outcome outcome = ProfileCommand::build(custom, profile.second, &command);
        if (outcome == ProfileCommand::Outcome::Refused)
            refused << phone->nametag;
        if (outcome != ProfileCommand::Outcome::Ready)
            continue;
        // The window stays open here, as closeWindow is false; the reply only sets the state to 0.
        sendHost(phone, command, waitStateAtReply(phone->guestuuid, 0, false));
        markWaiting(phone);
    }
    if (!refused.isEmpty())
        showNotice(tr("Tips_InvalidProfileCode")
                       .arg(refused.join(QStringLiteral(", "))));
}

void DuvurAvoriveWidget::onactionClickBatchClearBackground()
{
    if (!confirmBatch(QString(), tr("Tips_ConfirmToKillTheProcess"),
                      RodeMsgBox::Information, false))
        return;
    sendPropToSelected(selectedPhones(), PhoneCommandTexts::killAll);
    refreshPreviewLater();
}

void DuvurAvoriveWidget::onactionClickBatchShake()
{
    sendPropToSelected(selectedPhones(), PhoneCommandTexts::shake);
    refreshPreviewLater();
}

void DuvurAvoriveWidget::onactionClickBatchHome()
{
    for (const ItemInfo *phone : selectedPhones()) {
        const QString uuid = phone->guestuuid;
        sendGuest(phone, PhoneCommandTexts::homeIntent(), onGuiThreadCall([uuid](const QByteArray &) {
                      // The main window is fetched when the reply arrives, not when the command is
                      // sent, as it may be gone by then. The call goes by name, so renaming
                      // sigRefreshItem would fail at run time, not at compile time.
                      if (QWidget *main = mainWindowWidget())
                          QMetaObject::invokeMethod(main, "sigRefreshItem", Q_ARG(QString, uuid));
                  }));
    }
}

void DuvurAvoriveWidget::enableAdbFor(const QList<QPair<QString, QString>> &phones)
{
    QStringList uuids;
    for (const auto &phone : phones)
        uuids.append(phone.first);
    // An empty list sends no request at all.
    if (!uuids.isEmpty())
        WindowLinkPeers::instance()->enableAdb(uuids);
}

void DuvurAvoriveWidget::onactionClickBatchAdb()
{
    int unsupported = 0;
    const QList<QPair<QString, QString>> phones = selectedPhonesSupporting(kFeatureAdb, &unsupported);
    enableAdbFor(phones);
    if (unsupported > 0)
        showNotice(tr("Tips_YouHaveDeviceNotSupportThisFunction"));
    // The dialog is a member that is reused, so its phones are replaced on each run before it is
    // shown. show() returns at once, unlike the exec() of the other batch dialogs.
    m_adbDialog->setDeviceInfos(phones);
    m_adbDialog->show();
}

void DuvurAvoriveWidget::onactionClickBatchDestoryExpiredPhone()
{
    BatchDestoryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!confirmBatch(
            tr("Title_ImportantHint"),
            tr("Tips_AreYouSureToDeleteExpiredPhoneForSelectedDevices"),
            RodeMsgBox::Warning, false))
        return;
    // The phones come from the dialog's own choice, not from the page's selection. Their uuids
    // travel in one request, joined by '-', with no extra parameters.
    ModifyGuestService::getInstance()->addRequest(
        QStringLiteral("deleteexpireguest"), dialog.selectedUuids().join(QLatin1Char('-')), QStringList(),
        QStringList(), RemoteListRefresh::afterReply);
}

void DuvurAvoriveWidget::sendBatchRename(const QString &prefix, int start)
{
    QStringList uuids;
    for (const ItemInfo *phone : selectedPhones())
        uuids << phone->guestuuid;
    // Names and values pair up by index: prefix "Shop" and start 5 send nametag=Shop and
    // position=5. One request covers all selected phones, and no single phone's name is composed
    // here.
    ModifyGuestService::getInstance()->addRequest(
        QStringLiteral("modifynametag"), uuids.join(QLatin1Char('-')),
        QStringList { QStringLiteral("nametag"), QStringLiteral("position") },
        QStringList { prefix, QString::number(start) }, RemoteListRefresh::afterReply);
}

void DuvurAvoriveWidget::onactionClickBatchModifyName()
{
    ModifyPhonesNameDialog dialog(mainWindowWidget());
    dialog.allowEmptyPrefix = true;
    if (dialog.exec() != QDialog::Accepted)
        return;
    sendBatchRename(dialog.prefix(), dialog.startNumber());
}

void DuvurAvoriveWidget::onactionClickBatchGetUuids()
{
    QStringList uuids;
    for (const ItemInfo *phone : selectedPhones())
        uuids << phone->guestuuid;
    // One uuid per line, in display order, replacing what the clipboard held.
    QApplication::clipboard()->setText(uuids.join(QLatin1Char('\n')), QClipboard::Clipboard);
}

// Takes ownership, so the dialog must come from new and must not be used afterwards. The preview
// refresh is scheduled whatever the dialog's result was.
void DuvurAvoriveWidget::runAppDialog(QDialog *dialog)
{
    dialog->exec();
    delete dialog;
    refreshPreviewLater();
}

void DuvurAvoriveWidget::onactionClickBatchInstallApp()
{
    runAppDialog(new BatchInstallDialog(selectedPhones(), this));
}

void DuvurAvoriveWidget::onactionClickBatchUninstallApp()
{
    // The same dialog class serves two commands: 0 is passed for uninstalling, 1 for stopping
    // apps.
    runAppDialog(new BatchUninstallDialog(selectedPhones(), 0, this));
}

void DuvurAvoriveWidget::onactionClickBatchKillApp()
{
    runAppDialog(new BatchUninstallDialog(selectedPhones(), 1, this));
}

void DuvurAvoriveWidget::onactionClickBatchRunApp()
{
    runAppDialog(new BatchRunDialog(selectedPhones(), this));
}

// The page's selection is not handed over, and no preview refresh follows.
void DuvurAvoriveWidget::onbtnClickBatchClonePhone()
{
    BatchCloneDialog dialog(mainWindowWidget());
    dialog.exec();
}
