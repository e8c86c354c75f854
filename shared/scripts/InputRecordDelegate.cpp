/*
 * Gives each row the option's width and one scaled height.
 */
#include "scripts/InputRecordDelegate.h"

#include "util/DisplayScale.h"

QSize InputRecordDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), scaledPixels(42));
}
