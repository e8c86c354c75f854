/*
 * Connects the verbs to the running console's model, windows and services. Reads run a lambda on
 * the model's thread and wait for it at most kModelWaitMs; changes to windows and marks are handed
 * to the GUI thread without a result; phone commands, downloads, settings and web requests go to
 * their channel together with the reply callback. Results of bounded reads lie in shared objects
 * that the lambda holds too, so giving up the wait leaves no dangling reference. A read that got
 * no answer returns the empty value of its type.
 */
#include "commands/ConsoleCommandPeers.h"

#include "adb/AdbManager.h"
#include "bus/MessageCenter.h"
#include "child_accounts/ChildAccountManager.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/ConfigService.h"
#include "phone_channels/DownloadFileService.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/RemoteListRefresh.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/ConsoleServices.h"
#include "util/BoundedCall.h"
#include "util/OwnerThread.h"
#include "web_api/ModifyGuestService.h"
#include "windowlink/ClientManager.h"

#include <QMetaObject>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace {
// Long enough for a busy GUI thread, short enough that a console waiting for
// its request threads at exit is not held.
constexpr int kModelWaitMs = 5000;

QObject *model()
{
    return PhoneManager::getInstance();
}

void postCommandWaitStatus(const QString &uuid)
{
    // A list of one id, built afresh for each notice.
    const QVariant payload(QStringList { uuid });
    MessageCenter::defaultCenter()->postModuleMessage("PREV_DEVICE_WAIT_STATUS", &payload);
}
} // namespace

bool ConsoleCommandPeers::isLoggedIn()
{
    // Shared with the lambda instead of captured by reference, because this function can return
    // before the lambda has run. The value is read only after answered has proved true.
    auto loggedIn = std::make_shared<bool>(false);
    const bool answered = runOnThreadBounded(
        model(), [loggedIn] { *loggedIn = !ConsoleServices::instance()->userName().isEmpty(); },
        kModelWaitMs);
    return answered && *loggedIn;
}

QVector<CommandPhone> ConsoleCommandPeers::findPhones(const QStringList &uuids)
{
    // Sized before the lookup, so entry i belongs to uuids.at(i); an id without a phone keeps its
    // default entry, whose empty uuid makes isFound() false.
    auto phones = std::make_shared<QVector<CommandPhone>>(uuids.size());
    const bool answered = runOnThreadBounded(
        model(),
        [phones, uuids] {
            PhoneManager *manager = PhoneManager::getInstance();
            for (int i = 0; i < uuids.size(); ++i) {
                // The pointer is used inside this lambda only, on the model's thread; what leaves
                // it is a copy of the fields.
                const ItemInfo *item = manager->findItem(uuids.at(i));
                if (!item)
                    continue;
                CommandPhone &phone = (*phones)[i];
                // Setting the uuid is what turns the entry into a found one.
                phone.uuid = item->guestuuid;
                phone.nametag = item->nametag;
                phone.ip = item->getIp();
                phone.port = item->getPort();
                phone.status = item->status;
                phone.feature = item->feature;
                phone.deviceType = item->deviceType;
                phone.module = item->module;
                phone.package = manager->getPackageInfo(item->module);
            }
        },
        kModelWaitMs);
    // Keeps one entry per id even without an answer, since handleClone indexes the result by the
    // position of the id.
    return answered ? *phones : QVector<CommandPhone>(uuids.size());
}

QString ConsoleCommandPeers::deviceInfos()
{
    auto text = std::make_shared<QString>();
    const bool answered = runOnThreadBounded(
        model(), [text] { *text = PhoneManager::getInstance()->onGetDeviceInfos(); }, kModelWaitMs);
    return answered ? *text : QString();
}

void ConsoleCommandPeers::sendHost(const CommandPhone &phone, const QByteArray &command, Reply reply)
{
    // The byte arrays made by toLocal8Bit() are temporaries that live until this call returns, so
    // their pointers are good for the call itself and no longer.
    sendHostCommand(phone.uuid.toLocal8Bit().constData(), phone.ip.toLocal8Bit().constData(), phone.port,
                    command.constData(), false, std::move(reply));
}

void ConsoleCommandPeers::sendGuest(const CommandPhone &phone, const QByteArray &command, Reply reply)
{
    sendGuestCommand(phone.uuid.toLocal8Bit().constData(), phone.ip.toLocal8Bit().constData(), phone.port,
                     command.constData(), false, std::move(reply));
}

void ConsoleCommandPeers::sendHostForPreview(const CommandPhone &phone, const QByteArray &command, Reply reply)
{
    sendHostCommandForPreview(phone.uuid.toLocal8Bit().constData(), phone.ip.toLocal8Bit().constData(),
                              phone.port, command.constData(), false, std::move(reply));
}

