#include "scripts/ConsoleScriptStorage.h"

#include "cloud_files/UploadFileManager.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/DownloadFileService.h"
#include "phone_channels/FileManagerService.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "shell/ConsoleUtils.h"

#include <atomic>
#include <memory>

namespace {
// Scripts always travel in this mode.
constexpr int kScriptMode = 1;
} // namespace

ItemInfo *ConsoleScriptStorage::renamePhone()
{
    for (GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        if (!group || group->phones.isEmpty())
            continue;
        ItemInfo *first = group->phones.first();
        if (first && !first->isAbnormal() && first->auth != 3)
            return first;
    }
    return nullptr;
}

bool ConsoleScriptStorage::listScripts(Answer answer)
{
    ItemInfo *phone = getStoragePhone();
    if (!phone)
        return false;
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
    // A failure is reported with negative numbers before the closing report.
    auto failed = std::make_shared<std::atomic<bool>>(false);
    UploadFileManager::getInstance()->addUploadTask(
        phone->guestuuid, phone->getIp(), phone->getPort(), path, kScriptMode,
        [callback, failed](QString file, QByteArray stage, qint64 current, qint64 total) {
            if (current < 0 || total < 0) {
                *failed = true;
                return;
            }
            if (current != 0 || total != 0)
                return;
            if (callback)
                callback(file, *failed ? TransferStatus::Failed : TransferStatus::Done, stage);
        },
        kScriptKind);
    return true;
}

bool ConsoleScriptStorage::hostCommand(const QByteArray &line, Reply reply, bool)
{
    if (!line.startsWith("rename_script "))
        return false;
    ItemInfo *phone = renamePhone();
    if (!phone || !commandFitsLine(line))
        return false;
    CommandCallback handler;
    if (reply)
        handler = [reply](QByteArray text) { reply(text); };
    sendHostCommand(phone->guestuuid.toLocal8Bit().constData(), phone->getIp().toLocal8Bit().constData(),
                    phone->getPort(), line.constData(), false, std::move(handler));
    return true;
}
