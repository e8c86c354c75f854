#pragma once

#include "scripts/ScriptStorage.h"

// The phone window's script library lives on its phone: lists and deletes go
// to the file-manager channel, files to the download and upload channels,
// commands to the host-command channel. Scripts are kind 1 everywhere.
class PhoneScriptStorage : public ScriptStorage
{
public:
    static constexpr int kScriptKind = 1;

    bool listScripts(Answer answer) override;
    bool removeScript(const QString &name, Answer answer) override;
    bool downloadScript(const QString &name, TransferCallback callback) override;
    bool uploadScript(const QString &path, TransferCallback callback) override;
    bool hostCommand(const QByteArray &line, Reply reply, bool mirror) override;
};
