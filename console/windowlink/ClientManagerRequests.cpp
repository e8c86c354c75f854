// The requests of phone windows, served on the GUI thread.
#include "util/OwnerThread.h"
#include "windowlink/ClientManager.h"

#include "bus/MessageCenter.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/PhoneModelPeers.h"
#include "shell/LocalCommandTable.h"
#include "shell/PhoneWindowProcesses.h"
#include "util/RepeatedLogLine.h"
#include "util/SharedHelpers.h"
#include "windowlink/SyncFanOut.h"
#include "windowlink/SynchronizerManager.h"
#include "windowlink/WindowExitWatch.h"
#include "windowlink/WindowLinkPeers.h"
#include "windowlink/WindowLinkProtocol.h"
#include "windowlink/ZadezElientThread.h"
#include "windowlink/ZadezElientThread2.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QVariantList>

namespace {
QByteArray rcPayload(int rc)
{
    return WindowLinkProtocol::replyPayload(QJsonObject{{QStringLiteral("rc"), rc}});
}

QVariant invokeService(const char *name, const QVariant *argument = nullptr)
{
    return MessageCenter::defaultCenter()->InvokeModuleServiceByMessage(name, argument);
}

void postMessage(const char *name, const QVariant &payload)
{
    MessageCenter::defaultCenter()->postModuleMessage(name, &payload);
}

// A port above 0 counts as success and is sent along; anything else becomes rc -1 with no port
// field. So 5555 gives rc 0 and port 5555, while 0 gives rc -1 alone.
QByteArray portPayload(int port)
{
    QJsonObject reply{{QStringLiteral("rc"), port > 0 ? 0 : -1}};
    if (port > 0)
        reply.insert(QStringLiteral("port"), port);
    return WindowLinkProtocol::replyPayload(reply);
}

// A peer may send registration after registration: its warnings are not
// allowed to flood the log.
void warnRegistration(const QString &line)
{
    // Never destroyed: a request may still be served while the process ends.
    static RepeatedLogLine *const warnings = [] {
        auto *made = new RepeatedLogLine;
        made->setSink([](const QString &text) { qWarning().noquote() << text; });
        return made;
    }();
    warnings->log(line);
}

// What the user calls the phone: its name on the page while the list holds it.
QString phoneName(const QString &uuid)
{
    // The id stands in when the list has no such phone or the phone has an empty name, so a
    // message to the user names something in either case.
    const ItemInfo *item = PhoneManager::getInstance()->findItem(uuid);
    return item && !item->nametag.isEmpty() ? item->nametag : uuid;
}

// Unlike portPayload(0), this reports success: rc 0 together with port 0, for a request that
// leaves no port to tell.
QByteArray noPortPayload()
{
    return WindowLinkProtocol::replyPayload(QJsonObject{{QStringLiteral("port"), 0}, {QStringLiteral("rc"), 0}});
}
} // namespace

// Runs one request from start to end: serveRequest builds the payload, the reader gets it, and
// only then does the work run that the request put off in m_afterReply. The reader pointer is
// looked up in m_readers before its first use, because it may point to an object already deleted.
void ClientManager::onHandleResults(const QString &receiveData, ZadezElientThread *reader)
{
    // A reader that ended while its request was on the way is gone.
    if (!m_readers.contains(reader))
        return;
    // Cleared first, so that work left by an earlier call of serveRequest cannot run after this
    // reply.
    m_afterReply = nullptr;
    const QByteArray reply = serveRequest(receiveData, reader);
    reader->deliverReply(reply);
    if (m_afterReply) {
        // Moved out and reset before the call: the work may lead back into this class, and a value
        // set meanwhile is neither run here nor wiped afterwards.
        const std::function<void()> after = std::move(m_afterReply);
        m_afterReply = nullptr;
        after();
    }
}

