#include "extras/QRCodeDialog.h"

QRCodeDialog::QRCodeDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}

void QRCodeDialog::popupAt(int, int)
{
}