void ConsoleCommandPeers::downloadFile(const CommandPhone &phone, const QString &path, int kind,
                                       DownloadReply reply)
{
    // Adapts the service's three-argument callback to DownloadReply by dropping the two strings;
    // it runs for each piece, so reply is copied into the lambda and stays usable.
    DownloadFileService::getInstance()->downloadFile(
        phone.uuid, phone.ip, phone.port, path, kind,
        [reply](QString, QString, QByteArray piece) { reply(piece); });
}

void ConsoleCommandPeers::getConfig(const CommandPhone &phone, const QString &group, const QString &key,
                                    ConfigReply reply)
{
    ConfigService::getInstance()->request(phone.uuid, phone.ip, phone.port, group, key, std::move(reply));
}

void ConsoleCommandPeers::webRequest(const QString &action, const QString &uuid, const QStringList &keys,
                                     const QStringList &values, Reply done)
{
    // A request that was not queued is answered here with an empty body, which serviceOutcome
    // reports as a failed request. Without this the verb would wait out its whole time. The lambda
    // holds a copy of done, so done can still be called here.
    if (!ModifyGuestService::getInstance()->addRequest(action, uuid, keys, values,
                                                       [done](const QByteArray &body) { done(body); }))
        done(QByteArray());
}

void ConsoleCommandPeers::markWaiting(const QString &uuid, int state)
{
    onGuiThread([uuid, state] {
        // Looked up again by id, as the phone may have left the model since the verb copied it;
        // then neither the state nor the notice is sent.
        ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
        if (!phone)
            return;
        phone->setWaitingStatus(state);
        postCommandWaitStatus(uuid);
    });
}

void ConsoleCommandPeers::quitWindow(const QString &uuid)
{
    onGuiThread([uuid] {
        if (ClientManager *windows = ClientManager::getInstanceIfAny())
            windows->quitClient(uuid);
    });
}

void ConsoleCommandPeers::refreshItem(const QString &uuid)
{
    onGuiThread([uuid] {
        // The method is found by its name at run time, so renaming it in the window breaks this
        // call without a compile error. Without a window nothing is refreshed.
        if (gMainWindow && gMainWindow->widget())
            QMetaObject::invokeMethod(gMainWindow->widget(), "sigRefreshItem", Q_ARG(QString, uuid));
    });
}

void ConsoleCommandPeers::refreshRemoteList()
{
    RemoteListRefresh::request();
}

bool ConsoleCommandPeers::setDeviceType(const QString &uuid, int deviceType)
{
    auto found = std::make_shared<bool>(false);
    const bool answered = runOnThreadBounded(
        model(),
        [found, uuid, deviceType] {
            // Lookup and write share one run on the model's thread, so the record cannot go away
            // between them.
            if (ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid)) {
                phone->deviceType = deviceType;
                *found = true;
            }
        },
        kModelWaitMs);
    return answered && *found;
}

int ConsoleCommandPeers::enableAdbPort(const QString &uuid)
{
    AdbManager *relay = AdbManager::getInstanceIfAny();
    // The emission's value is what the connected slot returns. Without an AdbManager the answer is
    // 0, the value for no port.
    return relay ? emit relay->sig_enableSingleAdb(uuid) : 0;
}

CommandHandlerPeers::ChildSession ConsoleCommandPeers::childSession()
{
    auto session = std::make_shared<ChildSession>();
    const bool answered = runOnThreadBounded(
        model(),
        [session] {
            // All three fields are copied in one run on the model's thread, so they describe the
            // same moment; without an answer the session is a default one, with empty name and
            // token.
            const UserManager *user = UserManager::getInstance();
            session->isChild = user->isram;
            session->username = user->username;
            session->usertoken = user->usertoken;
        },
        kModelWaitMs);
    return answered ? *session : ChildSession();
}

QList<ChildAccountInfo> ConsoleCommandPeers::childAccounts()
{
    auto accounts = std::make_shared<QList<ChildAccountInfo>>();
    // The manager belongs to the GUI thread, where the model lives too.
    const bool answered = runOnThreadBounded(
        model(), [accounts] { *accounts = ChildAccountManager::getInstance()->accountList(); }, kModelWaitMs);
    return answered ? *accounts : QList<ChildAccountInfo>();
}

void ConsoleCommandPeers::refreshChildAccounts()
{
    onGuiThread([] {
        if (gMainWindow && gMainWindow->widget())
            QMetaObject::invokeMethod(gMainWindow->widget(), "sigRefreshChildAccount");
    });
}