// Splits the text into its command word and arguments, then picks the handler by the code the
// command table gives. An empty payload means that nothing is answered in substance: too few
// arguments, an unknown word, or a command whose only effect is a signal. Commands that end
// windows or start longer work leave that work in m_afterReply, so a caller other than
// onHandleResults gets the reply without the work being done.
QByteArray ClientManager::serveRequest(const QString &receiveData, ZadezElientThread *reader)
{
    // Empty parts are kept so that each argument stays at its index: "a####c" gives "a", "" and
    // "c". value() yields an empty string past the end, so the tokens may be read before the count
    // is checked.
    const QStringList tokens = receiveData.split(QStringLiteral("##"), Qt::KeepEmptyParts);
    const int code = lookupLocalCommand(tokens);
    const int count = tokens.size();
    const QString token1 = tokens.value(1);
    const QString token2 = tokens.value(2);

    switch (code) {
    case LocalCommandGetInitParam: {
        if (count < 3 || !reader)
            return QByteArray();
        bool ok = false;
        // A process id that is no number is taken as 0. That does not fail the request, as the id
        // is only compared with the socket's own and logged when it differs.
        qint64 pid = token2.toLongLong(&ok);
        if (!ok)
            pid = 0;
        return handleGetInitParam(token1, pid, reader);
    }
    case LocalCommandHost:
        if (count < 4)
            return QByteArray();
        return handleHostCommand(token1, token2, tokens.value(3));
    case LocalCommandUploadFile:
    case LocalCommandUploadProgress:
    case LocalCommandCancelUploadFile:
        return serveUploads(code, tokens);
    case LocalCommandRenewalFeature:
        if (count < 3)
            return QByteArray();
        return handleRenewalFeature(token1, token2.toInt());
    case LocalCommandUpdateScriptStatus:
        return handleUpdateScriptStatus(token1);
    case LocalCommandReconnect:
        // Put off until the reply is delivered, so the window does not wait for whatever the
        // message sets going.
        m_afterReply = [] { MessageCenter::defaultCenter()->postModuleMessage("UPDATE_DATA", nullptr); };
        return rcPayload(0);
    case LocalCommandDoArrangeVms:
        // The arrangement asks the windows questions and moves them, so the asking window gets its
        // reply first.
        m_afterReply = [] { WindowLinkPeers::instance()->arrangeWindows(); };
        return rcPayload(0);
    case LocalCommandAdbEnable:
    case LocalCommandSwitchAdb:
    case LocalCommandQueryAdb: {
        bool answered = false;
        const QByteArray payload = serveAdb(code, tokens, answered);
        return answered ? payload : QByteArray();
    }
    case LocalCommandPayment:
        if (count < 3)
            return QByteArray();
        if (!token1.isEmpty()) {
            // -1 stands for a word that names no payment page. Such a request, like one with an
            // empty phone id, opens nothing and is still answered with rc 0.
            int page = -1;
            if (token2 == QLatin1String("renewal"))
                page = 1;
            else if (token2 == QLatin1String("upgrade"))
                page = 2;
            if (page >= 0) {
                const QVariant argument(QVariantList{page, QStringList{token1}});
                invokeService("JUMP_TO_PAYMENT", &argument);
            }
        }
        return rcPayload(0);
    case LocalCommandReopen: {
        // A missing third token counts as false, and so does text that is no number, since toInt()
        // then gives 0. A later request for the same phone replaces the flag.
        const bool flag = count > 2 && token2.toInt() != 0;
        reopenRequests.insert(token1, flag);
        // The phone named may be the asking window's own, so quitting it before the reply went out
        // could cost the window its answer. The id is captured by value because the tokens are
        // gone by then.
        m_afterReply = [this, token1] { quitClient(token1); };
        return rcPayload(0);
    }
    case LocalCommandGetSyncDevice:
        return serveSyncDevices(token1);
    case LocalCommandSwitchHost:
        switchHost();
        postMessage("REFRESH_USER_INFO", QVariant(token1));
        return rcPayload(0);
    case LocalCommandSwitchNext:
        return serveSwitchNext(tokens, reader);
    case LocalCommandGetCurrentList: {
        // The service's bytes go out as they are, without the wrapping of replyPayload.
        const QVariant argument(token1);
        return invokeService("PREV_QUERY_DEVICES_INFO", &argument).toByteArray();
    }
    default:
        // Words of the console's own command server and unknown words.
        return QByteArray();
    }
}

