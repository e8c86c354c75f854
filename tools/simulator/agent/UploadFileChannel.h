#pragma once

#include "PhoneAgentServer.h"

#include <QString>

// The upload channel of the simulated phones: each file is stored under a
// temporary folder of the process as <uuid>/<name>. A resumed upload goes on
// from the stored part of a file announced earlier with the same digest; one
// already complete is not sent again.
class UploadFileChannel
{
public:
    static PhoneAgentServer::KindHandler handler();
    // Where an upload of that name to that phone is stored.
    static QString storedPath(const QString &uuid, const QString &fileName);
};
