/*
 * Fills, reads and compares one keyboard mapping record. Stored values arrive as QVariants through
 * the group setters, where an invalid value mostly leaves the field as it was; single slots of the
 * key, track and skill arrays are reached through bounds-checked accessors. The shoot extras are
 * fetched from KeyMappingCache on first use, by appName, unless setShootExtrasValues has supplied
 * them. Of the two comparisons, isSame tolerates small differences in positions and floats and
 * leaves out names, descriptions and general settings, while operator== compares exactly.
 */
#include "keymap/KeyMappingConfig.h"

#include "keymap/KeyMappingCache.h"
#include "keymap/KeymapStore.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

// Turns an index into a pointer to the array element, or null when it is negative or past the end.
// N is deduced from the array, so the bound follows the declared size: for 4 elements, indexes 0
// to 3 give a pointer, -1 and 4 give null. The pointer leads into the record and must not outlive
// it.
template<typename T, int N>
T *slot(T (&items)[N], int index)
{
    return index >= 0 && index < N ? &items[index] : nullptr;
}

// The const accessors need this overload, because the member arrays are const inside them.
template<typename T, int N>
const T *slot(const T (&items)[N], int index)
{
    return index >= 0 && index < N ? &items[index] : nullptr;
}

// The field's type picks the assign overload, so each column is converted to what the field holds.
// An invalid QVariant keeps the present value. A null that carries a type is still valid in Qt and
// therefore overwrites, here with false.
void assign(bool &field, const QVariant &value)
{
    if (value.isValid())
        field = value.toBool();
}

// Only validity decides whether the field is written, not whether the conversion worked: a text
// that is no number stores 0.
void assign(int &field, const QVariant &value)
{
    if (value.isValid())
        field = value.toInt();
}

void assign(float &field, const QVariant &value)
{
    if (value.isValid())
        field = value.toFloat();
}

// An empty but valid text clears the field; an invalid value does not.
void assign(QString &field, const QVariant &value)
{
    if (value.isValid())
        field = value.toString();
}

// The editor rounds positions when it scales them to and from the picture.
bool samePosition(int a, int b)
{
    // Widening to long long first keeps the subtraction from overflowing for far-apart ints. The
    // limit is inclusive: 100 and 102 match, 100 and 103 do not. Matches do not chain: 100 matches
    // 102 and 102 matches 104, yet 100 and 104 differ.
    return std::llabs(static_cast<long long>(a) - b) <= 2;
}

// The distance is taken in double from the float values, which shows at the edge: 1.0 matches 1.1,
// but 1.2 as a float lies slightly above 1.2, so its distance from 1.0 exceeds 0.2 and the two
// differ. A NaN matches nothing, not even another NaN.
bool sameFloat(float a, float b)
{
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= 0.2;
}

} // namespace

// ---- Indexed accessors

int KeyMappingConfig::getKeyItemX(int index) const
{
    // A bad index reads as 0 in the numeric getters and as an empty text in the others, so a
    // caller cannot tell it from a slot that holds such a value.
    const KeyItem *item = slot(keyItems, index);
    return item ? item->x : 0;
}

int KeyMappingConfig::getKeyItemY(int index) const
{
    const KeyItem *item = slot(keyItems, index);
    return item ? item->y : 0;
}

int KeyMappingConfig::getKeyItemKey(int index) const
{
    const KeyItem *item = slot(keyItems, index);
    return item ? item->key : 0;
}

QString KeyMappingConfig::getKeyItemMacros(int index) const
{
    const KeyItem *item = slot(keyItems, index);
    return item ? item->macros : QString();
}

// Descriptions live beside the mapping: setKeyItemValues does not touch them, isSame ignores them
// and operator== counts them.
QString KeyMappingConfig::getKeyItemDesc(int index) const
{
    const KeyItem *item = slot(keyItems, index);
    return item ? item->desc : QString();
}

// A write with an index outside the array is dropped without a sign. The slot's other fields stay
// as they are, so moving an item takes this setter and setKeyItemY.
void KeyMappingConfig::setKeyItemX(int index, int value)
{
    if (KeyItem *item = slot(keyItems, index))
        item->x = value;
}

void KeyMappingConfig::setKeyItemY(int index, int value)
{
    if (KeyItem *item = slot(keyItems, index))
        item->y = value;
}

