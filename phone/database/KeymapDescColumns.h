#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class KeyMappingConfig;
class SqlRow;

// The description table's 83 columns: the key (pkgName, cfgName,
// operateMode), language, groups, 14 item texts, then the skill, swipe and
// touch texts of the record's slots.
namespace KeymapDescColumns {
QStringList names();
QString createStatement();
// The record's 83 values in the order of names().
QVariantList rowValues(const KeyMappingConfig &record);
// Every description member from the row; the key members stay.
void readRow(const SqlRow &row, KeyMappingConfig *record);
} // namespace KeymapDescColumns
