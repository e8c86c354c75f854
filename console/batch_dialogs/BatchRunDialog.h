#pragma once

#include "batch_dialogs/BatchDialogStandIn.h"

#include <QList>

// Starts one app on the given phones. Filled in by its own work.
class BatchRunDialog : public BatchDialogStandIn
{
    Q_OBJECT
public:
    BatchRunDialog(const QList<ItemInfo *> &phones, QWidget *parent);
};
