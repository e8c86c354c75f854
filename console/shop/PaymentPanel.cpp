#include "shop/PaymentPanel.h"

#include <QLabel>

PaymentPanel::PaymentPanel(PaymentMethodWidget *methodWidget, QWidget *parent)
    : QWidget(parent)
    , payMethodWidget(methodWidget)
{
}

QLabel *PaymentPanel::namedLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