void KeyMappingConfig::setKeyItemKey(int index, int value)
{
    if (KeyItem *item = slot(keyItems, index))
        item->key = value;
}

void KeyMappingConfig::setKeyItemMacros(int index, const QString &value)
{
    if (KeyItem *item = slot(keyItems, index))
        item->macros = value;
}

void KeyMappingConfig::setKeyItemDesc(int index, const QString &value)
{
    if (KeyItem *item = slot(keyItems, index))
        item->desc = value;
}

int KeyMappingConfig::getSimuTrackKey(int index) const
{
    const SimuTrack *track = slot(simuTracks, index);
    return track ? track->key : 0;
}

QString KeyMappingConfig::getSimuTrackPoint(int index) const
{
    const SimuTrack *track = slot(simuTracks, index);
    return track ? track->point : QString();
}

QString KeyMappingConfig::getSimuTrackDesc(int index) const
{
    const SimuTrack *track = slot(simuTracks, index);
    return track ? track->desc : QString();
}

// Leaves the point in place, unlike setSimuTrackValues, which writes key and point together.
void KeyMappingConfig::setSimuTrackKey(int index, int value)
{
    if (SimuTrack *track = slot(simuTracks, index))
        track->key = value;
}

// The text is stored without parsing, and isSame compares it exactly, with none of the tolerance
// that positions get.
void KeyMappingConfig::setSimuTrackPoint(int index, const QString &value)
{
    if (SimuTrack *track = slot(simuTracks, index))
        track->point = value;
}

void KeyMappingConfig::setSimuTrackDesc(int index, const QString &value)
{
    if (SimuTrack *track = slot(simuTracks, index))
        track->desc = value;
}

int KeyMappingConfig::getSkillX(int index) const
{
    const SkillItem *skill = slot(skillItems, index);
    return skill ? skill->x : 0;
}

int KeyMappingConfig::getSkillY(int index) const
{
    const SkillItem *skill = slot(skillItems, index);
    return skill ? skill->y : 0;
}

int KeyMappingConfig::getSkillKey(int index) const
{
    const SkillItem *skill = slot(skillItems, index);
    return skill ? skill->key : 0;
}

int KeyMappingConfig::getSkillFeatures(int index) const
{
    const SkillItem *skill = slot(skillItems, index);
    return skill ? skill->features : 0;
}

float KeyMappingConfig::getSkillRange(int index) const
{
    const SkillItem *skill = slot(skillItems, index);
    return skill ? skill->range : 0.0f;
}

QString KeyMappingConfig::getSkillDesc(int index) const
{
    const SkillItem *skill = slot(skillItems, index);
    return skill ? skill->desc : QString();
}

void KeyMappingConfig::setSkillX(int index, int value)
{
    if (SkillItem *skill = slot(skillItems, index))
        skill->x = value;
}

void KeyMappingConfig::setSkillY(int index, int value)
{
    if (SkillItem *skill = slot(skillItems, index))
        skill->y = value;
}

void KeyMappingConfig::setSkillKey(int index, int value)
{
    if (SkillItem *skill = slot(skillItems, index))
        skill->key = value;
}

void KeyMappingConfig::setSkillFeatures(int index, int value)
{
    if (SkillItem *skill = slot(skillItems, index))
        skill->features = value;
}

// The value is not clamped. A step from 1.0 to 1.1 counts as no change in isSame, but as one in
// operator==.
void KeyMappingConfig::setSkillRange(int index, float value)
{
    if (SkillItem *skill = slot(skillItems, index))
        skill->range = value;
}

void KeyMappingConfig::setSkillDesc(int index, const QString &value)
{
    if (SkillItem *skill = slot(skillItems, index))
        skill->desc = value;
}

// ---- Shoot extras

void KeyMappingConfig::loadShootExtras()
{
    // Replaces the whole struct, and the cache returns it with loaded set, so the getters do not
    // come back here. appName picks the entry and must be set before the first getter; changing it
    // later does not fetch again. The call takes the cache's lock, which is not recursive, so it
    // must not be reached from code that already holds it.
    shootExtras = KeyMappingCache::instance()->shootExtras(appName);
}

// Not const, since the first read may fill shootExtras. Whichever of these getters runs first
// loads all nine values, and the others then answer from the record's own copy.
bool KeyMappingConfig::getDrawDependOnDb()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.drawDependOnDb;
}

