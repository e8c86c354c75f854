/*
 * Carries out the command-line verbs on phones and composes the reply text. Verbs on a phone list
 * go through withPhones, which checks the login, resolves the ids and puts the unknown ones ahead
 * of the verb's own reply. deliverToEach sends to many phones and waits for them together,
 * waitForOneReply waits for a single answer, and the clean-up, new-model and GMS verbs reply
 * without waiting. Callbacks can run on any thread after the verb has returned, so they hold
 * copies, the peers pointer and shared wait states, not references to the verb's locals.
 * Child-account verbs are passed on to m_childVerbs.
 */
#include "commands/PhoneCommandHandlers.h"

#include "batch_dialogs/BatchAppRules.h"
#include "batch_dialogs/CloneFit.h"
#include "adb/AdbServerSocket.h"
#include "commands/AdbConnect.h"
#include "commands/CommandHandlerPeers.h"
#include "commands/CommandReplies.h"
#include "commands/ScreenshotCapture.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/PhoneCommandTexts.h"
#include "util/ProfileCommand.h"
#include "util/SharedHelpers.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>

#include <memory>

namespace {
using Reply = CommandHandlerPeers::Reply;

// Tested as a bit of the phone's feature field, and also the bit that handleSwitchGMS sets or
// clears in the value it sends.
constexpr int kFeatureGms = 1;
constexpr int kFeatureProfile = 4;
constexpr int kCommandFeatureAdb = 64;
// Wait states of the phone record.
constexpr int kWaitRestarting = 0;
// The state a factory reset leaves on the phone once the reply is in; until then the phone shows
// kWaitWaiting, set before the send.
constexpr int kWaitResetting = 3;
constexpr int kWaitWaiting = 4;

// One waiting request's share with its reply callback. A reply after the
// wait has ended finds it closed and is dropped.
struct ReplyWait
{
    // Guards closed and reply, which the waiting thread and the callback's thread both touch.
    QMutex mutex;
    QWaitCondition arrived;
    // Set by whichever comes first, the reply or the end of the wait. Whoever finds it set under
    // the mutex leaves the reply as it is.
    bool closed = false;
    QByteArray reply;
};

// Hands a request over through send and waits, at most waitMs, for its one
// reply; timedOut set when none came.
QByteArray waitForOneReply(const std::function<void(Reply)> &send, int waitMs, bool *timedOut)
{
    // The callback holds a share too, so a reply that comes after this function has returned still
    // finds a live mutex to lock.
    auto wait = std::make_shared<ReplyWait>();
    // Called before the mutex is taken: a send that replies at once on this thread locks it inside
    // the callback, and QMutex is not recursive, so holding it here would deadlock.
    send([wait](QByteArray reply) {
        QMutexLocker lock(&wait->mutex);
        if (wait->closed)
            return;
        wait->closed = true;
        wait->reply = reply;
        wait->arrived.wakeAll();
    });
    QMutexLocker lock(&wait->mutex);
    // One deadline for the whole loop, so a wake-up without a reply goes back to waiting for the
    // rest of the time and does not start it anew.
    const QDeadlineTimer deadline(waitMs);
    while (!wait->closed) {
        if (!wait->arrived.wait(&wait->mutex, deadline))
            break;
    }
    *timedOut = !wait->closed;
    // Still under the lock, so a reply either arrived before this point and is returned, or finds
    // the wait closed. After a timeout the returned bytes are empty, and timedOut tells that apart
    // from an empty reply.
    wait->closed = true;
    return wait->reply;
}

// What a phone's shell printed, as text: UTF-8 up to the first zero byte.
QString replyText(const QByteArray &reply)
{
    const int end = reply.indexOf('\0');
    return QString::fromUtf8(end < 0 ? reply : reply.left(end));
}

// One part of a reply that names phones a command missed; empty without any.
QString missedPart(const char *text, const QStringList &names, int count, int of)
{
    // The text must hold %1, %2 and %3 for the names, the count and the total: names a and b with
    // count 2 of 5 fill "%1 (%2 of %3 commands)" as "a;b (2 of 5 commands)".
    return names.isEmpty() ? QString()
                           : QString::fromLatin1(text).arg(names.join(QLatin1Char(';'))).arg(count).arg(of);
}

// Shell lines built from a client's words: no line ends or zero bytes, which
// would start another command or cut the line.
bool isOneLine(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && !text.contains(QChar(0));
}
} // namespace

