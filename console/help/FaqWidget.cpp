#include "help/FaqWidget.h"

FaqWidget::FaqWidget(QWidget *parent)
    : QWidget(parent)
{
}
