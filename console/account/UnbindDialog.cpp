#include "account/UnbindDialog.h"

UnbindDialog::UnbindDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}
