/*
 * Inert defaults for an overlay control: nothing painted, no point hit, null button rectangles.
 */
#include "keymap_editor/items/BaseKM.h"

void BaseKM::paint(QPainter *, int, bool, bool, bool, int, bool) {}

bool BaseKM::contains(const QPoint &) const
{
    return false;
}

QRect BaseKM::deleteButtonRect() const
{
    return QRect();
}

QRect BaseKM::settingButtonRect() const
{
    return QRect();
}
