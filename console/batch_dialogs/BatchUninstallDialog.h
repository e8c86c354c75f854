#pragma once

#include "batch_dialogs/BatchDialogStandIn.h"

#include <QList>

// Uninstalls apps from the given phones (mode 0) or stops them (mode 1). Filled in by its own work.
class BatchUninstallDialog : public BatchDialogStandIn
{
    Q_OBJECT
public:
    BatchUninstallDialog(const QList<ItemInfo *> &phones, int mode, QWidget *parent);
};
