/*
 * Creates one manager object per control that a KeyMappingConfig describes and hands each to the
 * caller's sink. build runs a table of builder functions in order, and a builder adds nothing when
 * the fields it tests are unset. The item id ties the rest together: makesItem repeats the
 * builders' conditions by id, and carryItem copies the fields belonging to an id between two
 * records. carriedWithoutItem and carryUneditable cover stored fields that have no item on the
 * overlay to write them back. Nothing is remembered between calls, so a condition changed in a
 * builder must change in makesItem as well.
 */
#include "keymap_editor/KmItemFactory.h"

#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/items/KmAttackMgr.h"
#include "keymap_editor/items/KmCooperateMgr.h"
#include "keymap_editor/items/KmGpsMgr.h"
#include "keymap_editor/items/KmGravityMgr.h"
#include "keymap_editor/items/KmLOLNaviMgr.h"
#include "keymap_editor/items/KmMacrosMgr.h"
#include "keymap_editor/items/KmMapMgr.h"
#include "keymap_editor/items/KmObserveMgr.h"
#include "keymap_editor/items/KmRecordMgr.h"
#include "keymap_editor/items/KmRepeatMgr.h"
#include "keymap_editor/items/KmScoreMgr.h"
#include "keymap_editor/items/KmShotAimMgr.h"
#include "keymap_editor/items/KmShotLaunchMgr.h"
#include "keymap_editor/items/KmSightMgr.h"
#include "keymap_editor/items/KmSkillCancelMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "keymap_editor/items/KmSwipeMgr.h"
#include "keymap_editor/items/KmTouchMgr.h"
#include "keymap_editor/items/KmView3DMgr.h"
#include "keymap_editor/items/KmWASDNaviMgr.h"

#include <QList>
#include <QPointF>
#include <QStringList>

#include <cmath>

