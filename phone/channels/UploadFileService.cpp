#include "channels/UploadFileService.h"

UploadFileService::UploadFileService()
    : ChannelServiceThread("UploadFileService")
{
}

UploadFileService *UploadFileService::getInstance()
{
    static UploadFileService *instance = new UploadFileService;
    return instance;
}