// Registers the window at the other end of the reader for a phone. The checks run in order: a
// malformed id, a phone already linked (-2), too many phones on this connection. Only then are the
// entry, the count and the process watch made, and last the account's phone list decides between 0
// and -3. A window refused with -3 therefore stays registered and watched until its connections
// end.
QByteArray ClientManager::handleGetInitParam(const QString &uuid, qint64 pid, ZadezElientThread *reader)
{
    // The process at the other end of the socket is the one watched and, when
    // this console started it, ended; a claimed id that differs is not used.
    const qint64 peerPid = reader->peerPid();
    if (pid != peerPid)
        warnRegistration(QStringLiteral("window link: a window claims process %1 but is %2").arg(pid).arg(peerPid));
    // Nothing is kept for what cannot be a phone's window.
    if (!WindowLinkProtocol::isPhoneId(uuid)) {
        warnRegistration(QStringLiteral("window link: a window registered an id that is no phone id; refused"));
        return rcPayload(WindowLinkProtocol::RcRefused);
    }

    {
        QMutexLocker lock(&registryMutex);
        for (const WindowEntry *entry : qAsConst(windows)) {
            // An entry whose request connection is gone does not count as linked, so a window may
            // register again while the old push connection is still filed. The test does not look
            // at who asks: the same reader asking twice for one phone gets -2 as well.
            if (entry->uuid == uuid && entry->requestThread) {
                warnRegistration(
                    QStringLiteral("window link: phone %1's window refused (-2): a window of it is linked").arg(uuid));
                reader->setPid(peerPid);
                return rcPayload(-2);
            }
        }
        // A window registers its own phone once; a peer that goes on asks for
        // entries and watches it has no use for.
        if (m_readers.value(reader) >= MaxIdsPerConnection) {
            // The count is of registrations already made: with a limit of 4, the fifth finds 4
            // here and is refused before an entry is made.
            warnRegistration(
                QStringLiteral("window link: a window registered more phones than one window may; refused"));
            return rcPayload(WindowLinkProtocol::RcRefused);
        }
        // The loop above returned for an entry with a request connection, so what is found here
        // has none and can be taken over. Reusing it keeps one entry for the phone.
        WindowEntry *found = nullptr;
        for (WindowEntry *entry : qAsConst(windows)) {
            if (entry->uuid == uuid) {
                found = entry;
                break;
            }
        }
        if (found) {
            found->requestThread = reader;
        } else {
            found = new WindowEntry{uuid, reader, nullptr};
            windows.append(found);
        }
        // Two starts of one phone's window link up at once (a double click):
        // the push connection filed first may be the other one's, which ends.
        if (!found->pushThread || found->pushThread->peerPid() != peerPid) {
            // The holders are direct children of the manager, which is how one is found that no
            // entry points to.
            const QList<ZadezElientThread2 *> holders =
                findChildren<ZadezElientThread2 *>(QString(), Qt::FindDirectChildrenOnly);
            for (ZadezElientThread2 *holder : holders) {
                // Process and phone must both match, and the thread must neither have stopped nor
                // be noted as ended, or the entry would point to a connection about to go. Without
                // a match the entry keeps the push thread it had, if it had one.
                if (holder->peerPid() == peerPid && holder->uuid() == uuid && holder->isRunning()
                    && !m_endedPushThreads.contains(holder)) {
                    found->pushThread = holder;
                    break;
                }
            }
        }
    }
    // Counted before the phone list is asked, so registrations that end in -3 use up the
    // connection's allowance too.
    ++m_readers[reader];
    m_exitWatch->watch(peerPid, uuid);

    PhoneManager *model = PhoneManager::getInstance();
    // Both must hold: the account has its storage phone and the list knows this one. The branches
    // below tell the two causes apart for the log and the user, though the window gets -3 for
    // either.
    const int rc = model->storagePhone && model->findItem(uuid) ? 0 : -3;
    if (rc == 0) {
        // Emitted after the block that holds registryMutex has closed. The mutex is not recursive,
        // so a directly connected slot that asked the registry something would otherwise deadlock.
        emit phoneIsRunning(uuid);
    } else if (!model->storagePhone) {
        warnRegistration(QStringLiteral("window link: phone %1's window refused (-3): the account's phone list has "
                                        "no storage phone (group -1)")
                             .arg(uuid));
        emit windowRefused(uuid, tr("Tips_WindowRefusedNoStoragePhone").arg(phoneName(uuid)));
    } else {
        warnRegistration(
            QStringLiteral("window link: phone %1's window refused (-3): the account's phone list has no such phone")
                .arg(uuid));
        // The list does not hold the phone here, so phoneName falls back to the id and the user
        // reads that.
        emit windowRefused(uuid, tr("Tips_WindowRefusedUnknownPhone").arg(phoneName(uuid)));
    }
    reader->setPid(peerPid);
    return rcPayload(rc);
}