namespace {
using Record = KeyMappingConfig;
using Context = KmItemFactory::Context;
using Sink = KmItemFactory::Sink;

// The slot counts also fix the id ranges: key slots take ids 1 to 50 and tracks 51 to 58, so
// raising either count would run into the ids that follow.
constexpr int kKeySlots = 50;
constexpr int kTrackSlots = 8;
// The attack and shot launch items receive these button codes where other items receive a stored
// key, since the fields carried for those two kinds include no key.
constexpr int kRightButton = -2;
constexpr int kLeftButton = -5;

// Item ids by kind.
constexpr int kFirstTrackId = 51;
// The builders write these ids as plain numbers, while makesItem and carryItem use the constants.
// The two must agree, or an item would be tested and saved under another kind's id.
constexpr int kWasdPadId = 59;
constexpr int kLolPadId = 60;
constexpr int kShotLaunchId = 61;
constexpr int kAimId = 62;
// Skill ids run upwards from here, one per skill slot, and must end before kSkillCancelId. That
// leaves room for six (63 to 68); a seventh would be caught by the skill range check before the
// switch sees id 69.
constexpr int kFirstSkillId = 63;
constexpr int kSkillCancelId = 69;
constexpr int kView3dId = 70;
constexpr int kGpsId = 71;
constexpr int kTiltId = 72;
constexpr int kAttackId = 73;
constexpr int kObserveId = 74;
constexpr int kSightId = 75;
constexpr int kMapId = 76;
constexpr int kScoreId = 77;

// Whether a record's fields make each kind's item.
bool hasPad(const Record &r)
{
    // Only the point (0, 0) counts as unset, so a pad on the picture's edge, such as (0, 300),
    // still makes an item.
    return r.getWasdX() != 0 || r.getWasdY() != 0;
}

bool hasView3d(const Record &r)
{
    return r.getView3dX() != 0 || r.getView3dY() != 0;
}

bool hasTilt(const Record &r)
{
    return r.getGravityAcclX() != 0 || r.getGravityAcclY() != 0;
}

bool hasGps(const Record &r)
{
    return r.getGpsX() != 0 || r.getGpsY() != 0;
}

bool hasAttack(const Record &r)
{
    // Both coordinates must be non-zero here, unlike the pad: (0, 300) makes no attack item.
    // hasShotLaunch follows the same stricter rule.
    return r.getAttackX() != 0 && r.getAttackY() != 0;
}

bool hasShotLaunch(const Record &r)
{
    return r.getShotX() != 0 && r.getShotY() != 0;
}

// Chooses the kind of a key item from the prefix of its macro text m. Empty text is a plain touch,
// three known prefixes pick their own kinds, and any other text is taken as a macro script. i is
// the item id, and p is already scaled to the picture.
KmBaseMgr *keyItem(int i, const QPoint &p, int key, const QString &m, const QString &d, const Context &c)
{
    if (m.isEmpty())
        return new KmTouchMgr(i, p, key, d, c.parent);
    // The prefix has 7 characters, so mid(7) leaves the count: "repeat:8" gives 8. Text that is
    // not a number, as in "repeat:x", gives 5, while a readable 0 is passed on as 0.
    if (m.startsWith(QLatin1String("repeat:"))) {
        bool ok = false;
        const int count = m.mid(7).toInt(&ok);
        return new KmRepeatMgr(i, p, key, ok ? count : 5, d, c.parent);
    }
    if (m.startsWith(QLatin1String("record:")))
        return new KmRecordMgr(i, p, key, m.mid(7), d, c.parent);
    if (m.startsWith(QLatin1String("cooperate:"))) {
        // After the 10 characters of the prefix come the release point's x and y in record units,
        // so they are scaled like the press point. With fx and fy at 2, "cooperate:300,200"
        // releases at (600, 400). With fewer than two parts the release point stays (0, 0).
        const QStringList parts = m.mid(10).split(QLatin1Char(','));
        QPoint release;
        if (parts.size() >= 2)
            release = c.scaled(parts.at(0).toInt(), parts.at(1).toInt());
        // This constructor takes the key before the point, the reverse of the other key item
        // kinds.
        return new KmCooperateMgr(i, key, p, release, d, c.parent);
    }
    return new KmMacrosMgr(i, p, key, KmMacrosMgr::scriptFromRecord(m), d, c.parent);
}

void buildKeyItems(const Record &r, const Context &c, const Sink &add)
{
    // Ids count from 1 while the record's slots count from 0, hence i - 1 in each getter. A slot
    // without a key is skipped but still uses up its id, so slot 4 is item 5 whatever the slots
    // before it hold.
    for (int i = 1; i <= kKeySlots; ++i) {
        const int key = r.getKeyItemKey(i - 1);
        if (key == 0)
            continue;
        const QPoint p = c.scaled(r.getKeyItemX(i - 1), r.getKeyItemY(i - 1));
        add(keyItem(i, p, key, r.getKeyItemMacros(i - 1), r.getKeyItemDesc(i - 1), c));
    }
}

void buildPad(const Record &r, const Context &c, const Sink &add)
{
    if (!hasPad(r))
        return;
    const QPoint p = c.scaled(r.getWasdX(), r.getWasdY());
    // Both pads are placed from the same stored point, and the navigation mode decides which one
    // is made. At most one of ids 59 and 60 therefore exists in a build.
    if (c.naviMode == 1) {
        add(new KmLOLNaviMgr(60, p, r.getNaviStopKey(), r.getNaviLockKey(), r.getNaviStopModulus(), r.getNaviLolDesc(),
                             r.getNaviStopDesc(), r.getNaviLockDesc(), c.parent));
        return;
    }
    // A stored range beyond any screen is held so that the square's side fits in int.
    const double range = std::ceil(qBound(70.0, double(r.getNaviRange()), 1e6) * c.fx);
    // The stored range is raised to at least 70 before scaling, not after: a stored 50 with fx 0.5
    // becomes 70 and then 35. The second bound keeps the scaled result between 1 and 1e6 before
    // the cast to int.
    add(new KmWASDNaviMgr(59, p, r.getNaviUpKey(), r.getNaviDownKey(), r.getNaviLeftKey(), r.getNaviRightKey(),
                          int(qBound(1.0, range, 1e6)), r.getNaviFastMode(), r.getNaviWasdDesc(), c.parent));
}

void buildView3d(const Record &r, const Context &c, const Sink &add)
{
    if (!hasView3d(r))
        return;
    // Held within int: the runtime bounds it again.
    const int interval = int(qBound(-1e6, double(r.getView3dTimeout()), 1e6));
    // The bound above has to come before the cast, because converting a double outside int's range
    // is undefined in C++.
    add(new KmView3DMgr(70, c.scaled(r.getView3dX(), r.getView3dY()), r.getView3dUpKey(), r.getView3dDownKey(),
                        r.getView3dLeftKey(), r.getView3dRightKey(), interval, r.getView3dDesc(), c.parent));
}

void buildTilt(const Record &r, const Context &c, const Sink &add)
{
    if (!hasTilt(r))
        return;
    add(new KmGravityMgr(72, c.scaled(r.getGravityAcclX(), r.getGravityAcclY()), r.getTiltUpKey(), r.getTiltDownKey(),
                         r.getTiltLeftKey(), r.getTiltRightKey(), r.getGAccelDesc(), c.parent));
}

void buildGps(const Record &r, const Context &c, const Sink &add)
{
    if (!hasGps(r))
        return;
    // Unlike the pad's, a small stored range stays small; a huge one is held.
    const double range = std::ceil(qBound(-1e6, r.getGpsRange() * c.fx, 1e6));
    // A stored range of 20 with fx 0.5 arrives here as 10, where the pad's lower limit would have
    // made it 35. Only the horizontal factor is applied to the range.
    add(new KmGpsMgr(71, c.scaled(r.getGpsX(), r.getGpsY()), r.getGpsNorthKey(), r.getGpsSouthKey(),
                     r.getGpsWestKey(), r.getGpsEastKey(), int(range), r.getGpsDesc(), c.parent));
}

void buildAttack(const Record &r, const Context &c, const Sink &add)
{
    if (hasAttack(r))
        add(new KmAttackMgr(73, c.scaled(r.getAttackX(), r.getAttackY()), kRightButton, r.getAttackDesc(), c.parent));
}

void buildShotLaunch(const Record &r, const Context &c, const Sink &add)
{
    if (hasShotLaunch(r))
        add(new KmShotLaunchMgr(61, c.scaled(r.getShotX(), r.getShotY()), kLeftButton, r.getShotLaunchDesc(), c.parent));
}

void buildAim(const Record &r, const Context &c, const Sink &add)
{
    // The shoot mode alone decides whether the aim item exists. Its place is not tested, so a
    // non-zero mode with the point (0, 0) still makes one.
    if (r.getShootMode() != 0)
        add(new KmShotAimMgr(62, c.scaled(r.getShotViewX(), r.getShotViewY()), r.getShootMode(), r.getShootViewSen(),
                             r.getShootViewVSen(), r.getShotAimDesc(), c.parent));
}

void buildSkills(const Record &r, const Context &c, const Sink &add)
{
    for (int j = 0; j < KeyMappingConfig::kSkillItemCount; ++j) {
        if (r.getSkillKey(j) == 0)
            continue;
        // The range is handed over in record units, not scaled as the pad's and the GPS control's
        // are. The navigation mode goes along with it to the skill item.
        add(new KmSkillMgr(63 + j, c.scaled(r.getSkillX(j), r.getSkillY(j)), r.getSkillKey(j), r.getSkillRange(j),
                           r.getSkillFeatures(j), c.naviMode, r.getSkillDesc(j), c.parent));
    }
}

void buildTracks(const Record &r, const Context &c, const Sink &add)
{
    for (int j = 0; j < kTrackSlots; ++j) {
        const int key = r.getSimuTrackKey(j);
        if (key == 0)
            continue;
        // The points are stored as one flat comma-separated list, x and y in turn. A part that is
        // not a number reads as 0, so later values keep their positions in the list.
        QList<int> numbers;
        for (const QString &part : r.getSimuTrackPoint(j).split(QLatin1Char(',')))
            numbers.append(part.trimmed().toInt());
        // An odd count gets a final 0 as the missing y, so no x is dropped: "10,20,30" becomes
        // (10, 20) and (30, 0) before scaling. Empty text splits into one empty part and so gives
        // the single point (0, 0).
        if (numbers.size() % 2)
            numbers.append(0);
        QList<QPointF> track;
        for (int k = 0; k + 1 < numbers.size(); k += 2)
            track.append(QPointF(c.scaled(numbers.at(k), numbers.at(k + 1))));
        add(new KmSwipeMgr(51 + j, track, key, r.getSimuTrackDesc(j), c.parent));
    }
}

void buildObserve(const Record &r, const Context &c, const Sink &add)
{
    if (r.getMapViewKey() != 0)
        add(new KmObserveMgr(74, c.scaled(r.getMapViewX(), r.getMapViewY()), r.getMapViewKey(), r.getObserveDesc(), c.parent));
}

void buildSight(const Record &r, const Context &c, const Sink &add)
{
    if (r.getSightKey() != 0)
        add(new KmSightMgr(75, c.scaled(r.getSightX(), r.getSightY()), r.getSightKey(), r.getSightDesc(), c.parent));
}

void buildSkillCancel(const Record &r, const Context &c, const Sink &add)
{
    if (r.getCancelSkillKey() != 0)
        add(new KmSkillCancelMgr(69, c.scaled(r.getCancelSkillX(), r.getCancelSkillY()), r.getCancelSkillKey(),
                                 r.getSkillCancelDesc(), c.parent));
}

void buildArenaAids(const Record &r, const Context &c, const Sink &add)
{
    // Outside arena games neither item is made even when its key is stored. carryUneditable then
    // keeps those fields through a save.
    if (!c.arenaGame)
        return;
    if (r.getMapKey() != 0)
        add(new KmMapMgr(76, c.scaled(r.getMapX(), r.getMapY()), r.getMapKey(), c.parent));
    if (r.getScoreKey() != 0)
        add(new KmScoreMgr(77, c.scaled(r.getScoreX(), r.getScoreY()), r.getScoreKey(), c.parent));
}

// An item's fields from one record to another, as its kind saves them.
void carryKeySlot(int i, const Record &from, Record &to)
{
    // i is the 0-based slot here, not the item id. All five fields are copied whether or not the
    // slot has a key, so a description or macro left in a keyless slot survives.
    to.setKeyItemX(i, from.getKeyItemX(i));
    to.setKeyItemY(i, from.getKeyItemY(i));
    to.setKeyItemKey(i, from.getKeyItemKey(i));
    to.setKeyItemMacros(i, from.getKeyItemMacros(i));
    to.setKeyItemDesc(i, from.getKeyItemDesc(i));
}

void carryTrack(int j, const Record &from, Record &to)
{
    to.setSimuTrackKey(j, from.getSimuTrackKey(j));
    // The point text is copied as stored, without parsing or scaling, so the padding and rounding
    // done for the editor never reach the record by this route.
    to.setSimuTrackPoint(j, from.getSimuTrackPoint(j));
    to.setSimuTrackDesc(j, from.getSimuTrackDesc(j));
}

// Kept apart from the two pads' own fields because both pads use this place. carryUneditable must
// be able to keep the hidden pad's fields without overwriting the place of the shown one.
void carryPadPlace(const Record &from, Record &to)
{
    to.setWasdX(from.getWasdX());
    to.setWasdY(from.getWasdY());
}

void carryWasdFields(const Record &from, Record &to)
{
    to.setNaviRange(from.getNaviRange());
    to.setNaviUpKey(from.getNaviUpKey());
    to.setNaviDownKey(from.getNaviDownKey());
    to.setNaviLeftKey(from.getNaviLeftKey());
    to.setNaviRightKey(from.getNaviRightKey());
    to.setNaviFastMode(from.getNaviFastMode());
    to.setNaviWasdDesc(from.getNaviWasdDesc());
}

void carryLolFields(const Record &from, Record &to)
{
    to.setNaviStopKey(from.getNaviStopKey());
    to.setNaviLockKey(from.getNaviLockKey());
    to.setNaviStopModulus(from.getNaviStopModulus());
    to.setNaviLolDesc(from.getNaviLolDesc());
    to.setNaviStopDesc(from.getNaviStopDesc());
    to.setNaviLockDesc(from.getNaviLockDesc());
}

void carryShotLaunch(const Record &from, Record &to)
{
    to.setShotX(from.getShotX());
    to.setShotY(from.getShotY());
    to.setShotLaunchDesc(from.getShotLaunchDesc());
}

void carryAim(const Record &from, Record &to)
{
    to.setShotViewX(from.getShotViewX());
    to.setShotViewY(from.getShotViewY());
    to.setShootMode(from.getShootMode());
    to.setShootViewSen(from.getShootViewSen());
    to.setShootViewVSen(from.getShootViewVSen());
    to.setShotAimDesc(from.getShotAimDesc());
}

void carrySkill(int j, const Record &from, Record &to)
{
    to.setSkillX(j, from.getSkillX(j));
    to.setSkillY(j, from.getSkillY(j));
    to.setSkillKey(j, from.getSkillKey(j));
    to.setSkillFeatures(j, from.getSkillFeatures(j));
    to.setSkillRange(j, from.getSkillRange(j));
    to.setSkillDesc(j, from.getSkillDesc(j));
}

void carrySkillCancel(const Record &from, Record &to)
{
    to.setCancelSkillX(from.getCancelSkillX());
    to.setCancelSkillY(from.getCancelSkillY());
    to.setCancelSkillKey(from.getCancelSkillKey());
    to.setSkillCancelDesc(from.getSkillCancelDesc());
}

void carryView3d(const Record &from, Record &to)
{
    to.setView3dX(from.getView3dX());
    to.setView3dY(from.getView3dY());
    to.setView3dUpKey(from.getView3dUpKey());
    to.setView3dDownKey(from.getView3dDownKey());
    to.setView3dLeftKey(from.getView3dLeftKey());
    to.setView3dRightKey(from.getView3dRightKey());
    to.setView3dTimeout(from.getView3dTimeout());
    to.setView3dDesc(from.getView3dDesc());
}

void carryGps(const Record &from, Record &to)
{
    to.setGpsX(from.getGpsX());
    to.setGpsY(from.getGpsY());
    // The raw stored range is copied, not the scaled and bounded one that buildGps gives its item.
    to.setGpsRange(from.getGpsRange());
    to.setGpsNorthKey(from.getGpsNorthKey());
    to.setGpsSouthKey(from.getGpsSouthKey());
    to.setGpsWestKey(from.getGpsWestKey());
    to.setGpsEastKey(from.getGpsEastKey());
    to.setGpsDesc(from.getGpsDesc());
}

void carryTilt(const Record &from, Record &to)
{
    to.setGravityAcclX(from.getGravityAcclX());
    to.setGravityAcclY(from.getGravityAcclY());
    to.setTiltUpKey(from.getTiltUpKey());
    to.setTiltDownKey(from.getTiltDownKey());
    to.setTiltLeftKey(from.getTiltLeftKey());
    to.setTiltRightKey(from.getTiltRightKey());
    to.setGAccelDesc(from.getGAccelDesc());
}

void carryAttack(const Record &from, Record &to)
{
    to.setAttackX(from.getAttackX());
    to.setAttackY(from.getAttackY());
    to.setAttackDesc(from.getAttackDesc());
}

void carryObserve(const Record &from, Record &to)
{
    to.setMapViewX(from.getMapViewX());
    to.setMapViewY(from.getMapViewY());
    to.setMapViewKey(from.getMapViewKey());
    to.setObserveDesc(from.getObserveDesc());
}

void carrySight(const Record &from, Record &to)
{
    to.setSightX(from.getSightX());
    to.setSightY(from.getSightY());
    to.setSightKey(from.getSightKey());
    to.setSightDesc(from.getSightDesc());
}

void carryMap(const Record &from, Record &to)
{
    to.setMapX(from.getMapX());
    to.setMapY(from.getMapY());
    to.setMapKey(from.getMapKey());
}

void carryScore(const Record &from, Record &to)
{
    to.setScoreX(from.getScoreX());
    to.setScoreY(from.getScoreY());
    to.setScoreKey(from.getScoreKey());
}

// In the order items are made from a record; a new kind adds its row here.
using Builder = void (*)(const Record &, const Context &, const Sink &);
// The order here is not id order: tilt (72) comes before GPS (71), and shot launch (61) after
// attack (73). A new kind also needs a case in makesItem and in carryItem. Without the first,
// carriedWithoutItem would report that its item is absent even when build made it.
const Builder kBuilders[] = {
    buildKeyItems, buildPad, buildView3d, buildTilt, buildGps, buildAttack, buildShotLaunch, buildAim, buildSkills, buildTracks, buildObserve, buildSight,
    buildSkillCancel, buildArenaAids,
};
} // namespace

