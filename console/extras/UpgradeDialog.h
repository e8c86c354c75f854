#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class UpgradeDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit UpgradeDialog(QWidget *parent);

    void onDownloadFinished();

signals:
    void sigFindUpgrade();
    void sigCloseApp();
};
