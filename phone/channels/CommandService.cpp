#include "channels/CommandService.h"

CommandService::CommandService()
    : ChannelServiceThread("CommandService")
{
}

CommandService *CommandService::getInstance()
{
    static CommandService *instance = new CommandService;
    return instance;
}