// The peers are not owned. This object, m_childVerbs and reply callbacks that outlast a verb's
// wait all use the pointer, so the peers must outlive every one of them.
PhoneCommandHandlers::PhoneCommandHandlers(CommandHandlerPeers *peers)
    : m_peers(peers)
    , m_childVerbs(peers)
{
}

// Sorts the listed ids into phones to serve and ids to report. With p1 known and x not,
// "p1;;x;p1;x" gives listed 4, found p1 once, unknown x once and unknownCount 2, which is later
// reported as "x (2 of 4 ids)".
PhoneCommandHandlers::PhoneList PhoneCommandHandlers::resolvePhoneList(const QString &phones)
{
    QStringList parts = phones.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    parts.removeAll(QString());
    PhoneList list;
    list.listed = parts.size();
    // One query for the whole list, so the phones come from a single visit to the model; the
    // answers are matched to the ids by position.
    const QVector<CommandPhone> found = m_peers->findPhones(parts);
    QSet<QString> named;
    QSet<QString> served;
    for (int i = 0; i < parts.size(); ++i) {
        // value() yields a default phone where the answer is too short, and that counts as not
        // found.
        const CommandPhone &phone = found.value(i);
        if (phone.isFound()) {
            // One command per phone, however often the list names it.
            if (!served.contains(phone.uuid)) {
                served.insert(phone.uuid);
                list.found << phone;
            }
            continue;
        }
        // Counts each mention, while list.unknown below takes each id once.
        ++list.unknownCount;
        if (!named.contains(parts.at(i))) {
            named.insert(parts.at(i));
            list.unknown << parts.at(i);
        }
    }
    return list;
}

// The verb runs before this returns, on the same thread, so the verbs' lambdas may capture their
// arguments by reference. It is called with at least one phone, and not at all when none of the
// ids is known.
QString PhoneCommandHandlers::withPhones(const QString &phones,
                                         const std::function<QString(const QList<CommandPhone> &)> &verb)
{
    if (!m_peers->isLoggedIn())
        return CommandReplies::notLoggedIn();
    const PhoneList list = resolvePhoneList(phones);
    if (list.listed == 0)
        return CommandReplies::uuidNeeded();
    // Every id the caller listed is served or named: an unknown one is a
    // typing error or a phone the account lost, never dropped in silence.
    const QString reply = list.found.isEmpty() ? QString() : verb(list.found);
    if (list.unknown.isEmpty())
        return reply;
    // By now the verb has served the known phones: an unknown id adds a line to the reply but does
    // not stop the others.
    return CommandReplies::withUnknownPhones(
        CommandReplies::unknownPhones(list.unknown, list.unknownCount, list.listed), reply);
}

