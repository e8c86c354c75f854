/*
 * Carries out the script library's operations by handing them to the phone file services, the
 * upload queue or the host command sender. Each operation first looks up its phone and returns
 * false, without any callback, when there is none. True means only that the request was handed
 * over; the outcome comes later through the callback. Listing and removing pass the phone's reply
 * on unjudged, while uploads go through a filter that boils many progress reports down to one end.
 */
#include "scripts/ConsoleScriptStorage.h"

#include "cloud_files/UploadFileManager.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/DownloadFileService.h"
#include "phone_channels/FileManagerService.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "shell/ConsoleUtils.h"

#include <QMutex>

#include <memory>
#include <thread>

namespace {
// Scripts always travel in this mode.
constexpr int kScriptMode = 1;
} // namespace

// Builds one phone list per group, in group order and skipping null groups, and leaves the choice
// to chooseStoragePhone. Null when no phone qualifies, which hostCommand turns into false.
ItemInfo *ConsoleScriptStorage::renamePhone()
{
    // Every phone of a group counts: a borrowed or broken first phone must
    // not swallow the rename.
    QList<QList<ItemInfo *>> groups;
    for (GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        if (group)
            groups << group->phones;
    }
    return chooseStoragePhone<ItemInfo>(nullptr, groups);
}

// Sorts reports by their two numbers: both above zero is progress, a negative one is a failure,
// and both zero is an end whose stage text decides the status. So 512 of 1024 sets fellShort, 1024
// of 1024 clears it, and 0 of 0 with an empty stage is then Done.
UploadCallback ConsoleScriptStorage::uploadEnds(TransferCallback callback)
{
    struct Run
    {
        QMutex mutex;
        bool ended = false;
        // The latest hashing or sending progress fell short of the file, and
        // the thread that reported it. An empty end from that same thread
        // is its cancel; one from another thread is the phone's close or a
        // wait running out, which may overtake the last block's report.
        bool fellShort = false;
        std::thread::id progressThread;
    };
    // Held by shared pointer because copying the returned callback must not copy this state: each
    // copy would have its own ended flag and could report an end of its own.
    auto run = std::make_shared<Run>();
    return [callback, run](QString file, QByteArray stage, qint64 current, qint64 total) {
        TransferStatus status = TransferStatus::Done;
        QByteArray answer = stage;
        {
            QMutexLocker lock(&run->mutex);
            if (run->ended)
                return;
            if (current > 0 && total > 0) {
                run->fellShort = current < total;
                run->progressThread = std::this_thread::get_id();
                return;
            }
            if (current < 0 || total < 0) {
                status = TransferStatus::Failed;
                // Only current picks the text: -1 and -3 have their own, while -2, or a negative
                // total beside a current of 0, gives "no answer".
                answer = current == -1 ? QByteArrayLiteral("no connection")
                    : current == -3    ? QByteArrayLiteral("unreadable")
                                       : QByteArrayLiteral("no answer");
            } else if (current != 0 || total != 0) {
                // Just one number is zero, as in 0 of 1024: neither progress nor an end, so
                // nothing is recorded.
                return;
            } else if (stage == "query") {
                status = TransferStatus::Refused;
            } else if (stage == "large" || stage == "break") {
                status = TransferStatus::Failed;
            } else if (stage.isEmpty() && run->fellShort && run->progressThread == std::this_thread::get_id()) {
                // After 512 of 1024 from one thread, an empty end from that thread is a cancel;
                // the same end from another thread stays Done.
                status = TransferStatus::Failed;
                answer = QByteArrayLiteral("cancelled");
            }
            // Set under the lock, so of two ends racing each other only one gets past the check
            // above. The callback runs after the lock is released and may therefore cause another
            // report without a deadlock.
            run->ended = true;
        }
        if (callback)
            callback(file, status, answer);
    };
}

bool ConsoleScriptStorage::listScripts(Answer answer)
{
    ItemInfo *phone = getStoragePhone();
    if (!phone)
        return false;
    // The callback keeps only the answer and not the phone, whose record may be gone when the
    // reply arrives. The reply is passed on as Done whatever it says, so the caller must read it.
    FileManagerService::getInstance()->queryFiles(phone->guestuuid, phone->getIp(), phone->getPort(), kScriptKind,
                                                  [answer](QByteArray reply) {
                                                      if (answer)
                                                          answer(TransferStatus::Done, reply);
                                                  });
    return true;
}

bool ConsoleScriptStorage::removeScript(const QString &name, Answer answer)
{
    ItemInfo *phone = getStoragePhone();
    if (!phone)
        return false;
    FileManagerService::getInstance()->removeFile(phone->guestuuid, phone->getIp(), phone->getPort(), name,
                                                  kScriptKind, [answer](QByteArray reply) {
                                                      if (answer)
                                                          answer(TransferStatus::Done, reply);
                                                  });
    return true;
}

bool ConsoleScriptStorage::downloadScript(const QString &name, TransferCallback callback)
{
    ItemInfo *phone = getStoragePhone();
    if (!phone)
        return false;
    // The service ends a file with the bytes "finish"; a broken channel ends
    // it with nothing, which the caller's time-out covers.
    DownloadFileService::getInstance()->downloadFile(
        phone->guestuuid, phone->getIp(), phone->getPort(), name, kScriptKind,
        [callback](QString, QString path, QByteArray data) {
            if (!callback)
                return;
            // The whole block must equal the word; a longer block that merely contains it is
            // passed on as a piece.
            if (data == QByteArrayLiteral("finish"))
                callback(path, TransferStatus::Done, QByteArray());
            else
                callback(path, TransferStatus::Piece, data);
        });
    return true;
}

bool ConsoleScriptStorage::uploadScript(const QString &path, TransferCallback callback)
{
    ItemInfo *phone = getStoragePhone();
    if (!phone)
        return false;
    UploadFileManager::getInstance()->addUploadTask(phone->guestuuid, phone->getIp(), phone->getPort(), path,
                                                    kScriptMode, uploadEnds(std::move(callback)), kScriptKind);
    return true;
}

bool ConsoleScriptStorage::hostCommand(const QByteArray &line, Reply reply, bool)
{
    // The trailing space is part of the match, so a bare "rename_script" is turned down like any
    // other command, before a phone is looked up.
    if (!line.startsWith("rename_script "))
        return false;
    ItemInfo *phone = renamePhone();
    if (!phone || !commandFitsLine(line))
        return false;
    // Stays empty without a reply function; wrapping an empty one would throw when the answer
    // came.
    CommandCallback handler;
    if (reply)
        handler = [reply](QByteArray text) { reply(text); };
    sendHostCommand(phone->guestuuid.toLocal8Bit().constData(), phone->getIp().toLocal8Bit().constData(),
                    phone->getPort(), line.constData(), false, std::move(handler));
    return true;
}
