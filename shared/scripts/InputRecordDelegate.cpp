#include "scripts/InputRecordDelegate.h"

#include "config/DevodGlobals.h"

QSize InputRecordDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), int(42 * gScale));
}
