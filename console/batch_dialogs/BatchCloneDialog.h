#pragma once

#include "batch_dialogs/BatchDialogStandIn.h"

// Copies one phone of the account onto others it chooses itself. Filled in by its own work.
class BatchCloneDialog : public BatchDialogStandIn
{
    Q_OBJECT
public:
    BatchCloneDialog(QWidget *parent);
};
