/*
 * Binds the shell-command service to HostCmdSocket, with one instance created on first use.
 */
#include "channels/HostCmdService.h"

HostCmdService::HostCmdService()
    : ShellCommandService("HostCmdService", HostCmdSocket)
{
}

HostCmdService *HostCmdService::getInstance()
{
    static HostCmdService *instance = new HostCmdService;
    return instance;
}
