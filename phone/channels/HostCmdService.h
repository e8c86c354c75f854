#pragma once

#include "channels/ShellCommandService.h"

// Shell commands of the machine that hosts the phone.
class HostCmdService : public ShellCommandService
{
    Q_OBJECT
public:
    static HostCmdService *getInstance();

private:
    HostCmdService();
};