// Sends to all phones first and then waits for them together, so the whole call waits
// m_replyWaitMs at most once, however long the list is. Returns an empty string when each phone
// answered without a delivery failure. The send function must see to it that its Reply is called
// for each phone, or that phone is reported as silent.
QString PhoneCommandHandlers::deliverToEach(const QList<CommandPhone> &list, const Send &send)
{
    struct Tally
    {
        QMutex mutex;
        QWaitCondition allIn;
        int pending = 0;
        QVector<int> outcome; // 0 no answer yet, 1 answered, 2 failed
    };
    auto tally = std::make_shared<Tally>();
    // Set in full before the first send, because replies can come in while the loop is still
    // sending; counting up along the way could reach 0 too early and end the wait.
    tally->pending = list.size();
    tally->outcome.fill(0, list.size());
    for (int i = 0; i < list.size(); ++i) {
        // The index is the phone's place in the list; the tally is shared because a late reply may
        // outlast this call.
        send(list.at(i), [tally, i](QByteArray reply) {
            QMutexLocker lock(&tally->mutex);
            // A second reply for the same entry must not lower pending again, or the wait would
            // end with another phone still open.
            if (tally->outcome.at(i) != 0)
                return;
            // The sender reports a failed delivery through the same callback, so the content
            // decides between the two outcomes.
            tally->outcome[i] = isDeliveryFailure(reply) ? 2 : 1;
            if (--tally->pending == 0)
                tally->allIn.wakeAll();
        });
    }
    // Taken only after all sends, as a reply given at once locks the same mutex on this thread. It
    // is then held to the end, so the outcomes stay still while they are read.
    QMutexLocker lock(&tally->mutex);
    const QDeadlineTimer deadline(m_replyWaitMs);
    while (tally->pending > 0) {
        if (!tally->allIn.wait(&tally->mutex, deadline))
            break;
    }
    // A phone named many times is named once, with how many commands it missed.
    QStringList failed;
    QStringList silent;
    int failedCount = 0;
    int silentCount = 0;
    for (int i = 0; i < list.size(); ++i) {
        const int outcome = tally->outcome.at(i);
        if (outcome == 1)
            continue;
        QStringList &names = outcome == 2 ? failed : silent;
        (outcome == 2 ? failedCount : silentCount) += 1;
        if (!names.contains(list.at(i).uuid))
            names << list.at(i).uuid;
    }
    // Late answers find the tally still there and change nothing that counts.
    for (int &outcome : tally->outcome)
        outcome = qMax(outcome, 1);
    // With p1 answered, p2 failed and p3 silent, this reads "ERROR: the command did not reach
    // device(s) p2 (1 of 3 commands) and device(s) p3 did not answer in time (1 of 3 commands).".
    return CommandReplies::refusal(
        { missedPart("the command did not reach device(s) %1 (%2 of %3 commands)", failed, failedCount,
                     list.size()),
          missedPart("device(s) %1 did not answer in time (%2 of %3 commands)", silent, silentCount,
                     list.size()) });
}

QByteArray PhoneCommandHandlers::waitForGuest(const CommandPhone &phone, const QByteArray &command,
                                              bool *timedOut)
{
    // Capturing by reference is enough here: waitForOneReply calls this lambda before it starts to
    // wait, and what remains afterwards is the reply callback it made itself.
    return waitForOneReply([&](Reply reply) { m_peers->sendGuest(phone, command, std::move(reply)); },
                           m_replyWaitMs, timedOut);
}

// Sends one web request for all the phones, their ids joined with "-", and waits m_serviceWaitMs
// for the answer. Returns an empty string when the service reports rc 0, so callers can append the
// result to their error list and strip empty entries. Keys and values pair up by position.
QString PhoneCommandHandlers::askService(const QString &action, const QStringList &uuids,
                                         const QStringList &keys, const QStringList &values)
{
    // A local copy for the callback below, which may run after this call has ended and so must not
    // reach through this object.
    CommandHandlerPeers *peers = m_peers;
    bool timedOut = false;
    const QByteArray body = waitForOneReply(
        [&](Reply reply) {
            peers->webRequest(action, uuids.join(QLatin1Char('-')), keys, values,
                              [peers, reply](QByteArray body) {
                                  // A late answer still changed the list the grid shows.
                                  peers->refreshRemoteList();
                                  reply(body);
                              });
        },
        m_serviceWaitMs, &timedOut);
    // The timeout is told apart first: its body is empty as well, and serviceOutcome would call
    // that a failed request although the service may still act on it.
    return timedOut ? CommandReplies::serviceSilent(m_serviceWaitMs) : CommandReplies::serviceOutcome(body);
}

