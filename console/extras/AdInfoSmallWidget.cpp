#include "extras/AdInfoSmallWidget.h"

AdInfoSmallWidget::AdInfoSmallWidget(int, QWidget *parent)
    : QWidget(parent)
{
    hide();
}

void AdInfoSmallWidget::checkShowAd() { }

void AdInfoSmallWidget::enableAd() { }
