#include "shop/PaymentPanel.h"

PaymentPanel::PaymentPanel(PaymentMethodWidget *methodWidget, QWidget *parent)
    : QWidget(parent)
    , payMethodWidget(methodWidget)
{
}