// Takes a single id and returns the phone's output as the reply, so it does its own login check
// and lookup instead of going through withPhones.
QString PhoneCommandHandlers::handleExecCmd(const QString &uuid, const QString &command)
{
    if (!m_peers->isLoggedIn())
        return CommandReplies::notLoggedIn();
    const CommandPhone phone = m_peers->findPhones({ uuid }).value(0);
    // Only an id that matched no phone is examined for a ";", to tell a caller who passed a list
    // apart from one who mistyped an id.
    if (!phone.isFound() && uuid.contains(QLatin1Char(';')))
        return CommandReplies::onePhoneOnly(uuid);
    if (!phone.isFound())
        return CommandReplies::refusal({ CommandReplies::unknownPhones({ uuid }, 1, 1) });
    const QByteArray line = command.toUtf8();
    if (!commandFitsLine(line))
        return CommandReplies::wrongParameters();
    bool timedOut = false;
    const QByteArray reply = waitForGuest(phone, line, &timedOut);
    return timedOut ? CommandReplies::timedOut() : replyText(reply);
}

QString PhoneCommandHandlers::handleGetList()
{
    if (!m_peers->isLoggedIn())
        return CommandReplies::notLoggedIn();
    return m_peers->deviceInfos();
}

// The common course of reboot and factory reset: mark the phone as waiting, send the host command,
// and at the reply close its window and set stateAtReply. The verb itself returns once all phones
// replied or the wait ran out; a reply that comes later still closes the window and sets the
// state.
QString PhoneCommandHandlers::restart(const QString &phones, const QByteArray &command, int stateAtReply,
                                      const QString &success)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        CommandHandlerPeers *peers = m_peers;
        const QString refusal = deliverToEach(list, [&](const CommandPhone &phone, Reply delivered) {
            // Copied, since the reply callback can run when the phone list is already gone.
            const QString uuid = phone.uuid;
            // Marked before the send, so that a reply at once cannot be overtaken.
            peers->markWaiting(uuid, kWaitWaiting);
            peers->sendHost(phone, command, [peers, uuid, stateAtReply, delivered](QByteArray reply) {
                peers->quitWindow(uuid);
                peers->markWaiting(uuid, stateAtReply);
                // Comes last because it can wake the waiting verb: by the time the client gets its
                // answer, the window's closing and the new state have been asked for.
                delivered(reply);
            });
        });
        return refusal.isEmpty() ? success : refusal;
    });
}

QString PhoneCommandHandlers::handleReboot(const QString &phones)
{
    return restart(phones, "reboot", kWaitRestarting, QStringLiteral("SUCCESS: reboot command has sent."));
}

QString PhoneCommandHandlers::handleReset(const QString &phones)
{
    return restart(phones, "factory_reset", kWaitResetting,
                   QStringLiteral("SUCCESS: factory reset command has sent."));
}

