#include "batch_dialogs/BatchCloneDialog.h"

BatchCloneDialog::BatchCloneDialog(QWidget *parent)
    : BatchDialogStandIn(QStringLiteral("BatchCloneDialog"), QStringList(), -1, parent)
{
}
