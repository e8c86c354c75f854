#pragma once

#include "devod_global.h"

#include <QProcess>

// A QProcess whose child starts with the descriptor limit the program was
// given, not the one it raised for itself (DescriptorLimit).
class DEVOD_EXPORT GivenLimitProcess : public QProcess
{
    Q_OBJECT
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override;
};
