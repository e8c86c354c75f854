#pragma once

#include "phone_channels/UploadFileService.h"
#include "scripts/ScriptStorage.h"

#include <QString>

class ItemInfo;

// The console's script library lives on the storage phone: lists, deletes
// and downloads go through its file services, uploads through the one upload
// queue. The library's own host commands are renames, which go to the first
// phone in normal operation that is not borrowed; the console plays scripts
// through its batch runner instead. Called on the GUI thread.
class ConsoleScriptStorage : public ScriptStorage
{
public:
    static constexpr int kScriptKind = 1;

    bool listScripts(Answer answer) override;
    bool removeScript(const QString &name, Answer answer) override;
    bool downloadScript(const QString &name, TransferCallback callback) override;
    bool uploadScript(const QString &path, TransferCallback callback) override;
    bool hostCommand(const QByteArray &line, Reply reply, bool mirror) override;

    // The phone a rename goes to, in group order.
    static ItemInfo *renamePhone();

    // Turns the upload queue's reports of one file into exactly one end
    // report: Done, Refused ("query") or Failed, with the stage or reply
    // text. Reports may come from any thread; anything after the end is
    // dropped.
    static UploadCallback uploadEnds(TransferCallback callback);
};
