#pragma once

#include "widgets/RodeBaseDialog.h"

// Filled in by its own work.
class ThirdPartyLoginDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit ThirdPartyLoginDialog(QWidget *parent);

signals:
    void sigLoginError(int, QString);
    void sigLoginFinished();
    void sigBindFinished();
};