// Checks each target against the source and sends the fitting ones to the service in one request.
// Targets that do not fit are named in the reply but do not hold back the others, so an "ERROR: "
// line here can go together with clones that were started.
QString PhoneCommandHandlers::handleClone(const QString &source, const QString &targets)
{
    if (!m_peers->isLoggedIn())
        return CommandReplies::notLoggedIn();
    const CommandPhone from = m_peers->findPhones({ source }).value(0);
    if (!from.isFound())
        return QStringLiteral("ERROR: invalid uuid.");
    const QStringList parts = targets.split(QLatin1Char(';'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // The loop indexes this with at(), which relies on findPhones giving one entry per part,
    // unknown ids included.
    const QVector<CommandPhone> found = m_peers->findPhones(parts);
    QStringList accepted;
    QSet<QString> acceptedOnce;
    QStringList refused;
    for (int i = 0; i < parts.size(); ++i) {
        const CommandPhone &target = found.at(i);
        if (parts.at(i) == source || !target.isFound()
            || !CloneFit::fits(from.package, target.package, target.module)) {
            refused << parts.at(i);
        } else if (!acceptedOnce.contains(target.uuid)) {
            // A target listed twice goes into the request once.
            acceptedOnce.insert(target.uuid);
            accepted << target.uuid;
        }
    }
    QStringList errors;
    if (!refused.isEmpty())
        errors << QStringLiteral("ERROR: %1 can not clone with this cloud phone.")
                      .arg(refused.join(QLatin1Char(';')));
    if (!accepted.isEmpty())
        errors << askService(QStringLiteral("clone"), accepted, { QStringLiteral("guestfrom") }, { source });
    // askService adds an empty string on success. The split yields at least one part and each part
    // is either refused or accepted, so an empty list here means that at least one phone was sent
    // to the service and none was refused.
    errors.removeAll(QString());
    return errors.isEmpty() ? QStringLiteral("SUCCESS: clone phone command has sent.")
                            : errors.join(QLatin1Char('\n'));
}

// Asks each suitable phone to change its model and does not wait for the replies. The command is
// built once, before the loop, so wrong parameters leave all the phones untouched.
QString PhoneCommandHandlers::handleNewPhone(const QString &phones, const QString &brand,
                                             const QString &model)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        QByteArray command;
        // If either word is missing, the command is built without a name; with both, brand A and
        // model B go in as "A::B".
        if (brand.isEmpty() || model.isEmpty()) {
            ProfileCommand::build(false, QString(), &command);
        } else {
            // A ":" would move the split between brand and model.
            if (brand.contains(QLatin1Char(':')) || model.contains(QLatin1Char(':'))
                || ProfileCommand::build(true, brand + QStringLiteral("::") + model, &command)
                    != ProfileCommand::Outcome::Ready)
                return CommandReplies::wrongParameters();
        }
        QStringList notNormal;
        QStringList withoutFeature;
        CommandHandlerPeers *peers = m_peers;
        for (const CommandPhone &phone : list) {
            // Checked before the feature, so a phone that fails both tests is named once, as not
            // in normal operation.
            if (phone.isAbnormal()) {
                notNormal << phone.uuid;
            } else if (supportFeature(phone.feature, kFeatureProfile, phone.package.feature_support)) {
                const QString uuid = phone.uuid;
                peers->markWaiting(uuid, kWaitWaiting);
                // The phone leaves the waiting mark whenever its reply comes, which may be long
                // after the client got its answer.
                peers->sendHost(phone, command,
                                [peers, uuid](QByteArray) { peers->markWaiting(uuid, kWaitRestarting); });
            } else {
                withoutFeature << phone.uuid;
            }
        }
        // Names the phones that were passed over; the others have been sent the command already,
        // even when this returns an error.
        const QString refusal = CommandReplies::refusal(
            QStringLiteral("device(s) %1 don't support thsi feature"), withoutFeature, notNormal);
        return refusal.isEmpty() ? QStringLiteral("SUCCESS: replace with new model command has sent.")
                                 : refusal;
    });
}

// Splits the phones by status and asks the service to delete the expired ones. With p1 at status 3
// and p2 at 0, p1 goes into the request and the reply names p2 as not expired.
QString PhoneCommandHandlers::handleDestory(const QString &phones)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        QStringList expired;
        QStringList kept;
        for (const CommandPhone &phone : list)
            (phone.isExpired() ? expired : kept) << phone.uuid;
        QStringList errors;
        if (!kept.isEmpty())
            errors << QStringLiteral("ERROR: %1 are not expired, can not destory.")
                          .arg(kept.join(QLatin1Char(';')));
        if (!expired.isEmpty())
            errors << askService(QStringLiteral("deleteexpireguest"), expired, {}, {});
        // Drops the empty string of a successful request, so success is reported only when no
        // phone was kept and the service accepted the rest.
        errors.removeAll(QString());
        return errors.isEmpty() ? QStringLiteral("SUCCESS: destory command has sent.")
                                : errors.join(QLatin1Char('\n'));
    });
}

