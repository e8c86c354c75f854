#pragma once

#include "devod_global.h"

#include <QProcess>

// A QProcess whose child starts with the descriptor limit and the file
// creation mask the program was given, not the ones it set for itself
// (DescriptorLimit, FileCreationMask).
class DEVOD_EXPORT GivenLimitProcess : public QProcess
{
    Q_OBJECT
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override;
};
