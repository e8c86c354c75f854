#pragma once

#include <QFontMetrics>
#include <QRect>
#include <QString>

class GroupInfo;

// The rectangles of a phone-list row, in the coordinates of the cell they are
// computed from. The delegate paints into them and the view hit-tests against
// them, so a click lands exactly where the picture is. s is the display scale;
// every product with it is truncated toward zero.
namespace PhoneRowGeometry {

// An element of the given height centred vertically in the cell.
int centredTop(const QRect &cell, double height);

// The check box square of a phone row (and of a group row with indent).
QRect checkBox(const QRect &cell, int checkBoxLeft, double s);
// The area a press on a phone's check box counts in: the square grown on each side.
QRect checkBoxHitArea(const QRect &cell, int checkBoxLeft, double s);

// Shift of a group row's fold icon, title and editor when it carries a check box.
int groupIndent(bool indent, double s);
QRect foldIcon(const QRect &cell, int indent, int checkBoxLeft, double s);
QRect groupTitle(const QRect &cell, int indent, int checkBoxLeft, double s);
// The default group shows the model's default-group name, every group its phone count.
QString groupTitleText(const GroupInfo *group);
QString elidedGroupTitle(const GroupInfo *group, const QRect &title, const QFontMetrics &metrics);
QRect groupRenameIcon(const QRect &cell, const QRect &title, int elidedTitleWidth, double s);
QRect groupDeleteIcon(const QRect &renameIcon, double s);

// Shift of a phone's name for the number badge of the renewal picker.
int badgeShift(bool badge, double s);
QRect badge(const QRect &cell, double s);
QRect phoneName(const QRect &cell, int badgeShift, bool actionsVisible, double s);
QRect phoneRenameIcon(const QRect &cell, const QRect &name, int elidedNameWidth, double s);

QRect levelText(const QRect &cell, double s);
QRect remainingTimeText(const QRect &cell, double s);

} // namespace PhoneRowGeometry
