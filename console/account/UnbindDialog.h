#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class UnbindDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit UnbindDialog(QWidget *parent);

signals:
    void sigUnbindSuccess(int nType);
};