QPoint KmItemFactory::Context::scaled(double x, double y) const
{
    // Each axis has its own factor, so a picture of other proportions stretches the layout. With
    // fx 0.5 and fy 2, the record point (720, 100) lands at (360, 200).
    return QPoint(KmBaseMgr::nearest(x * fx), KmBaseMgr::nearest(y * fy));
}

void KmItemFactory::build(const KeyMappingConfig &record, const Context &context, const Sink &add)
{
    // Items reach the sink while the table is being walked, so the sink sees them one by one, and
    // the factory keeps no pointer to them afterwards.
    for (Builder builder : kBuilders)
        builder(record, context, add);
}

// Answers from the record alone, without creating anything. The three slot ranges are tested first
// and turned into 0-based slots, so id 53 asks for the key of track 2; the single controls follow
// in the switch. An id of no kind gives false.
bool KmItemFactory::makesItem(int id, const KeyMappingConfig &r, int naviMode, bool arenaGame)
{
    if (id >= 1 && id <= kKeySlots)
        return r.getKeyItemKey(id - 1) != 0;
    if (id >= kFirstTrackId && id < kFirstTrackId + kTrackSlots)
        return r.getSimuTrackKey(id - kFirstTrackId) != 0;
    if (id >= kFirstSkillId && id < kFirstSkillId + KeyMappingConfig::kSkillItemCount)
        return r.getSkillKey(id - kFirstSkillId) != 0;
    switch (id) {
    case kWasdPadId:
        // The mode test splits one stored place between two ids: with a pad stored and naviMode 1,
        // id 60 is true and id 59 false, and the other way round in any other mode.
        return naviMode != 1 && hasPad(r);
    case kLolPadId:
        return naviMode == 1 && hasPad(r);
    case kShotLaunchId:
        return hasShotLaunch(r);
    case kAimId:
        return r.getShootMode() != 0;
    case kSkillCancelId:
        return r.getCancelSkillKey() != 0;
    case kView3dId:
        return hasView3d(r);
    case kGpsId:
        return hasGps(r);
    case kTiltId:
        return hasTilt(r);
    case kAttackId:
        return hasAttack(r);
    case kObserveId:
        return r.getMapViewKey() != 0;
    case kSightId:
        return r.getSightKey() != 0;
    case kMapId:
        return arenaGame && r.getMapKey() != 0;
    case kScoreId:
        return arenaGame && r.getScoreKey() != 0;
    default:
        return false;
    }
}

