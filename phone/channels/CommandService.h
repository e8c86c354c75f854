#pragma once

#include "channels/ShellCommandService.h"

// Shell commands inside the phone's Android system.
class CommandService : public ShellCommandService
{
    Q_OBJECT
public:
    static CommandService *getInstance();

private:
    CommandService();
};
