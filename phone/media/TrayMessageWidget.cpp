/*
 * Sizes the plain-text pop-up to its content: at scale 1, a text 50 high gives 40 + 50 + 10 + 16 +
 * 10 = 126, and 96 is the least.
 */
#include "media/TrayMessageWidget.h"

#include "config/DevodGlobals.h"

TrayMessageWidget::TrayMessageWidget()
    : TrayWidget(Qt::PlainText)
{
}

void TrayMessageWidget::adjustHeight()
{
    const double s = gScale;
    int height = int(contentTop() + layContentText() + 10 * s);
    height = int(height + 16 * s);
    height = int(height + 10 * s);
    setPopupHeight(qMax(height, int(96 * s)));
}
