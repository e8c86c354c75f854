#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

struct JoystickConfig;
class SqlRow;

// The gamepad table's columns: pkgName, name, current, nine stick columns,
// twelve hat columns, four per button for 32 buttons, modified.
namespace JoystickColumns {
// The 152 columns a row is written with, in table order: all but current.
QStringList names();
// "create table [joystick](" with one "[column] TYPE DEFAULT value" line per
// column; texts default to the empty text, numbers to 0.
QString createStatement();
// The record's 152 values in the order of names().
QVariantList rowValues(const JoystickConfig &record);
// Overwrites every member from the row; a column the row lacks gives 0 or the
// empty text. The name comes out in its shown form.
void readRow(const SqlRow &row, JoystickConfig *record);
// The Macros columns an old table lacks, in the order they are added.
QStringList macroColumns();
} // namespace JoystickColumns
