#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class KeyMappingConfig;
class SqlRow;

// The key-mapping table's 331 columns in table order: one list that makes
// the creation statement, the insert and update column lists and the bound
// row, and whose names the row reader looks up. Key items 1 to 31 live in
// keyItem_1 to keyItem_31 and items 32 to 50 in keyItemEx_1 to keyItemEx_19;
// keyItem_32 and the stop_move columns belong to no field and are written as
// 0 and false.
namespace KeymapColumns {

struct Column
{
    QString name;
    QString type;
};

const QVector<Column> &all();
QStringList names();
// "create table <table>(appName varchar(256), ..., shoot_view_v_sen float);"
QString createStatement(const QString &table);
// The layout an old table is rebuilt into when it first gets mouse_navi:
// the first 138 columns, the skill slides without range and stop_move, then
// attack_x, attack_y and mouse_navi.
QVector<Column> intermediateLayout();

// The row's 331 values in column order. Not const: the shoot extras come from
// the default database when the record has not loaded them.
QVariantList rowValues(KeyMappingConfig &record);

// Fills the record from a row by column name; a column the row lacks keeps
// its field. appName comes from the argument, and current, keyItem_32 and
// the stop_move columns are not read. Rows of the default database give the
// shown form of the name and their shoot extras.
void readRow(const SqlRow &row, const QString &appName, KeyMappingConfig *record, bool fromDefault);

QString keyItemColumn(int index, const char *part);

// Tables that hold configurations in either file: keymappings and the
// default database's tables by screen ratio.
bool isKeymapTable(const QString &table);
} // namespace KeymapColumns
