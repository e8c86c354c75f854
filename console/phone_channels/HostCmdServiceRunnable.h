#pragma once

#include "phone_channels/CommandServiceRunnable.h"

// A shell line for the machine that hosts the phone; a reply that does not
// come in time gives "Timeout".
class HostCmdServiceRunnable : public CommandServiceRunnable
{
    Q_OBJECT
public:
    // pool: 10, or 19 for the preview grid's commands.
    HostCmdServiceRunnable(int pool, QList<QByteArray> request, Callback callback);
};
