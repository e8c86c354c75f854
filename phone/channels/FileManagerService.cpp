#include "channels/FileManagerService.h"

FileManagerService::FileManagerService()
    : ChannelServiceThread("FileManagerService")
{
}

FileManagerService *FileManagerService::getInstance()
{
    static FileManagerService *instance = new FileManagerService;
    return instance;
}
