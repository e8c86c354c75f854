#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class ChildAccountDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ChildAccountDialog(QWidget *parent);
};
