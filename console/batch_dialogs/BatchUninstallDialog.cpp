#include "batch_dialogs/BatchUninstallDialog.h"

BatchUninstallDialog::BatchUninstallDialog(const QList<ItemInfo *> &phones, int mode, QWidget *parent)
    : BatchDialogStandIn(QStringLiteral("BatchUninstallDialog"), uuidsOf(phones), mode, parent)
{
}
