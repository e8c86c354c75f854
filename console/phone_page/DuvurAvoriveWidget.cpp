#include "phone_page/DuvurAvoriveWidget.h"

DuvurAvoriveWidget::DuvurAvoriveWidget(QWidget *parent)
    : QWidget(parent)
{
}