bool KeyMappingConfig::getPreciseMatch()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.preciseMatch;
}

int KeyMappingConfig::getWheel()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.wheel;
}

int KeyMappingConfig::getShootViewDelay()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.shootViewDelay;
}

int KeyMappingConfig::getShootViewRepair()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.shootViewRepair;
}

int KeyMappingConfig::getShootViewOffsetX()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.shootViewOffsetX;
}

int KeyMappingConfig::getShootViewOffsetY()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.shootViewOffsetY;
}

QString KeyMappingConfig::getShootViewEdge()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.shootViewEdge;
}

QString KeyMappingConfig::getShootViewEdgeEx()
{
    if (!shootExtras.loaded)
        loadShootExtras();
    return shootExtras.shootViewEdgeEx;
}

// ---- Group setters

void KeyMappingConfig::setVersionValue(const QVariant &value)
{
    assign(version, value);
}

// fromDefaultDb affects the name only: a name from the default database goes through the current
// store's translateConfigName, any other is kept as stored. The name bypasses assign for that
// reason but follows the same rule, so an invalid value keeps the old one. appName is not set
// here, although the shoot extras are looked up by it.
void KeyMappingConfig::setBaseValues(const QVariant &keyMappingEnableValue, const QVariant &displayValue,
                                     const QVariant &modifiedValue, const QVariant &mouseNaviValue,
                                     const QVariant &transparentValue, const QVariant &mouseMoveModeValue,
                                     const QVariant &nameValue, bool fromDefaultDb)
{
    assign(keyMappingEnable, keyMappingEnableValue);
    assign(display, displayValue);
    assign(modified, modifiedValue);
    assign(mouseNavi, mouseNaviValue);
    assign(transparent, transparentValue);
    assign(mouseMoveMode, mouseMoveModeValue);
    if (nameValue.isValid()) {
        const QString stored = nameValue.toString();
        name = fromDefaultDb ? KeymapStore::current().translateConfigName(stored, false) : stored;
    }
}

// Each column stands on its own: with x and y valid and key invalid, the position changes and the
// old key stays. Filling a used record therefore leaves old values wherever columns are absent.
void KeyMappingConfig::setKeyItemValues(int index, const QVariant &x, const QVariant &y, const QVariant &key,
                                        const QVariant &macros)
{
    KeyItem *item = slot(keyItems, index);
    if (!item)
        return;
    assign(item->x, x);
    assign(item->y, y);
    assign(item->key, key);
    assign(item->macros, macros);
}

// The key decides for the pair. Without a valid key the slot is left alone, even if point has a
// value; with one, both fields are overwritten, so key 65 and an invalid point leave an empty
// point where assign would have kept the old text.
void KeyMappingConfig::setSimuTrackValues(int index, const QVariant &key, const QVariant &point)
{
    SimuTrack *track = slot(simuTracks, index);
    if (!track || !key.isValid())
        return;
    track->key = key.toInt();
    track->point = point.toString();
}

// All parameters have the same type, so the compiler cannot catch swapped arguments. The direction
// keys come as up, down, left, right, and the stop modulus sits between the stop key and the lock
// key.
void KeyMappingConfig::setNaviValues(const QVariant &wasdXValue, const QVariant &wasdYValue,
                                     const QVariant &naviRangeValue, const QVariant &naviUpKeyValue,
                                     const QVariant &naviDownKeyValue, const QVariant &naviLeftKeyValue,
                                     const QVariant &naviRightKeyValue, const QVariant &naviStopKeyValue,
                                     const QVariant &naviStopModulusValue, const QVariant &naviLockKeyValue,
                                     const QVariant &naviFastModeValue)
{
    assign(wasdX, wasdXValue);
    assign(wasdY, wasdYValue);
    assign(naviRange, naviRangeValue);
    assign(naviUpKey, naviUpKeyValue);
    assign(naviDownKey, naviDownKeyValue);
    assign(naviLeftKey, naviLeftKeyValue);
    assign(naviRightKey, naviRightKeyValue);
    assign(naviStopKey, naviStopKeyValue);
    assign(naviStopModulus, naviStopModulusValue);
    assign(naviLockKey, naviLockKeyValue);
    assign(naviFastMode, naviFastModeValue);
}

