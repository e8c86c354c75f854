/*
 * Describes the key-mapping table once, as a list of entries that pair a column's name and type
 * with a function fetching its value from a record. The list is built on first use and kept;
 * all(), names(), createStatement() and rowValues() walk it in the same order, so names and bound
 * values cannot drift apart. Reading takes another path: readRow() asks SqlRow for columns by name
 * and hands them to the record's setters in groups. A new column therefore needs an entry in the
 * list and, if it is to be loaded, an argument in readRow().
 */
#include "database/KeymapColumns.h"

#include "database/DbConnections.h"
#include "keymap/KeyMappingConfig.h"

namespace {
using KeymapRecord = KeyMappingConfig;
using KeymapGetter = QVariant (*)(KeymapRecord &record, int index);

// One column of the table. It holds no record, so the one list serves any record that rowValues()
// is called with.
struct KeymapEntry
{
    QString name;
    QString type;
    // A plain function pointer, so the lambdas given for it must not capture anything; what varies
    // between slots reaches them through index.
    KeymapGetter get;
    // Zero-based slot handed to get, while the column name carries the number counted from 1.
    // Entries for single columns have 0 here and their getters ignore it.
    int index;
};

QVariant keymapInt(int value)
{
    return QVariant(value);
}

// Also used for display and modified, whose columns are declared int: the record holds a flag and
// the table a 0 or 1.
QVariant keymapBool(bool value)
{
    return QVariant(value);
}

// Widened to double, which represents every float exactly, so the value is not rounded on its way
// to the statement.
QVariant keymapFloat(float value)
{
    return QVariant(double(value));
}

// Takes the number as it stands in the column, counted from 1: 3 with "key" gives simuTrack_3_key.
// Callers add 1 to their loop index.
QString simuTrackColumn(int number, const char *part)
{
    return QStringLiteral("simuTrack_%1_%2").arg(number).arg(QLatin1String(part));
}

// Counted from 1 like the track columns: 2 with "range" gives keyItem_touch_slide_2_range.
QString touchSlideColumn(int number, const char *part)
{
    return QStringLiteral("keyItem_touch_slide_%1_%2").arg(number).arg(QLatin1String(part));
}

QString skillFeaturesColumn(int number)
{
    return QStringLiteral("keyItem_skill_%1_features").arg(number);
}

// The order of the calls below is the column order of a newly created table and of the bound row.
// Appending at the end is harmless to intermediateLayout(), but an entry added or removed among
// the first 138 shifts the part of the list it cuts out.
QVector<KeymapEntry> buildKeymapEntries()
{
    QVector<KeymapEntry> entries;
    // Only a capacity, so that the list does not grow in steps; the real length is what the calls
    // below append.
    entries.reserve(331);
    const auto add = [&entries](const QString &name, const char *type, KeymapGetter get, int index = 0) {
        entries.append({ name, QLatin1String(type), get, index });
    };
    const auto addFixed = [&add](const char *name, const char *type, KeymapGetter get) {
        add(QLatin1String(name), type, get);
    };
    // Adds x, y and key of one item. Its macros are not included, because those columns stand
    // together much further down the table. The index i is passed twice, once to form the name and
    // once to be stored for the getter.
    const auto addKeyItem = [&add](int i) {
        add(
            KeymapColumns::keyItemColumn(i, "x"), "integer",
            [](KeymapRecord &r, int n) { return keymapInt(r.getKeyItemX(n)); }, i);
        add(
            KeymapColumns::keyItemColumn(i, "y"), "integer",
            [](KeymapRecord &r, int n) { return keymapInt(r.getKeyItemY(n)); }, i);
        add(
            KeymapColumns::keyItemColumn(i, "key"), "int",
            [](KeymapRecord &r, int n) { return keymapInt(r.getKeyItemKey(n)); }, i);
    };

    addFixed("appName", "varchar(256)", [](KeymapRecord &r, int) { return boundText(r.getAppName()); });
    addFixed("keyMappingEnable", "boolean",
             [](KeymapRecord &r, int) { return keymapBool(r.getKeyMappingEnable()); });
    addFixed("wasd_x", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getWasdX()); });
    addFixed("wasd_y", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getWasdY()); });
    addFixed("shot_x", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getShotX()); });
    addFixed("shot_y", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getShotY()); });
    addFixed("shotView_x", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getShotViewX()); });
    addFixed("shotView_y", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getShotViewY()); });
    // Items 1 to 31 fill indexes 0 to 30. The other items follow in a second stretch after
    // precise_match, under keyItemEx names.
    for (int i = 0; i < 31; ++i)
        addKeyItem(i);
    // Written as 0 whatever the record holds, because item 32 has its home in keyItemEx_1. The
    // three columns still have to be listed: they count towards the 138 that intermediateLayout()
    // takes from the front.
    addFixed("keyItem_32_x", "integer", [](KeymapRecord &, int) { return keymapInt(0); });
    addFixed("keyItem_32_y", "integer", [](KeymapRecord &, int) { return keymapInt(0); });
    addFixed("keyItem_32_key", "int", [](KeymapRecord &, int) { return keymapInt(0); });
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i) {
        add(
            simuTrackColumn(i + 1, "point"), "varchar(256)",
            [](KeymapRecord &r, int n) { return boundText(r.getSimuTrackPoint(n)); }, i);
        add(
            simuTrackColumn(i + 1, "key"), "integer",
            [](KeymapRecord &r, int n) { return keymapInt(r.getSimuTrackKey(n)); }, i);
    }
    addFixed("gravityAccl_x", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getGravityAcclX()); });
    addFixed("gravityAccl_y", "integer", [](KeymapRecord &r, int) { return keymapInt(r.getGravityAcclY()); });
    addFixed("keyItem_tiltleft_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getTiltLeftKey()); });
    addFixed("keyItem_tiltright_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getTiltRightKey()); });
    addFixed("keyItem_tiltup_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getTiltUpKey()); });
    addFixed("keyItem_tiltdown_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getTiltDownKey()); });
    addFixed("keyItem_naviup_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getNaviUpKey()); });
    addFixed("keyItem_navidown_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getNaviDownKey()); });
    addFixed("keyItem_navileft_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getNaviLeftKey()); });
    addFixed("keyItem_naviright_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getNaviRightKey()); });
    addFixed("keyItem_navi_range", "int", [](KeymapRecord &r, int) { return keymapInt(r.getNaviRange()); });
    addFixed("gps_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getGpsX()); });
    addFixed("gps_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getGpsY()); });
    addFixed("keyItem_gpseast_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getGpsEastKey()); });
    addFixed("keyItem_gpswest_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getGpsWestKey()); });
    addFixed("keyItem_gpssouth_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getGpsSouthKey()); });
    addFixed("keyItem_gpsnorth_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getGpsNorthKey()); });
    addFixed("keyItem_gps_range", "int", [](KeymapRecord &r, int) { return keymapInt(r.getGpsRange()); });
    // Five columns for each skill slot, side by side. The sixth value of a slot, its features, is
    // a separate column near the end of the table.
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i) {
        add(
            touchSlideColumn(i + 1, "x"), "int",
            [](KeymapRecord &r, int n) { return keymapInt(r.getSkillX(n)); }, i);
        add(
            touchSlideColumn(i + 1, "y"), "int",
            [](KeymapRecord &r, int n) { return keymapInt(r.getSkillY(n)); }, i);
        add(
            touchSlideColumn(i + 1, "key"), "int",
            [](KeymapRecord &r, int n) { return keymapInt(r.getSkillKey(n)); }, i);
        add(
            touchSlideColumn(i + 1, "range"), "float",
            [](KeymapRecord &r, int n) { return keymapFloat(r.getSkillRange(n)); }, i);
        // Keeps its place in the row with a constant false; readRow() does not look at it either.
        add(
            touchSlideColumn(i + 1, "stop_move"), "bool",
            [](KeymapRecord &, int) { return keymapBool(false); }, i);
    }
    addFixed("attack_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getAttackX()); });
    addFixed("attack_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getAttackY()); });
    addFixed("mouse_navi", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMouseNavi()); });
    // Writes never mark a row; only the current-configuration setter does.
    addFixed("current", "int", [](KeymapRecord &, int) { return keymapInt(0); });
    addFixed("name", "varchar(256)", [](KeymapRecord &r, int) { return boundText(r.getName()); });
    addFixed("map_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMapX()); });
    addFixed("map_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMapY()); });
    addFixed("map_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMapKey()); });
    addFixed("score_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getScoreX()); });
    addFixed("score_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getScoreY()); });
    addFixed("score_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getScoreKey()); });
    addFixed("cancel_skill_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getCancelSkillX()); });
    addFixed("cancel_skill_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getCancelSkillY()); });
    addFixed("cancel_skill_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getCancelSkillKey()); });
    addFixed("map_view_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMapViewX()); });
    addFixed("map_view_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMapViewY()); });
    addFixed("map_view_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMapViewKey()); });
    addFixed("display", "int", [](KeymapRecord &r, int) { return keymapBool(r.getDisplay()); });
    addFixed("shoot_view_sen", "float",
             [](KeymapRecord &r, int) { return keymapFloat(r.getShootViewSen()); });
    addFixed("wheel", "int", [](KeymapRecord &r, int) { return keymapInt(r.getWheel()); });
    addFixed("shoot_mode", "int", [](KeymapRecord &r, int) { return keymapInt(r.getShootMode()); });
    // Belongs to the shoot extras, which the getters may first have to fetch from the default
    // database. That is why getters take the record by non-const reference.
    addFixed("shoot_view_edge", "varchar(256)",
             [](KeymapRecord &r, int) { return boundText(r.getShootViewEdge()); });
    addFixed("shoot_view_edge_ex", "varchar(256)",
             [](KeymapRecord &r, int) { return boundText(r.getShootViewEdgeEx()); });
    addFixed("shoot_view_delay", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getShootViewDelay()); });
    addFixed("shoot_view_offset_x", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getShootViewOffsetX()); });
    addFixed("shoot_view_offset_y", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getShootViewOffsetY()); });
    addFixed("shoot_view_repair", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getShootViewRepair()); });
    addFixed("version", "varchar(50)", [](KeymapRecord &r, int) { return boundText(r.getVersion()); });
    addFixed("transparent", "int", [](KeymapRecord &r, int) { return keymapInt(r.getTransparent()); });
    addFixed("draw_depandon_db", "boolean",
             [](KeymapRecord &r, int) { return keymapBool(r.getDrawDependOnDb()); });
    addFixed("precise_match", "boolean",
             [](KeymapRecord &r, int) { return keymapBool(r.getPreciseMatch()); });
    // Continues where the first stretch stopped: index 31 gives keyItemEx_1_x and index 49 gives
    // keyItemEx_19_x. Both loops must meet at the index where keyItemColumn() changes its prefix,
    // or an item would be listed twice or left out.
    for (int i = 31; i < KeyMappingConfig::kKeyItemCount; ++i)
        addKeyItem(i);
    addFixed("take_medicine_mode", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getTakeMedicineMode()); });
    addFixed("mouse_move_mode", "int", [](KeymapRecord &r, int) { return keymapInt(r.getMouseMoveMode()); });
    addFixed("sprint_mode", "int", [](KeymapRecord &r, int) { return keymapInt(r.getSprintMode()); });
    // One run over all 50 items, crossing from keyItem_31_macros straight to keyItemEx_1_macros;
    // there is no macros column for keyItem_32.
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i)
        add(
            KeymapColumns::keyItemColumn(i, "macros"), "TEXT",
            [](KeymapRecord &r, int n) { return boundText(r.getKeyItemMacros(n)); }, i);
    addFixed("view_3d_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getView3dX()); });
    addFixed("view_3d_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getView3dY()); });
    addFixed("view_3d_up_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getView3dUpKey()); });
    addFixed("view_3d_down_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getView3dDownKey()); });
    addFixed("view_3d_left_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getView3dLeftKey()); });
    addFixed("view_3d_right_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getView3dRightKey()); });
    addFixed("view_3d_timeout", "int", [](KeymapRecord &r, int) { return keymapInt(r.getView3dTimeout()); });
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i)
        add(
            skillFeaturesColumn(i + 1), "int",
            [](KeymapRecord &r, int n) { return keymapInt(r.getSkillFeatures(n)); }, i);
    addFixed("keyItem_navi_stop_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getNaviStopKey()); });
    addFixed("keyItem_navi_stop_modulus", "float",
             [](KeymapRecord &r, int) { return keymapFloat(r.getNaviStopModulus()); });
    addFixed("modified", "int", [](KeymapRecord &r, int) { return keymapBool(r.getModified()); });
    addFixed("sight_x", "int", [](KeymapRecord &r, int) { return keymapInt(r.getSightX()); });
    addFixed("sight_y", "int", [](KeymapRecord &r, int) { return keymapInt(r.getSightY()); });
    addFixed("sight_key", "int", [](KeymapRecord &r, int) { return keymapInt(r.getSightKey()); });
    addFixed("keyItem_navi_lock_key", "int",
             [](KeymapRecord &r, int) { return keymapInt(r.getNaviLockKey()); });
    addFixed("navi_fast_mode", "int", [](KeymapRecord &r, int) { return keymapInt(r.getNaviFastMode()); });
    addFixed("shoot_view_v_sen", "float",
             [](KeymapRecord &r, int) { return keymapFloat(r.getShootViewVSen()); });
    return entries;
}

// Built during the first call and never changed afterwards. C++ makes the initialisation of a
// local static safe against two threads arriving together, and the reference stays valid until the
// program ends.
const QVector<KeymapEntry> &keymapEntries()
{
    static const QVector<KeymapEntry> entries = buildKeymapEntries();
    return entries;
}
} // namespace

// Maps a zero-based item index to its column: 0 with "x" gives keyItem_1_x, 30 gives keyItem_31_x,
// 31 gives keyItemEx_1_x. Writing and reading both come through here, so the two ranges need to be
// known in this one place only.
QString KeymapColumns::keyItemColumn(int index, const char *part)
{
    if (index < 31)
        return QStringLiteral("keyItem_%1_%2").arg(index + 1).arg(QLatin1String(part));
    // Subtracting 30 restarts the count at 1 for index 31, so 49 becomes 19.
    return QStringLiteral("keyItemEx_%1_%2").arg(index - 30).arg(QLatin1String(part));
}

// A copy of the entries without getter and index, as callers outside need only name and type. It
// is made once from keymapEntries(), and callers share the same list by reference.
const QVector<KeymapColumns::Column> &KeymapColumns::all()
{
    static const QVector<Column> columns = [] {
        QVector<Column> list;
        list.reserve(keymapEntries().size());
        for (const KeymapEntry &entry : keymapEntries())
            list.append({ entry.name, entry.type });
        return list;
    }();
    return columns;
}

QStringList KeymapColumns::names()
{
    static const QStringList list = [] {
        QStringList out;
        for (const Column &column : all())
            out << column.name;
        return out;
    }();
    return list;
}

// Joins "name type" pairs with commas, starting "create table keymappings(appName varchar(256),
// keyMappingEnable boolean, ..." for the table keymappings. Names go in unquoted, the table's too,
// so each has to be a plain SQL identifier.
QString KeymapColumns::createStatement(const QString &table)
{
    QStringList parts;
    for (const Column &column : all())
        parts << column.name + QLatin1Char(' ') + column.type;
    return QStringLiteral("create table %1(%2);").arg(table, parts.join(QStringLiteral(", ")));
}

QVector<KeymapColumns::Column> KeymapColumns::intermediateLayout()
{
    // The 138 end with keyItem_gps_range: 8 columns up to shotView_y, 31 x 3 for the key items, 3
    // for keyItem_32, 16 for the tracks and 18 from gravityAccl_x on. The number is fixed, so it
    // has to be adjusted whenever an entry in that part of the list is added or removed.
    QVector<Column> layout = all().mid(0, 138);
    // Written out by hand because all() has five columns for each slot where this layout has
    // three. With six slots that is 18 columns, and the three below bring the layout to 159.
    for (int n = 1; n <= KeyMappingConfig::kSkillItemCount; ++n) {
        layout.append({ touchSlideColumn(n, "x"), QStringLiteral("int") });
        layout.append({ touchSlideColumn(n, "y"), QStringLiteral("int") });
        layout.append({ touchSlideColumn(n, "key"), QStringLiteral("int") });
    }
    layout.append({ QStringLiteral("attack_x"), QStringLiteral("int") });
    layout.append({ QStringLiteral("attack_y"), QStringLiteral("int") });
    layout.append({ QStringLiteral("mouse_navi"), QStringLiteral("int") });
    return layout;
}

// Value n belongs to names()[n], since both come from the same entries in the same order. A
// statement built from names() can bind this list directly; values for a where clause have to
// follow after it.
QVariantList KeymapColumns::rowValues(KeyMappingConfig &record)
{
    QVariantList values;
    values.reserve(keymapEntries().size());
    for (const KeymapEntry &entry : keymapEntries())
        values.append(entry.get(record, entry.index));
    return values;
}

// Fills the record through setters that each take a group of values. They receive the raw variants
// and not converted numbers, since only an invalid variant tells them to leave a field alone; a
// toInt() here would turn a missing column into 0. What the record held before therefore shows
// through wherever the row has gaps.
void KeymapColumns::readRow(const SqlRow &row, const QString &appName, KeyMappingConfig *record,
                            bool fromDefault)
{
    const auto v = [&row](const char *column) { return row.value(QLatin1String(column)); };
    record->setAppName(appName);
    record->setVersionValue(v("version"));
    // fromDefault goes along because this group contains the name, which is turned into its shown
    // form only for rows of the default database.
    record->setBaseValues(v("keyMappingEnable"), v("display"), v("modified"), v("mouse_navi"),
                          v("transparent"), v("mouse_move_mode"), v("name"), fromDefault);
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i) {
        record->setKeyItemValues(i, row.value(keyItemColumn(i, "x")), row.value(keyItemColumn(i, "y")),
                                 row.value(keyItemColumn(i, "key")), row.value(keyItemColumn(i, "macros")));
    }
    // The setter takes the key before the point, the reverse of the table order. As the arguments
    // are all variants, the compiler would not notice a swap.
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
        record->setSimuTrackValues(i, row.value(simuTrackColumn(i + 1, "key")),
                                   row.value(simuTrackColumn(i + 1, "point")));
    record->setNaviValues(v("wasd_x"), v("wasd_y"), v("keyItem_navi_range"), v("keyItem_naviup_key"),
                          v("keyItem_navidown_key"), v("keyItem_navileft_key"), v("keyItem_naviright_key"),
                          v("keyItem_navi_stop_key"), v("keyItem_navi_stop_modulus"),
                          v("keyItem_navi_lock_key"), v("navi_fast_mode"));
    record->setShotValues(v("shot_x"), v("shot_y"), v("shoot_mode"), v("shotView_x"), v("shotView_y"),
                          v("shoot_view_sen"), v("shoot_view_v_sen"));
    // Gathers a slot's values from both places in the table: the features come from
    // keyItem_skill_1_features, the rest from the keyItem_touch_slide_1 columns.
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i) {
        record->setSkillValues(
            i, row.value(touchSlideColumn(i + 1, "x")), row.value(touchSlideColumn(i + 1, "y")),
            row.value(touchSlideColumn(i + 1, "key")), row.value(skillFeaturesColumn(i + 1)),
            row.value(touchSlideColumn(i + 1, "range")));
    }
    record->setMapViewValues(v("map_view_x"), v("map_view_y"), v("map_view_key"));
    // Up, down, left, right is the setter's order, whereas the table lists left, right, up, down.
    record->setGravityValues(v("gravityAccl_x"), v("gravityAccl_y"), v("keyItem_tiltup_key"),
                             v("keyItem_tiltdown_key"), v("keyItem_tiltleft_key"),
                             v("keyItem_tiltright_key"));
    // Here too the order is the setter's: north, south, west, east, against east, west, south,
    // north in the table.
    record->setGpsValues(v("gps_x"), v("gps_y"), v("keyItem_gps_range"), v("keyItem_gpsnorth_key"),
                         v("keyItem_gpssouth_key"), v("keyItem_gpswest_key"), v("keyItem_gpseast_key"));
    record->setAttackValues(v("attack_x"), v("attack_y"));
    record->setView3dValues(v("view_3d_x"), v("view_3d_y"), v("view_3d_up_key"), v("view_3d_down_key"),
                            v("view_3d_left_key"), v("view_3d_right_key"), v("view_3d_timeout"));
    record->setSprintValues(v("sprint_mode"), v("take_medicine_mode"));
    record->setMobaAidValues(v("map_x"), v("map_y"), v("map_key"), v("score_x"), v("score_y"), v("score_key"),
                             v("cancel_skill_x"), v("cancel_skill_y"), v("cancel_skill_key"), v("sight_x"),
                             v("sight_y"), v("sight_key"));
    // Rows of the local file have these columns as well, but their contents are passed over. For
    // such a record the extras come from the default database, when its getters are asked for
    // them.
    if (fromDefault) {
        record->setShootExtrasValues(v("draw_depandon_db"), v("precise_match"), v("wheel"),
                                     v("shoot_view_delay"), v("shoot_view_repair"), v("shoot_view_offset_x"),
                                     v("shoot_view_offset_y"), v("shoot_view_edge"), v("shoot_view_edge_ex"));
    }
}

// Compares the whole name with regard to case, so "Keymappings" is refused even though SQLite
// would find the table under it.
bool KeymapColumns::isKeymapTable(const QString &table)
{
    static const QStringList tables { QStringLiteral("keymappings"), QStringLiteral("keymappings_16_10"),
                                      QStringLiteral("keymappings_3_2"), QStringLiteral("keymappings_2_1") };
    return tables.contains(table);
}
