#include "shop/FeatureDetailDialog.h"

FeatureDetailDialog::FeatureDetailDialog(const QString &title, const QString &, QWidget *parent)
    : RodeBaseDialog(parent, title, 1)
{
}

void FeatureDetailDialog::setButtonText(const QString &)
{
}