// The mode stands between two positions: shotX and shotY come before it, shotViewX and shotViewY
// after it.
void KeyMappingConfig::setShotValues(const QVariant &shotXValue, const QVariant &shotYValue,
                                     const QVariant &shootModeValue, const QVariant &shotViewXValue,
                                     const QVariant &shotViewYValue, const QVariant &shootViewSenValue,
                                     const QVariant &shootViewVSenValue)
{
    assign(shotX, shotXValue);
    assign(shotY, shotYValue);
    assign(shootMode, shootModeValue);
    assign(shotViewX, shotViewXValue);
    assign(shotViewY, shotViewYValue);
    assign(shootViewSen, shootViewSenValue);
    assign(shootViewVSen, shootViewVSenValue);
}

// Here x decides for the whole slot. Once it is valid the other columns are converted without a
// check, so x 300 with an invalid range stores range 0 instead of keeping the old one. Only desc
// survives from the slot's earlier content.
void KeyMappingConfig::setSkillValues(int index, const QVariant &x, const QVariant &y, const QVariant &key,
                                      const QVariant &features, const QVariant &range)
{
    SkillItem *skill = slot(skillItems, index);
    if (!skill || !x.isValid())
        return;
    skill->x = x.toInt();
    skill->y = y.toInt();
    skill->key = key.toInt();
    skill->features = features.toInt();
    skill->range = range.toFloat();
}

void KeyMappingConfig::setMapViewValues(const QVariant &mapViewXValue, const QVariant &mapViewYValue,
                                        const QVariant &mapViewKeyValue)
{
    assign(mapViewX, mapViewXValue);
    assign(mapViewY, mapViewYValue);
    assign(mapViewKey, mapViewKeyValue);
}

// One position is shared by the four tilt keys.
void KeyMappingConfig::setGravityValues(const QVariant &gravityAcclXValue, const QVariant &gravityAcclYValue,
                                        const QVariant &tiltUpKeyValue, const QVariant &tiltDownKeyValue,
                                        const QVariant &tiltLeftKeyValue, const QVariant &tiltRightKeyValue)
{
    assign(gravityAcclX, gravityAcclXValue);
    assign(gravityAcclY, gravityAcclYValue);
    assign(tiltUpKey, tiltUpKeyValue);
    assign(tiltDownKey, tiltDownKeyValue);
    assign(tiltLeftKey, tiltLeftKeyValue);
    assign(tiltRightKey, tiltRightKeyValue);
}

// West comes before east, in line with left before right in the other groups.
void KeyMappingConfig::setGpsValues(const QVariant &gpsXValue, const QVariant &gpsYValue,
                                    const QVariant &gpsRangeValue, const QVariant &gpsNorthKeyValue,
                                    const QVariant &gpsSouthKeyValue, const QVariant &gpsWestKeyValue,
                                    const QVariant &gpsEastKeyValue)
{
    assign(gpsX, gpsXValue);
    assign(gpsY, gpsYValue);
    assign(gpsRange, gpsRangeValue);
    assign(gpsNorthKey, gpsNorthKeyValue);
    assign(gpsSouthKey, gpsSouthKeyValue);
    assign(gpsWestKey, gpsWestKeyValue);
    assign(gpsEastKey, gpsEastKeyValue);
}

void KeyMappingConfig::setAttackValues(const QVariant &attackXValue, const QVariant &attackYValue)
{
    assign(attackX, attackXValue);
    assign(attackY, attackYValue);
}

// view3dTimeout counts in operator== but not in isSame, so a change to it alone goes unseen there.
void KeyMappingConfig::setView3dValues(const QVariant &view3dXValue, const QVariant &view3dYValue,
                                       const QVariant &view3dUpKeyValue, const QVariant &view3dDownKeyValue,
                                       const QVariant &view3dLeftKeyValue, const QVariant &view3dRightKeyValue,
                                       const QVariant &view3dTimeoutValue)
{
    assign(view3dX, view3dXValue);
    assign(view3dY, view3dYValue);
    assign(view3dUpKey, view3dUpKeyValue);
    assign(view3dDownKey, view3dDownKeyValue);
    assign(view3dLeftKey, view3dLeftKeyValue);
    assign(view3dRightKey, view3dRightKeyValue);
    assign(view3dTimeout, view3dTimeoutValue);
}

