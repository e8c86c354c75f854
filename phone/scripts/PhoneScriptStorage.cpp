/*
 * Forwards each script operation to the channel that carries it, tagged with the script kind, and
 * returns that channel's own bool. It keeps no state of its own; results come back through the
 * callback passed in.
 */
#include "scripts/PhoneScriptStorage.h"

#include "channels/DownloadFileService.h"
#include "channels/FileManagerService.h"
#include "channels/GuestCommands.h"
#include "channels/UploadFileService.h"

namespace {
// The transfer mode scripts always take.
constexpr int kScriptMode = 1;
} // namespace

bool PhoneScriptStorage::listScripts(Answer answer)
{
    return FileManagerService::getInstance()->addTask(kScriptKind, std::move(answer));
}

bool PhoneScriptStorage::removeScript(const QString &name, Answer answer)
{
    // The UTF-8 bytes are a temporary: the pointer is valid only until this addTask call returns.
    return FileManagerService::getInstance()->addTask(name.toUtf8().constData(), kScriptKind, std::move(answer));
}

bool PhoneScriptStorage::downloadScript(const QString &name, TransferCallback callback)
{
    return DownloadFileService::getInstance()->addTask(name, kScriptKind, std::move(callback), kScriptMode);
}

bool PhoneScriptStorage::uploadScript(const QString &path, TransferCallback callback)
{
    return UploadFileService::getInstance()->addTask(path, kScriptKind, std::move(callback), kScriptMode);
}

bool PhoneScriptStorage::hostCommand(const QByteArray &line, Reply reply, bool mirror)
{
    CommandReplyHandler handler;
    // An empty reply must leave the handler empty too. Wrapped in the lambda it would look like a
    // set handler.
    if (reply)
        handler = [reply](const QByteArray &text) { reply(text); };
    return sendHostCmd(line.constData(), std::move(handler), mirror);
}
