/*
 * Turns on section clicks, which a plain QHeaderView leaves off, and sets the cursor.
 */
#include "phone_page/customHeaderView.h"

customHeaderView::customHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    setCursor(Qt::PointingHandCursor);
}