// An invalid value keeps the setting here, whereas KeyMappingCache::updateConfigValue turns one
// into false.
void KeyMappingConfig::setSprintValues(const QVariant &sprintModeValue, const QVariant &takeMedicineModeValue)
{
    assign(sprintMode, sprintModeValue);
    assign(takeMedicineMode, takeMedicineModeValue);
}

// Four triples of x, y and key, in the order map, score, cancel skill, sight. An argument shifted
// by one still compiles and puts a key into a coordinate, so keep the triples whole.
void KeyMappingConfig::setMobaAidValues(const QVariant &mapXValue, const QVariant &mapYValue,
                                        const QVariant &mapKeyValue, const QVariant &scoreXValue,
                                        const QVariant &scoreYValue, const QVariant &scoreKeyValue,
                                        const QVariant &cancelSkillXValue, const QVariant &cancelSkillYValue,
                                        const QVariant &cancelSkillKeyValue, const QVariant &sightXValue,
                                        const QVariant &sightYValue, const QVariant &sightKeyValue)
{
    assign(mapX, mapXValue);
    assign(mapY, mapYValue);
    assign(mapKey, mapKeyValue);
    assign(scoreX, scoreXValue);
    assign(scoreY, scoreYValue);
    assign(scoreKey, scoreKeyValue);
    assign(cancelSkillX, cancelSkillXValue);
    assign(cancelSkillY, cancelSkillYValue);
    assign(cancelSkillKey, cancelSkillKeyValue);
    assign(sightX, sightXValue);
    assign(sightY, sightYValue);
    assign(sightKey, sightKeyValue);
}

// Supplies the extras directly and sets loaded at the end, so later getters do not ask the cache.
// That holds even when some or all values are invalid: those fields keep what they had and are not
// filled from the cache afterwards.
void KeyMappingConfig::setShootExtrasValues(const QVariant &drawDependOnDbValue, const QVariant &preciseMatchValue,
                                            const QVariant &wheelValue, const QVariant &shootViewDelayValue,
                                            const QVariant &shootViewRepairValue,
                                            const QVariant &shootViewOffsetXValue,
                                            const QVariant &shootViewOffsetYValue,
                                            const QVariant &shootViewEdgeValue,
                                            const QVariant &shootViewEdgeExValue)
{
    assign(shootExtras.drawDependOnDb, drawDependOnDbValue);
    assign(shootExtras.preciseMatch, preciseMatchValue);
    assign(shootExtras.wheel, wheelValue);
    assign(shootExtras.shootViewDelay, shootViewDelayValue);
    assign(shootExtras.shootViewRepair, shootViewRepairValue);
    assign(shootExtras.shootViewOffsetX, shootViewOffsetXValue);
    assign(shootExtras.shootViewOffsetY, shootViewOffsetYValue);
    assign(shootExtras.shootViewEdge, shootViewEdgeValue);
    assign(shootExtras.shootViewEdgeEx, shootViewEdgeExValue);
    shootExtras.loaded = true;
}

// ---- Comparison

