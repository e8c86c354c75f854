#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class SettingsDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget *parent);

    void showCentered();
    void selectPage(int page);

signals:
    void sigRestart();
};
