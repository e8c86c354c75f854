#include "platform/GivenLimitProcess.h"

#include "platform/DescriptorLimit.h"
#include "platform/FileCreationMask.h"

void GivenLimitProcess::setupChildProcess()
{
    DescriptorLimit::restoreGivenInChild();
    FileCreationMask::restoreGivenInChild();
}