bool KeyMappingConfig::isSame(const KeyMappingConfig &other) const
{
    // Names, descriptions, version, modified, the shoot extras and the six settings
    // updateConfigValue can write are left out. Positions may differ by 2 on each axis, so a shift
    // of (2, 2) passes and (3, 0) fails, while keys and macros must be equal. Slots are matched by
    // index, so the same items in another order differ. The two sides are not interchangeable:
    // naviRange 120 here against 0 in other passes, 0 here against 120 in other does not.
    for (int i = 0; i < kKeyItemCount; ++i) {
        const KeyItem &a = keyItems[i];
        const KeyItem &b = other.keyItems[i];
        if (!samePosition(a.x, b.x) || !samePosition(a.y, b.y) || a.key != b.key || a.macros != b.macros)
            return false;
    }
    for (int i = 0; i < kSimuTrackCount; ++i) {
        if (simuTracks[i].key != other.simuTracks[i].key || simuTracks[i].point != other.simuTracks[i].point)
            return false;
    }
    // A rocker without a range of its own takes any.
    if (!samePosition(wasdX, other.wasdX) || !samePosition(wasdY, other.wasdY)
        || (other.naviRange != 0 && !samePosition(naviRange, other.naviRange)) || naviUpKey != other.naviUpKey
        || naviDownKey != other.naviDownKey || naviLeftKey != other.naviLeftKey
        || naviRightKey != other.naviRightKey || naviStopKey != other.naviStopKey
        || naviLockKey != other.naviLockKey || !sameFloat(naviStopModulus, other.naviStopModulus)
        || naviFastMode != other.naviFastMode)
        return false;
    if (!samePosition(shotX, other.shotX) || !samePosition(shotY, other.shotY)
        || !samePosition(shotViewX, other.shotViewX) || !samePosition(shotViewY, other.shotViewY)
        || shootMode != other.shootMode || !sameFloat(shootViewSen, other.shootViewSen)
        || !sameFloat(shootViewVSen, other.shootViewVSen))
        return false;
    // Each slot is compared whatever its key, so coordinates left in a slot with key 0 still
    // count.
    for (int i = 0; i < kSkillItemCount; ++i) {
        const SkillItem &a = skillItems[i];
        const SkillItem &b = other.skillItems[i];
        if (!samePosition(a.x, b.x) || !samePosition(a.y, b.y) || a.key != b.key || a.features != b.features
            || !sameFloat(a.range, b.range))
            return false;
    }
    if (!samePosition(mapViewX, other.mapViewX) || !samePosition(mapViewY, other.mapViewY)
        || mapViewKey != other.mapViewKey)
        return false;
    if (!samePosition(gravityAcclX, other.gravityAcclX) || !samePosition(gravityAcclY, other.gravityAcclY)
        || tiltUpKey != other.tiltUpKey || tiltDownKey != other.tiltDownKey || tiltLeftKey != other.tiltLeftKey
        || tiltRightKey != other.tiltRightKey)
        return false;
    // gpsRange has to be equal, without the tolerance or the special 0 that naviRange has: 100
    // against 101 differs.
    if (!samePosition(gpsX, other.gpsX) || !samePosition(gpsY, other.gpsY) || gpsRange != other.gpsRange
        || gpsNorthKey != other.gpsNorthKey || gpsSouthKey != other.gpsSouthKey
        || gpsWestKey != other.gpsWestKey || gpsEastKey != other.gpsEastKey)
        return false;
    if (!samePosition(attackX, other.attackX) || !samePosition(attackY, other.attackY))
        return false;
    if (!samePosition(view3dX, other.view3dX) || !samePosition(view3dY, other.view3dY)
        || view3dUpKey != other.view3dUpKey || view3dDownKey != other.view3dDownKey
        || view3dLeftKey != other.view3dLeftKey || view3dRightKey != other.view3dRightKey)
        return false;
    return samePosition(mapX, other.mapX) && samePosition(mapY, other.mapY) && mapKey == other.mapKey
           && samePosition(scoreX, other.scoreX) && samePosition(scoreY, other.scoreY) && scoreKey == other.scoreKey
           && samePosition(cancelSkillX, other.cancelSkillX) && samePosition(cancelSkillY, other.cancelSkillY)
           && cancelSkillKey == other.cancelSkillKey && samePosition(sightX, other.sightX)
           && samePosition(sightY, other.sightY) && sightKey == other.sightKey;
}

