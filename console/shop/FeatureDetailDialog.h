#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class FeatureDetailDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    FeatureDetailDialog(const QString &title, const QString &text, QWidget *parent);

    void setButtonText(const QString &text);
};
