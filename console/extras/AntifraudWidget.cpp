#include "extras/AntifraudWidget.h"

AntifraudWidget::AntifraudWidget(QWidget *parent)
    : QWidget(parent)
{
}