// Compares without tolerance, so a position off by 1 separates records that isSame accepts. The
// arrays are walked element by element, because an array inside std::tie would be compared by
// address. The other fields go through pairs of ties, which hold references and copy nothing. Both
// ties of a pair must list the same fields in the same order, and a new field left out of both
// goes unnoticed by the compiler.
bool KeyMappingConfig::operator==(const KeyMappingConfig &o) const
{
    for (int i = 0; i < kKeyItemCount; ++i) {
        const KeyItem &a = keyItems[i];
        const KeyItem &b = o.keyItems[i];
        if (std::tie(a.x, a.y, a.key, a.macros, a.desc) != std::tie(b.x, b.y, b.key, b.macros, b.desc))
            return false;
    }
    for (int i = 0; i < kSimuTrackCount; ++i) {
        const SimuTrack &a = simuTracks[i];
        const SimuTrack &b = o.simuTracks[i];
        if (std::tie(a.key, a.point, a.desc) != std::tie(b.key, b.point, b.desc))
            return false;
    }
    for (int i = 0; i < kSkillItemCount; ++i) {
        const SkillItem &a = skillItems[i];
        const SkillItem &b = o.skillItems[i];
        // Ranges are compared as plain floats, so a NaN makes a record unequal even to itself.
        if (std::tie(a.x, a.y, a.key, a.features, a.range, a.desc)
            != std::tie(b.x, b.y, b.key, b.features, b.range, b.desc))
            return false;
    }
    const ShootExtras &e = shootExtras;
    const ShootExtras &f = o.shootExtras;
    // The chain stops at the first group that differs. The extras come last, with loaded among
    // them: a record that has fetched its extras is unequal to an otherwise identical one that has
    // not.
    return std::tie(appName, version, language, groups, keyMappingEnable, display, modified, mouseNavi, transparent,
                    mouseMoveMode, name)
               == std::tie(o.appName, o.version, o.language, o.groups, o.keyMappingEnable, o.display, o.modified,
                           o.mouseNavi, o.transparent, o.mouseMoveMode, o.name)
           && std::tie(wasdX, wasdY, naviRange, naviUpKey, naviDownKey, naviLeftKey, naviRightKey, naviStopKey,
                       naviLockKey, naviFastMode, naviStopModulus, naviWasdDesc, naviLolDesc, naviStopDesc,
                       naviLockDesc)
                  == std::tie(o.wasdX, o.wasdY, o.naviRange, o.naviUpKey, o.naviDownKey, o.naviLeftKey,
                              o.naviRightKey, o.naviStopKey, o.naviLockKey, o.naviFastMode, o.naviStopModulus,
                              o.naviWasdDesc, o.naviLolDesc, o.naviStopDesc, o.naviLockDesc)
           && std::tie(shotX, shotY, shotViewX, shotViewY, shootMode, shootViewSen, shootViewVSen, shotLaunchDesc,
                       shotAimDesc)
                  == std::tie(o.shotX, o.shotY, o.shotViewX, o.shotViewY, o.shootMode, o.shootViewSen,
                              o.shootViewVSen, o.shotLaunchDesc, o.shotAimDesc)
           && std::tie(mapViewX, mapViewY, mapViewKey, observeDesc, gravityAcclX, gravityAcclY, tiltUpKey,
                       tiltDownKey, tiltLeftKey, tiltRightKey, gAccelDesc)
                  == std::tie(o.mapViewX, o.mapViewY, o.mapViewKey, o.observeDesc, o.gravityAcclX, o.gravityAcclY,
                              o.tiltUpKey, o.tiltDownKey, o.tiltLeftKey, o.tiltRightKey, o.gAccelDesc)
           && std::tie(gpsX, gpsY, gpsRange, gpsNorthKey, gpsSouthKey, gpsWestKey, gpsEastKey, gpsDesc, attackX,
                       attackY, attackDesc)
                  == std::tie(o.gpsX, o.gpsY, o.gpsRange, o.gpsNorthKey, o.gpsSouthKey, o.gpsWestKey, o.gpsEastKey,
                              o.gpsDesc, o.attackX, o.attackY, o.attackDesc)
           && std::tie(view3dX, view3dY, view3dUpKey, view3dDownKey, view3dLeftKey, view3dRightKey, view3dTimeout,
                       view3dDesc, sprintMode, takeMedicineMode, sprintDesc)
                  == std::tie(o.view3dX, o.view3dY, o.view3dUpKey, o.view3dDownKey, o.view3dLeftKey, o.view3dRightKey,
                              o.view3dTimeout, o.view3dDesc, o.sprintMode, o.takeMedicineMode, o.sprintDesc)
           && std::tie(mapX, mapY, mapKey, scoreX, scoreY, scoreKey, cancelSkillX, cancelSkillY, cancelSkillKey,
                       sightX, sightY, sightKey, skillCancelDesc, sightDesc)
                  == std::tie(o.mapX, o.mapY, o.mapKey, o.scoreX, o.scoreY, o.scoreKey, o.cancelSkillX,
                              o.cancelSkillY, o.cancelSkillKey, o.sightX, o.sightY, o.sightKey, o.skillCancelDesc,
                              o.sightDesc)
           && std::tie(e.loaded, e.drawDependOnDb, e.preciseMatch, e.wheel, e.shootViewDelay, e.shootViewRepair,
                       e.shootViewOffsetX, e.shootViewOffsetY, e.shootViewEdge, e.shootViewEdgeEx)
                  == std::tie(f.loaded, f.drawDependOnDb, f.preciseMatch, f.wheel, f.shootViewDelay,
                              f.shootViewRepair, f.shootViewOffsetX, f.shootViewOffsetY, f.shootViewEdge,
                              f.shootViewEdgeEx);
}
