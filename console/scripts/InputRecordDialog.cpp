#include "scripts/InputRecordDialog.h"

InputRecordDialog::InputRecordDialog(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
}

void InputRecordDialog::reloadAndShow() { }
