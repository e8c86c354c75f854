#pragma once

#include "devod_global.h"

#include <QProcess>

// A QProcess whose child starts with the descriptor limit and the file
// creation mask the program was given, not the ones it set for itself
// (DescriptorLimit, FileCreationMask), and with its temporary files in the
// user's private folder (ChildEnvironment).
class DEVOD_EXPORT GivenLimitProcess : public QProcess
{
    Q_OBJECT
public:
    explicit GivenLimitProcess(QObject *parent = nullptr);

protected:
    void setupChildProcess() override;
};
