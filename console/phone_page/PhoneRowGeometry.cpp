/*
 * Computes the parts of a list row from a cell rectangle and the display scale, without keeping
 * state. Some results feed others: the group title's rectangle limits the elided text, the width
 * of that text places the rename icon, and the delete icon is placed from the rename icon.
 * Painting and hit-testing therefore agree only when both pass the same cell, scale and text
 * width.
 */
#include "phone_page/PhoneRowGeometry.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/PhoneManager.h"

namespace PhoneRowGeometry {

int centredTop(const QRect &cell, double height)
{
    // The height is halved as a double and truncated once at the end: a cell at top 10 with height
    // 41 and an element of 14 gives 23.5, so 23.
    return int(cell.top() + (cell.height() - height) / 2);
}

QRect checkBox(const QRect &cell, int checkBoxLeft, double s)
{
    const int side = int(14 * s);
    return QRect(cell.left() + checkBoxLeft, centredTop(cell, side), side, side);
}

QRect checkBoxHitArea(const QRect &cell, int checkBoxLeft, double s)
{
    // At scale 1.5 the box is 21 wide and grows by 6 on each side, giving an area 33 wide.
    const int grow = int(4 * s);
    return checkBox(cell, checkBoxLeft, s).adjusted(-grow, -grow, grow, grow);
}

int groupIndent(bool indent, double s)
{
    return indent ? int(30 * s) : 0;
}

QRect foldIcon(const QRect &cell, int indent, int checkBoxLeft, double s)
{
    const int height = int(13 * s);
    return QRect(cell.left() + indent + checkBoxLeft, centredTop(cell, height), int(12 * s), height);
}

QRect groupTitle(const QRect &cell, int indent, int checkBoxLeft, double s)
{
    const int height = int(24 * s);
    // The 28 * s steps over the fold icon, which starts at the same left edge and is 12 * s wide.
    // At scale 1 a cell 300 wide leaves a title of 210.
    return QRect(int(cell.left() + indent + checkBoxLeft + 28 * s), centredTop(cell, height),
                 int(cell.width() - 90 * s), height);
}

QString groupTitleText(const GroupInfo *group)
{
    const QString name = group->isdefault ? PhoneManager::defaultGroupName() : group->groupname;
    // arg() runs on the suffix alone, so a group name containing "%1" is left untouched. The count
    // is that of the group passed in, so a filtered copy shows its filtered number.
    return name + QStringLiteral(" (%1)").arg(group->phones.size());
}

QString elidedGroupTitle(const GroupInfo *group, const QRect &title, const QFontMetrics &metrics)
{
    return metrics.elidedText(groupTitleText(group), Qt::ElideRight, title.width());
}

QRect groupRenameIcon(const QRect &cell, const QRect &title, int elidedTitleWidth, double s)
{
    const int side = int(12 * s);
    // The icon follows the end of the drawn text, not the title rectangle, so the width must be
    // measured on the elided title with the font used for painting.
    return QRect(int(title.left() + elidedTitleWidth + 10 * s), centredTop(cell, side), side, side);
}

QRect groupDeleteIcon(const QRect &renameIcon, double s)
{
    return QRect(int(renameIcon.left() + 20 * s), renameIcon.top(), renameIcon.width(), renameIcon.height());
}

int badgeShift(bool badge, double s)
{
    return badge ? int(22 * s) : 0;
}

QRect badge(const QRect &cell, double s)
{
    const int side = int(14 * s);
    // The cell's height is halved as an integer here, so the top can differ by a pixel from
    // centredTop(): in a cell at top 0 with height 41 and scale 1.5 this gives 9, centredTop() 10.
    return QRect(cell.left(), int(cell.top() + cell.height() / 2 - 7 * s), side, side);
}

QRect phoneName(const QRect &cell, int badgeShift, bool actionsVisible, double s)
{
    const int height = int(24 * s);
    // With actions shown, the name gives up room for the badge, the rename icon and the gap before
    // it: 200 wide with a badge at scale 1 leaves 200 - 22 - 5 - 12 - 10 = 151.
    const int width = actionsVisible ? int(cell.width() - badgeShift - 5 * s - 12 * s - 10 * s)
                                     : int(cell.width() - 5 * s);
    return QRect(int(cell.left() + badgeShift + 4 * s), centredTop(cell, height), width, height);
}

QRect phoneRenameIcon(const QRect &cell, const QRect &name, int elidedNameWidth, double s)
{
    const int side = int(12 * s);
    return QRect(int(name.left() + elidedNameWidth + 10 * s), centredTop(cell, side), side, side);
}

QRect levelText(const QRect &cell, double s)
{
    QRect rect = cell;
    // setLeft() keeps the right edge and narrows the rectangle, so the text stays within the cell.
    rect.setLeft(cell.left() + int(2 * s));
    return rect;
}

QRect remainingTimeText(const QRect &cell, double s)
{
    QRect rect = cell;
    rect.setLeft(cell.left() + int(2 * s));
    rect.setRight(cell.right() - int(12 * s));
    return rect;
}

} // namespace PhoneRowGeometry
