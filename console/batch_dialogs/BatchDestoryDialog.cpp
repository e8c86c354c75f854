#include "batch_dialogs/BatchDestoryDialog.h"

namespace {
QStringList &choice()
{
    static QStringList uuids;
    return uuids;
}
} // namespace

BatchDestoryDialog::BatchDestoryDialog(QWidget *parent)
    : BatchDialogStandIn(QStringLiteral("BatchDestoryDialog"), QStringList(), -1, parent)
{
}

QStringList BatchDestoryDialog::selectedUuids() const
{
    return choice();
}

void BatchDestoryDialog::setChoice(const QStringList &uuids)
{
    choice() = uuids;
}
