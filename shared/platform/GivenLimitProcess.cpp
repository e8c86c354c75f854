/*
 * Prepares a child in two places: its environment at construction, its limit and mask in the child
 * itself just before exec.
 */
#include "platform/GivenLimitProcess.h"

#include "platform/ChildEnvironment.h"
#include "platform/DescriptorLimit.h"
#include "platform/FileCreationMask.h"

GivenLimitProcess::GivenLimitProcess(QObject *parent)
    : QProcess(parent)
{
    setProcessEnvironment(ChildEnvironment::processEnvironment());
}

void GivenLimitProcess::setupChildProcess()
{
    DescriptorLimit::restoreGivenInChild();
    FileCreationMask::restoreGivenInChild();
}
