#include "batch_dialogs/BatchInstallDialog.h"

BatchInstallDialog::BatchInstallDialog(const QList<ItemInfo *> &phones, QWidget *parent)
    : BatchDialogStandIn(QStringLiteral("BatchInstallDialog"), uuidsOf(phones), -1, parent)
{
}