// Carries out an action word for a phone in the list; an unknown phone gives rc -1. Two words send
// a command to the host and finish later in onHostCommandDone, two only emit a signal, and one
// acts at once. The rc 0 says that the request was taken, not that the host has done it.
QByteArray ClientManager::handleHostCommand(const QString &uuid, const QString &action, const QString &flagText)
{
    ItemInfo *item = PhoneManager::getInstance()->findItem(uuid);
    if (!item)
        return rcPayload(-1);

    // The item is used only while the command is being sent. The answer's callback keeps the id
    // alone, since the phone may have left the list by then, and looks up the manager without
    // creating it, as the console may be shutting down.
    const auto hostCommand = [uuid, item](const QString &command, int doneState) {
        PhoneModelPeers::instance()->sendHostCommand(
            uuid, item->getIp(), item->getPort(), command, false, [uuid, doneState](const QString &) {
                // The answer comes on a worker thread; the rest runs on the GUI thread.
                onGuiThread([uuid, doneState] {
                    if (ClientManager *manager = ClientManager::getInstanceIfAny())
                        manager->onHostCommandDone(uuid, doneState);
                });
            });
    };

    if (action == QLatin1String("restart")) {
        hostCommand(QStringLiteral("reboot"), 0);
        // The answer is handled on this same thread, so it cannot overtake this line: the status
        // is 4 first and becomes the done state, here 0, afterwards.
        item->setWaitingStatus(4);
        postMessage("PREV_DEVICE_WAIT_STATUS", QStringList{uuid, QStringLiteral("0"), flagText});
    } else if (action == QLatin1String("restore")) {
        // Same course as a restart, but the phone is left in status 3 once the host has answered.
        hostCommand(QStringLiteral("factory_reset"), 3);
        item->setWaitingStatus(4);
        postMessage("PREV_DEVICE_WAIT_STATUS", QStringList{uuid, QStringLiteral("4"), flagText});
    } else if (action == QLatin1String("deep_restart")) {
        emit sigOutmigtation(uuid);
    } else if (action == QLatin1String("change_board")) {
        emit sigOutmigtationWithoutData(uuid);
    } else if (action == QLatin1String("fake_restart")) {
        // Nothing is sent to the host, so no answer will come to finish the job: the window is
        // ended and the status set to 0 right here.
        quitClient(uuid);
        item->setWaitingStatus(0);
        postMessage("PREV_DEVICE_WAIT_STATUS", QStringList{uuid, QStringLiteral("0"), flagText});
    }
    return rcPayload(0);
}

