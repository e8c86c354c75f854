#pragma once

#include <QWidget>

class PaymentMethodWidget;
class QPushButton;

// Base of the shop's pages: the page's own selection button, which the shop
// page groups with the others, and the pay-type selector the pages share.
class PaymentPanel : public QWidget
{
    Q_OBJECT
public:
    PaymentPanel(PaymentMethodWidget *methodWidget, QWidget *parent);

    // Set by the page's constructor.
    QPushButton *panelButton = nullptr;
    // Not owned.
    PaymentMethodWidget *payMethodWidget = nullptr;
};
