#include "channels/CameraCaptureService.h"

CameraCaptureService::CameraCaptureService()
    : ChannelServiceThread("CameraCaptureService")
{
}

CameraCaptureService *CameraCaptureService::getInstance()
{
    static CameraCaptureService *instance = new CameraCaptureService;
    return instance;
}