QString PhoneCommandHandlers::handleInstallApk(const QString &phones, const QString &path)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        // Both lines are built and checked before the first send, so a path that fits only one of
        // them starts nothing on any phone.
        const QByteArray first = PhoneCommandTexts::installApkFirstAt(path).toUtf8();
        const QByteArray second = PhoneCommandTexts::installApkSecondAt(path).toUtf8();
        if (!isOneLine(path) || !commandFitsLine(first) || !commandFitsLine(second))
            return CommandReplies::wrongParameters();
        CommandHandlerPeers *peers = m_peers;
        const QString refusal = deliverToEach(list, [&](const CommandPhone &phone, Reply delivered) {
            // The second download service is asked once the first has answered.
            peers->sendGuest(phone, first, [peers, phone, second, delivered](QByteArray reply) {
                // Reports the first reply before the second send, so the verb's wait and its
                // result cover the first command alone; the second is sent with an empty callback
                // and its outcome goes unreported.
                delivered(reply);
                peers->sendGuest(phone, second, CommandHandlerPeers::Reply());
            });
        });
        return refusal.isEmpty() ? QStringLiteral("SUCCESS: install app command has sent.") : refusal;
    });
}

// The common course of the uninstall, launch and stop verbs, which differ in the function that
// makes the shell line and in the success text. The package name becomes part of that line, so the
// name check has to pass before anything is sent.
QString PhoneCommandHandlers::packageVerb(const QString &phones, const QString &package,
                                          QString (*command)(const QString &), const QString &success)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        const QByteArray line = command(package).toUtf8();
        if (!BatchAppRules::isPackageName(package) || !commandFitsLine(line))
            return CommandReplies::wrongParameters();
        // Using m_peers here is fine, as deliverToEach calls this lambda before it returns; what
        // stays behind for later is the delivered callback.
        const QString refusal = deliverToEach(
            list, [&](const CommandPhone &phone, Reply delivered) { m_peers->sendGuest(phone, line, delivered); });
        return refusal.isEmpty() ? success : refusal;
    });
}

QString PhoneCommandHandlers::handleUninstallApk(const QString &phones, const QString &package)
{
    return packageVerb(phones, package, PhoneCommandTexts::uninstallPackage,
                       QStringLiteral("SUCCESS: uninstall app command has sent."));
}

QString PhoneCommandHandlers::handleLaunchApp(const QString &phones, const QString &package)
{
    return packageVerb(phones, package, PhoneCommandTexts::launchPackage,
                       QStringLiteral("SUCCESS: start app command has sent."));
}

QString PhoneCommandHandlers::handleStopApp(const QString &phones, const QString &package)
{
    return packageVerb(phones, package, PhoneCommandTexts::forceStopPackage,
                       QStringLiteral("SUCCESS: stop app command has sent."));
}

QString PhoneCommandHandlers::handleHome(const QString &phones)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        CommandHandlerPeers *peers = m_peers;
        const QString refusal = deliverToEach(list, [&](const CommandPhone &phone, Reply delivered) {
            const QString uuid = phone.uuid;
            peers->sendGuest(phone, PhoneCommandTexts::homeIntent(), [peers, uuid, delivered](QByteArray reply) {
                // Asked for at the reply and not at the send, so that the new preview is fetched
                // after the phone has answered the command.
                peers->refreshItem(uuid);
                delivered(reply);
            });
        });
        return refusal.isEmpty() ? QStringLiteral("SUCCESS: home command has sent.") : refusal;
    });
}

// The kill command depends on the device type. A phone whose type is known gets it directly; for
// the others the host is asked first, and the callback stores the type and sends the command. The
// reply is given without waiting for either.
QString PhoneCommandHandlers::handleCleanup(const QString &phones)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        CommandHandlerPeers *peers = m_peers;
        for (const CommandPhone &phone : list) {
            // -1 is the default in CommandPhone and stands for a type not yet known.
            if (phone.deviceType != -1) {
                peers->sendGuest(phone, PhoneCommandTexts::killAll(phone.deviceType),
                                 CommandHandlerPeers::Reply());
                continue;
            }
            // The phone is copied into the callback, which needs its address for the second send.
            peers->sendHost(phone, "get_device_type", [peers, phone](QByteArray reply) {
                bool ok = false;
                // "2" followed by a line end reads as 2; text that is not a number leaves ok
                // false, and then nothing is stored or sent.
                const int type = reply.trimmed().toInt(&ok, 10);
                // A phone the model dropped meanwhile (a logout) is left alone.
                if (ok && peers->setDeviceType(phone.uuid, type))
                    peers->sendGuest(phone, PhoneCommandTexts::killAll(type), CommandHandlerPeers::Reply());
            });
        }
        return QStringLiteral("SUCCESS: clean up command has sent.");
    });
}

