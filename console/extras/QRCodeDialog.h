#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class QRCodeDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit QRCodeDialog(QWidget *parent);

    void popupAt(int x, int y);
};
