#include "extras/UpgradeDialog.h"

UpgradeDialog::UpgradeDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}

void UpgradeDialog::onDownloadFinished()
{
}
