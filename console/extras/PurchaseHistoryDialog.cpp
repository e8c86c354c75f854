#include "extras/PurchaseHistoryDialog.h"

PurchaseHistoryDialog::PurchaseHistoryDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}
