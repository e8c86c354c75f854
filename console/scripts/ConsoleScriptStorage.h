#pragma once

#include "scripts/ScriptStorage.h"

#include <QString>

class ItemInfo;

// The console's script library lives on the storage phone: lists, deletes
// and downloads go through its file services, uploads through the one upload
// queue. The library's own host commands are renames, which go to the first
// normal phone of the first group that has one; the console plays scripts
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

    // The phone a rename goes to: of each group only the first phone counts.
    static ItemInfo *renamePhone();
};
