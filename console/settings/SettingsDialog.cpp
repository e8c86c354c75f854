#include "settings/SettingsDialog.h"

SettingsDialog::SettingsDialog(QWidget *parent)
    : RodeBaseDialog(parent, QString(), 1)
{
}

void SettingsDialog::showCentered()
{
}

void SettingsDialog::selectPage(int)
{
}
