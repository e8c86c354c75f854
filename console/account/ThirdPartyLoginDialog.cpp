#include "account/ThirdPartyLoginDialog.h"

ThirdPartyLoginDialog::ThirdPartyLoginDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}
