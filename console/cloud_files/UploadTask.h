#pragma once

#include "phone_channels/UploadFileService.h"

#include <QString>

// One queued upload of UploadFileManager. uploadMode 3 asks the phone where to
// resume; scripts pass 1, the cloud file page 3.
struct UploadTask
{
    QString uuid;
    QString ip;
    int port = 0;
    QString filePath;
    int uploadMode = 0;
    UploadCallback callback;
    int subKind = 0;
};
