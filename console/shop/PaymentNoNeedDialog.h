#pragma once

#include "widgets/RodeBaseDialog.h"

class QPushButton;
class RotateAnimLabel;

// Shown while the service completes an order that costs nothing.
class PaymentNoNeedDialog : public RodeBaseDialog
{
    Q_OBJECT
public:
    explicit PaymentNoNeedDialog(QWidget *parent);

    QPushButton *closeButton() const { return m_closeButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_closeButton = nullptr;
    RotateAnimLabel *m_busy = nullptr;
};
