#pragma once

#include "batch_dialogs/BatchDialogStandIn.h"

#include <QList>

// Installs package files of the cloud storage on the given phones. Filled in by its own work.
class BatchInstallDialog : public BatchDialogStandIn
{
    Q_OBJECT
public:
    BatchInstallDialog(const QList<ItemInfo *> &phones, QWidget *parent);
};
