#include "child_accounts/ChildAccountDialog.h"

ChildAccountDialog::ChildAccountDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}
