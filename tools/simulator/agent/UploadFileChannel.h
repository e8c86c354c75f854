#pragma once

#include "PhoneAgentServer.h"

#include <QString>

// The upload channel of the simulated phones: each file is stored under a
// temporary folder of the process as <uuid>/<name>; scripts (kind 1) go to
// the account's script folder, which every phone of the account reads. A resumed upload goes on
// from the stored part of a file announced earlier with the same digest; one
// already complete is not sent again.
class UploadFileChannel
{
public:
    static PhoneAgentServer::KindHandler handler();
    // Where an upload of that name to that phone is stored.
    static QString storedPath(const QString &uuid, const QString &fileName);
    // Where the account's scripts are stored.
    static QString scriptsFolder();
    // The kind the init packet's 64-bit field at offset 24 names for scripts.
    static constexpr qint64 kScriptKind = 1;
    // Room of each phone's cloud store; a file beyond what is free is refused
    // as too large. The demo account's quota by default.
    static void setCloudCapacity(qint64 bytes);
    static qint64 cloudFreeBytes(const QString &uuid);
};
