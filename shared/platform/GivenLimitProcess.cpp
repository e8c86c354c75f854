#include "platform/GivenLimitProcess.h"

#include "platform/DescriptorLimit.h"

void GivenLimitProcess::setupChildProcess()
{
    DescriptorLimit::restoreGivenInChild();
}