// Asks the phones one after another, so the waits add up: three silent phones hold the client for
// three times m_replyWaitMs. The lines are gathered in the order they are first seen.
QString PhoneCommandHandlers::handleListApps(const QString &phones)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        QStringList lines;
        QSet<QString> seen;
        int answered = 0;
        QStringList failed;
        QStringList silent;
        int failedCount = 0;
        int silentCount = 0;
        for (const CommandPhone &phone : list) {
            bool timedOut = false;
            const QByteArray reply = waitForGuest(phone, PhoneCommandTexts::listPackages(), &timedOut);
            // The sender's failure text is not a list of packages.
            if (timedOut || isDeliveryFailure(reply)) {
                // The reference picks the list to add to; the count goes up for each miss even
                // when the name is there already.
                QStringList &names = timedOut ? silent : failed;
                (timedOut ? silentCount : failedCount) += 1;
                if (!names.contains(phone.uuid))
                    names << phone.uuid;
                continue;
            }
            ++answered;
            // Replies of "a\nb\n" and "b\nc\n" give the lines a, b and c.
            for (const QString &line : replyText(reply).split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
                // The union of package lines: a list's closing line end adds no line.
                if (!line.isEmpty() && !seen.contains(line)) {
                    seen.insert(line);
                    lines << line;
                }
            }
        }
        // An empty list means no apps only when some phone said so.
        if (answered == 0 && failed.isEmpty())
            return CommandReplies::timedOut();
        // From here on some phone answered or some delivery failed; the case of nothing but
        // silence has returned above.
        const QString missing = CommandReplies::refusal(
            { missedPart("the command did not reach device(s) %1 (%2 of %3 commands)", failed, failedCount,
                         list.size()),
              missedPart("device(s) %1 did not answer in time (%2 of %3 commands)", silent, silentCount,
                         list.size()) });
        if (missing.isEmpty())
            return lines.join(QLatin1Char('\n'));
        // The missing phones go before the packages, so a partial list starts with "ERROR: " and
        // cannot be taken for a complete one.
        return lines.isEmpty() ? missing : missing + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    });
}

// Reads each phone's current value first and sends a changed one from the callback, since the
// command carries the whole value and the other bits must survive. Phones without the GMS bit in
// their feature field are passed over without being named.
QString PhoneCommandHandlers::handleSwitchGMS(const QString &phones, int on)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        CommandHandlerPeers *peers = m_peers;
        for (const CommandPhone &phone : list) {
            if (!(phone.feature & kFeatureGms))
                continue;
            peers->getConfig(phone, QStringLiteral("status"), QStringLiteral("system_type"),
                             [peers, phone, on](QJsonValue result) {
                                 const int before = result.toString().toInt();
                                 // From 6, on gives 6 | 1 = 7 and off gives 6 & ~1 = 6; the latter
                                 // equals the old value, so no command is sent.
                                 const int after = on ? (before | kFeatureGms) : (before & ~kFeatureGms);
                                 if (after != before)
                                     peers->sendHost(
                                         phone, QByteArray("change_plugins ") + QByteArray::number(after),
                                         CommandHandlerPeers::Reply());
                             });
        }
        return QStringLiteral("SUCCESS: switchgms command has sent.");
    });
}

QString PhoneCommandHandlers::handleScreenshot(const QString &phones)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        for (const CommandPhone &phone : list)
            ScreenshotCapture::start(m_peers, phone);
        return QStringLiteral("SUCCESS: screenshot command has sent.");
    });
}

