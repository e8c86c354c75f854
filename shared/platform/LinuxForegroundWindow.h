#pragma once

#include "platform/ForegroundWindow.h"

// The desktop does not tell other programs' process ids to everyone: the
// process knows only whether one of its own windows is the active one, so any
// other front window counts as "not ours" (0).
class LinuxForegroundWindow : public ForegroundWindow
{
public:
    qint64 processId() const override;
};
