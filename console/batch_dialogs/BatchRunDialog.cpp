#include "batch_dialogs/BatchRunDialog.h"

BatchRunDialog::BatchRunDialog(const QList<ItemInfo *> &phones, QWidget *parent)
    : BatchDialogStandIn(QStringLiteral("BatchRunDialog"), uuidsOf(phones), -1, parent)
{
}