// Sorts the phones by state and feature, connects the suitable ones through adb, and then reports
// in two parts: the line with what went wrong, or the success text, followed by the ports that
// were opened.
QString PhoneCommandHandlers::handleConnectADB(const QString &phones)
{
    return withPhones(phones, [&](const QList<CommandPhone> &list) -> QString {
        const QString adb = AdbConnect::adbProgram();
        QStringList notNormal;
        QStringList withoutFeature;
        QStringList connected;
        CommandHandlerPeers *peers = m_peers;
        for (const CommandPhone &phone : list) {
            if (phone.isAbnormal())
                notNormal << phone.uuid;
            else if (supportFeature(phone.feature, kCommandFeatureAdb, phone.package.feature_support))
                connected << phone.uuid;
            else
                withoutFeature << phone.uuid;
        }
        // Each phone is named by what adb's server said for it.
        const QVector<AdbConnect::Result> results = AdbConnect::connectPhones(peers, connected, adb, m_adbRunsMs);
        QString ports;
        QStringList noPort;
        QStringList unanswered;
        QStringList notConnected;
        for (int i = 0; i < connected.size(); ++i) {
            const QString &uuid = connected.at(i);
            const AdbConnect::Result &result = results.at(i);
            if (result.outcome == AdbConnect::Outcome::NoPort) {
                // Without a port there is no address to list, so this phone appears in the error
                // line only.
                noPort << uuid;
                continue;
            }
            ports += QStringLiteral("127.0.0.1:%1(%2)\n").arg(result.port).arg(uuid);
            if (result.outcome == AdbConnect::Outcome::NoServer)
                unanswered << uuid;
            else if (result.outcome == AdbConnect::Outcome::NotConnected)
                notConnected << uuid;
        }
        // Turns an empty list into an empty string, which refusal leaves out of the sentence.
        auto listed = [](const QString &text, const QStringList &uuids) {
            return uuids.isEmpty() ? QString() : text.arg(uuids.join(QLatin1Char(';')));
        };
        QString reply = CommandReplies::refusal(
            { listed(QStringLiteral("device(s) %1 don't support this feature"), withoutFeature),
              listed(QStringLiteral("device(s) %1 are not in normal operation"), notNormal),
              listed(QStringLiteral("device(s) %1 got no ADB port"), noPort),
              listed(QStringLiteral("device(s) %1 got no answer from the adb server"), unanswered),
              listed(QStringLiteral("device(s) %1 could not be connected by adb"), notConnected) });
        if (reply.isEmpty())
            reply = QStringLiteral("SUCCESS: connect adb command has sent.");
        // Added to an error as well as to the success text, so the phones that got a port can be
        // used although others failed.
        if (!ports.isEmpty()) {
            reply += QStringLiteral("\n\nAllocated port(s):\n") + ports;
            // adb was connected through the user's own server, not one on TCP
            // 5037: the user's shell must name it to see the phones.
            const QString exportLine = AdbServerSocket::exportLine();
            if (!exportLine.isEmpty())
                reply += QStringLiteral("\nadb reaches them through your own adb server; in your shell, "
                                        "first run:\n")
                    + exportLine + QLatin1Char('\n');
        }
        return reply;
    });
}

// This and the five forwards below make no login check of their own: m_childVerbs shares the same
// peers, and its refusal() decides whether an account change may be asked.
QString PhoneCommandHandlers::handleListChild()
{
    return m_childVerbs.handleListChild();
}

QString PhoneCommandHandlers::handleListChildDevices(const QString &child)
{
    return m_childVerbs.handleListChildDevices(child);
}

// The password is passed on as the client sent it, still in base64; decoding and hashing are left
// to ChildAccountVerbs.
QString PhoneCommandHandlers::handleCreateChild(const QString &child, const QString &password)
{
    return m_childVerbs.handleCreateChild(child, password);
}

QString PhoneCommandHandlers::handleDeleteChild(const QString &child)
{
    return m_childVerbs.handleDeleteChild(child);
}

// The phone list goes on unsplit and does not pass through resolvePhoneList.
QString PhoneCommandHandlers::handleAssignDevice(const QString &child, const QString &phones)
{
    return m_childVerbs.handleAssignDevice(child, phones);
}

QString PhoneCommandHandlers::handlePasswdChild(const QString &child, const QString &password)
{
    return m_childVerbs.handlePasswdChild(child, password);
}
