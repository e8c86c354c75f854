#include "media/AudioService.h"

AudioService *AudioService::instance()
{
    static AudioService *service = new AudioService;
    return service;
}

void AudioService::setMicrophoneOpen(bool open)
{
    Q_UNUSED(open)
}

void AudioService::restartService()
{
}
