#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class PurchaseHistoryDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit PurchaseHistoryDialog(QWidget *parent);
};