// Second half of a restart or restore, run once the host has answered, whatever the answer says.
// The phone is looked up afresh and may be gone; its window is ended and the message posted all
// the same.
void ClientManager::onHostCommandDone(const QString &uuid, int waitState)
{
    quitClient(uuid);
    if (ItemInfo *item = PhoneManager::getInstance()->findItem(uuid))
        item->setWaitingStatus(waitState);
    // Only the id is sent here, while the messages posted at the start of a command carry a state
    // and the flag text as well.
    postMessage("PREV_DEVICE_WAIT_STATUS", QStringList{uuid});
}

QByteArray ClientManager::handleRenewalFeature(const QString &uuid, int feature)
{
    if (!PhoneManager::getInstance()->findItem(uuid))
        return rcPayload(-1);
    // Page 2 is the one a payment request reaches with "upgrade"; the third element, which that
    // request does not send, names the feature.
    const QVariant argument(QVariantList{2, QStringList{uuid}, feature});
    invokeService("JUMP_TO_PAYMENT", &argument);
    emit sigActivateWindow();
    return rcPayload(0);
}

QByteArray ClientManager::handleUpdateScriptStatus(const QString &uuid)
{
    // The signal is the whole effect; the window gets an empty payload, not an rc.
    emit sigRefreshScriptStatus(uuid);
    return QByteArray();
}

QByteArray ClientManager::serveUploads(int code, const QStringList &tokens)
{
    if (code == LocalCommandUploadFile) {
        // The window joins its paths with ":::", which it refuses inside a path.
        const QString joined = WindowLinkProtocol::textUpToNul(QByteArray::fromBase64(tokens.value(2).toUtf8()));
        // Empty parts are dropped, so "a::::::b" gives the two paths "a" and "b", and an empty
        // text gives an empty list.
        const QVariant paths(joined.split(QStringLiteral(":::"), Qt::SkipEmptyParts));
        const QVariant answer = invokeService("UPLOAD_FILE", &paths);
        // Without the cloud file page nobody uploads: the window must not wait for progress.
        const int rc = answer.isValid() ? answer.toInt() : -1;
        // The panel is switched whether or not the upload was accepted; rc was taken before and is
        // not changed by it.
        const QVariant panel(1);
        invokeService("SELECT_PANEL", &panel);
        return rcPayload(rc);
    }
    if (code == LocalCommandUploadProgress) {
        const QVariantList progress = invokeService("CHECK_UPLOAD_PROGRESS").toList();
        // No list at all: there is no upload service to report progress.
        if (progress.isEmpty())
            return rcPayload(-1);
        // The list is read by position: rc, value, total, text. The last three are sent only with
        // rc 0, so a list of 0, 3, 10 and "x" gives value 3, total 10 and text "x". Positions the
        // list lacks come out as 0 or empty text.
        const int rc = progress.value(0).toInt();
        QJsonObject reply{{QStringLiteral("rc"), rc}};
        if (rc == 0) {
            reply.insert(QStringLiteral("value"), progress.value(1).toInt());
            reply.insert(QStringLiteral("total"), progress.value(2).toInt());
            reply.insert(QStringLiteral("text"), progress.value(3).toString());
        }
        return WindowLinkProtocol::replyPayload(reply);
    }
    return rcPayload(invokeService("CANCEL_UPLOAD").toInt());
}

// Serves the three adb commands. The answered flag turns true once a command has the arguments it
// needs; until then the caller sends an empty payload, which a window can tell from a reply with a
// failing rc.
QByteArray ClientManager::serveAdb(int code, const QStringList &tokens, bool &answered)
{
    const QString uuid = tokens.value(1);
    WindowLinkPeers *peers = WindowLinkPeers::instance();
    answered = false;
    if (code == LocalCommandAdbEnable) {
        if (tokens.size() < 2)
            return QByteArray();
        answered = true;
        return portPayload(peers->enableSingleAdb(uuid));
    }
    if (code == LocalCommandQueryAdb) {
        if (uuid.isEmpty())
            return QByteArray();
        answered = true;
        return portPayload(peers->getAdbPort(uuid));
    }
    if (tokens.size() < 3 || uuid.isEmpty())
        return QByteArray();
    answered = true;
    const QString action = tokens.value(2);
    // "enable" answers with the port like the command of its own above. Each other word, "disable"
    // included, ends in the reply with port 0 and rc 0.
    if (action == QLatin1String("enable"))
        return portPayload(peers->enableSingleAdb(uuid));
    if (action == QLatin1String("disable"))
        peers->disableSingleAdb(uuid);
    return noPortPayload();
}

