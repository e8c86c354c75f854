/*
 * Stores the descriptive texts of a key-mapping configuration in the table keymappings_desc and
 * loads them back. names() sets the column order, createStatement() gives each column a type, and
 * rowValues() must follow the same sequence by hand: five leading columns, the single texts, then
 * the numbered skill, swipe and touch texts. The single texts come from one table of accessors
 * that writing and reading share. readRow() finds columns by name, so its own order is free.
 */
#include "database/KeymapDescColumns.h"

#include "database/DbConnections.h"
#include "keymap/KeyMappingConfig.h"

namespace {
// Ties a column to the getter and setter of one text, as member function pointers, so that loops
// can replace fourteen separate lines in names(), rowValues() and readRow().
struct DescText
{
    const char *column;
    QString (KeyMappingConfig::*get)() const;
    void (KeyMappingConfig::*set)(const QString &);
};

// The order here is the order of the columns after groups. A line added here reaches the create
// statement, the written row and the reader at once, but a table that already exists does not gain
// the column by it.
const DescText kDescTexts[] = {
    { "naviWASD", &KeyMappingConfig::getNaviWasdDesc, &KeyMappingConfig::setNaviWasdDesc },
    { "naviLOL", &KeyMappingConfig::getNaviLolDesc, &KeyMappingConfig::setNaviLolDesc },
    { "naviStop", &KeyMappingConfig::getNaviStopDesc, &KeyMappingConfig::setNaviStopDesc },
    { "naviLock", &KeyMappingConfig::getNaviLockDesc, &KeyMappingConfig::setNaviLockDesc },
    { "shotAim", &KeyMappingConfig::getShotAimDesc, &KeyMappingConfig::setShotAimDesc },
    { "shotLaunch", &KeyMappingConfig::getShotLaunchDesc, &KeyMappingConfig::setShotLaunchDesc },
    { "sprint", &KeyMappingConfig::getSprintDesc, &KeyMappingConfig::setSprintDesc },
    { "gps", &KeyMappingConfig::getGpsDesc, &KeyMappingConfig::setGpsDesc },
    { "gAccel", &KeyMappingConfig::getGAccelDesc, &KeyMappingConfig::setGAccelDesc },
    { "attack", &KeyMappingConfig::getAttackDesc, &KeyMappingConfig::setAttackDesc },
    { "observe", &KeyMappingConfig::getObserveDesc, &KeyMappingConfig::setObserveDesc },
    { "sight", &KeyMappingConfig::getSightDesc, &KeyMappingConfig::setSightDesc },
    { "view3D", &KeyMappingConfig::getView3dDesc, &KeyMappingConfig::setView3dDesc },
    { "skillCancel", &KeyMappingConfig::getSkillCancelDesc, &KeyMappingConfig::setSkillCancelDesc },
};

// Slots count from 0 and columns from 1: "swipe" with index 0 gives swipe1, "touch" with index 49
// gives touch50.
QString descSlotColumn(const char *kind, int index)
{
    return QLatin1String(kind) + QString::number(index + 1);
}
} // namespace

QStringList KeymapDescColumns::names()
{
    static const QStringList list = [] {
        QStringList out { QStringLiteral("pkgName"), QStringLiteral("cfgName"), QStringLiteral("language"),
                          QStringLiteral("operateMode"), QStringLiteral("groups") };
        for (const DescText &text : kDescTexts)
            out << QLatin1String(text.column);
        for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
            out << descSlotColumn("skill", i);
        for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
            out << descSlotColumn("swipe", i);
        for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i)
            out << descSlotColumn("touch", i);
        return out;
    }();
    return list;
}

QString KeymapDescColumns::createStatement()
{
    QStringList parts;
    for (const QString &column : names()) {
        QString type = QStringLiteral("TEXT");
        if (column == QLatin1String("operateMode"))
            type = QStringLiteral("INT");
        else if (column == QLatin1String("pkgName") || column == QLatin1String("cfgName")
                 || column == QLatin1String("language"))
            type = QStringLiteral("STRING");
        // The brackets quote the name, so that a word such as groups, which SQLite also knows as a
        // keyword, is taken as a column.
        parts << QStringLiteral("[%1] %2").arg(column, type);
    }
    return QStringLiteral("CREATE TABLE [keymappings_desc](%1);").arg(parts.join(QStringLiteral(", ")));
}

QVariantList KeymapDescColumns::rowValues(const KeyMappingConfig &record)
{
    QVariantList values;
    // 5 leading columns, 14 single texts, 6 skills, 8 swipes and 50 touch items make 83.
    values.reserve(83);
    values << boundText(record.getAppName()) << boundText(record.getName()) << boundText(record.getLanguage())
           << QVariant(record.getMouseNavi()) << boundText(record.getGroups());
    // The loops run in the order of those in names(): single texts, skills, swipes, touches.
    // Exchanging two of them would bind texts to the wrong columns, and since all are text no
    // statement would fail.
    for (const DescText &text : kDescTexts)
        values << boundText((record.*text.get)());
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        values << boundText(record.getSkillDesc(i));
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
        values << boundText(record.getSimuTrackDesc(i));
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i)
        values << boundText(record.getKeyItemDesc(i));
    return values;
}

// Does not read pkgName, cfgName and operateMode, so the record keeps its own app name, name and
// navigation mode. Every other text is overwritten: a column that is absent or NULL gives an empty
// text, where KeymapColumns::readRow() would keep the field.
void KeymapDescColumns::readRow(const SqlRow &row, KeyMappingConfig *record)
{
    const auto text = [&row](const QString &column) { return row.value(column).toString(); };
    record->setLanguage(text(QStringLiteral("language")));
    record->setGroups(text(QStringLiteral("groups")));
    for (const DescText &desc : kDescTexts)
        (record->*desc.set)(text(QLatin1String(desc.column)));
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i)
        record->setKeyItemDesc(i, text(descSlotColumn("touch", i)));
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
        record->setSimuTrackDesc(i, text(descSlotColumn("swipe", i)));
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        record->setSkillDesc(i, text(descSlotColumn("skill", i)));
}