void KmItemFactory::carryItem(int id, const KeyMappingConfig &from, KeyMappingConfig &to)
{
    // The same ranges as in makesItem, each with its own first id subtracted. An id that belongs
    // to no kind copies nothing.
    if (id >= 1 && id <= kKeySlots) {
        carryKeySlot(id - 1, from, to);
        return;
    }
    if (id >= kFirstTrackId && id < kFirstTrackId + kTrackSlots) {
        carryTrack(id - kFirstTrackId, from, to);
        return;
    }
    if (id >= kFirstSkillId && id < kFirstSkillId + KeyMappingConfig::kSkillItemCount) {
        carrySkill(id - kFirstSkillId, from, to);
        return;
    }
    switch (id) {
    case kWasdPadId:
        // A pad's place is saved with whichever pad is shown, so both pad cases copy it and then
        // add their own fields.
        carryPadPlace(from, to);
        carryWasdFields(from, to);
        break;
    case kLolPadId:
        carryPadPlace(from, to);
        carryLolFields(from, to);
        break;
    case kShotLaunchId:
        carryShotLaunch(from, to);
        break;
    case kAimId:
        carryAim(from, to);
        break;
    case kSkillCancelId:
        carrySkillCancel(from, to);
        break;
    case kView3dId:
        carryView3d(from, to);
        break;
    case kGpsId:
        carryGps(from, to);
        break;
    case kTiltId:
        carryTilt(from, to);
        break;
    case kAttackId:
        carryAttack(from, to);
        break;
    case kObserveId:
        carryObserve(from, to);
        break;
    case kSightId:
        carrySight(from, to);
        break;
    case kMapId:
        carryMap(from, to);
        break;
    case kScoreId:
        carryScore(from, to);
        break;
    default:
        break;
    }
}

bool KmItemFactory::carriedWithoutItem(int id, const KeyMappingConfig &record, int naviMode, bool arenaGame)
{
    // The other mode's pad shares the place; carryUneditable keeps its own fields.
    if (id == (naviMode == 1 ? kWasdPadId : kLolPadId))
        return false;
    // An id of no kind also gives true here, since makesItem says false for it; carryItem then
    // copies nothing. Outside arena games ids 76 and 77 give true as well, and carryUneditable
    // copies the same fields, so doing both changes nothing.
    return !makesItem(id, record, naviMode, arenaGame);
}

// Copies from r into out only the fields listed here and leaves the rest of out alone. The pad's
// place is deliberately not among them: in mode 1 the WASD keys and range are kept, while the
// place remains what out already holds.
void KmItemFactory::carryUneditable(const KeyMappingConfig &r, bool arenaGame, int naviMode, KeyMappingConfig &out)
{
    // The pad of the other navigation mode is not shown; its fields stay.
    if (naviMode == 1)
        carryWasdFields(r, out);
    else
        carryLolFields(r, out);
    if (!arenaGame) {
        carryMap(r, out);
        carryScore(r, out);
    }
}
