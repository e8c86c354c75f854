/*
 * Binds the shell-command service to CommandSocket, with one instance created on first use.
 */
#include "channels/CommandService.h"

CommandService::CommandService()
    : ShellCommandService("CmdService", CommandSocket)
{
}

CommandService *CommandService::getInstance()
{
    static CommandService *instance = new CommandService;
    return instance;
}