// Lists the phones selected in the console, less those that neither follow in the synchronizer nor
// are the asking phone. With A, B and C selected, B following and A asking, C is dropped and A and
// B are sent.
QByteArray ClientManager::serveSyncDevices(const QString &uuid)
{
    const QStringList followers = SynchronizerManager::getInstance()->fanOut()->syncUuidList();
    QStringList selected = invokeService("GET_SELECT_DEVICES").toStringList();
    // Walks from the end, as removeAt shifts the later elements down: going forward would skip the
    // one after each removal.
    for (int i = selected.size() - 1; i >= 0; --i) {
        if (!followers.contains(selected.at(i)) && selected.at(i) != uuid)
            selected.removeAt(i);
    }
    QJsonArray devices;
    for (const QString &device : qAsConst(selected)) {
        const ItemInfo *item = PhoneManager::getInstance()->findItem(device);
        // Each phone is an object of its own with the id as key and the name as value; the array
        // keeps the order of the selection. A phone no longer in the list is sent with an empty
        // name.
        devices.append(QJsonObject{{device, item ? item->nametag : QString()}});
    }
    return WindowLinkProtocol::replyPayload(QJsonObject{{QStringLiteral("devices"), devices}, {QStringLiteral("rc"), 0}});
}

// Moves a window from its phone to the one the service picks. The service's answer holds the new
// id and the payload for the window; with fewer than two elements nothing is changed and the
// payload is empty. Otherwise the process watchers, the registry and the one-window rule are told
// of the new id in turn, and the signals come last.
QByteArray ClientManager::serveSwitchNext(const QStringList &tokens, ZadezElientThread *reader)
{
    const qint64 claimedPid = tokens.value(1).toLongLong();
    const QString oldUuid = tokens.value(2);
    const QString extra = tokens.value(3);
    const QVariant argument(QStringList{oldUuid, extra});
    const QStringList result = invokeService("PREV_QUERY_NEXT_INFO", &argument).toStringList();
    if (result.size() < 2)
        return QByteArray();
    const QString newUuid = result.at(0);

    // The watcher knows the window by the process at the socket's other end.
    const qint64 pid = reader && reader->peerPid() > 0 ? reader->peerPid() : claimedPid;
    // The order of the three strings is fixed: DetectPidThread::uuidChanged reads process, old id
    // and new id by position.
    postMessage("CHANGE_DETECT_UUID", QStringList{QString::number(pid), oldUuid, newUuid});
    {
        QMutexLocker lock(&registryMutex);
        // The asking window's own entry, else the first of the old phone's.
        WindowEntry *renamed = nullptr;
        for (WindowEntry *entry : qAsConst(windows)) {
            if (entry->uuid != oldUuid)
                continue;
            // The first match is kept as a fallback, and the entry of the asking reader replaces
            // it when it comes later. Two entries may hold the old id, and renaming the wrong one
            // would tie the other window to a phone it does not show.
            if (!renamed || (reader && entry->requestThread == reader))
                renamed = entry;
            if (reader && entry->requestThread == reader)
                break;
        }
        if (renamed)
            renamed->uuid = newUuid;
    }
    // The one-window rule follows the window to the phone it shows now.
    PhoneWindowProcesses::instance()->phoneSwitched(pid, oldUuid, newUuid);
    // Nothing is reported when the service names the same phone again, or listeners would see a
    // phone finish that is still shown.
    if (oldUuid != newUuid) {
        emit phoneRunFinished(oldUuid);
        emit phoneIsRunning(newUuid);
    }
    return result.at(1).toLocal8Bit();
}
