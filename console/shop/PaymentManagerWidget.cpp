#include "shop/PaymentManagerWidget.h"

PaymentManagerWidget::PaymentManagerWidget(QWidget *parent)
    : QWidget(parent)
{
}

void PaymentManagerWidget::onbtnClickSelectPanel(bool)
{
}
