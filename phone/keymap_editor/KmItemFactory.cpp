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

constexpr int kKeySlots = 50;
constexpr int kTrackSlots = 8;
constexpr int kRightButton = -2;
constexpr int kLeftButton = -5;

KmBaseMgr *keyItem(int i, const QPoint &p, int key, const QString &m, const QString &d, const Context &c)
{
    if (m.isEmpty())
        return new KmTouchMgr(i, p, key, d, c.parent);
    if (m.startsWith(QLatin1String("repeat:"))) {
        bool ok = false;
        const int count = m.mid(7).toInt(&ok);
        return new KmRepeatMgr(i, p, key, ok ? count : 5, d, c.parent);
    }
    if (m.startsWith(QLatin1String("record:")))
        return new KmRecordMgr(i, p, key, m.mid(7), d, c.parent);
    if (m.startsWith(QLatin1String("cooperate:"))) {
        const QStringList parts = m.mid(10).split(QLatin1Char(','));
        QPoint release;
        if (parts.size() >= 2)
            release = c.scaled(parts.at(0).toInt(), parts.at(1).toInt());
        return new KmCooperateMgr(i, key, p, release, d, c.parent);
    }
    return new KmMacrosMgr(i, p, key, KmMacrosMgr::scriptFromRecord(m), d, c.parent);
}

void buildKeyItems(const Record &r, const Context &c, const Sink &add)
{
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
    if (r.getWasdX() == 0 && r.getWasdY() == 0)
        return;
    const QPoint p = c.scaled(r.getWasdX(), r.getWasdY());
    if (c.naviMode == 1) {
        add(new KmLOLNaviMgr(60, p, r.getNaviStopKey(), r.getNaviLockKey(), r.getNaviStopModulus(), r.getNaviLolDesc(),
                             r.getNaviStopDesc(), r.getNaviLockDesc(), c.parent));
        return;
    }
    // A stored range beyond any screen is held so that the square's side fits in int.
    const double range = std::ceil(qBound(70.0, double(r.getNaviRange()), 1e6) * c.fx);
    add(new KmWASDNaviMgr(59, p, r.getNaviUpKey(), r.getNaviDownKey(), r.getNaviLeftKey(), r.getNaviRightKey(),
                          int(qBound(1.0, range, 1e6)), r.getNaviFastMode(), r.getNaviWasdDesc(), c.parent));
}

void buildView3d(const Record &r, const Context &c, const Sink &add)
{
    if (r.getView3dX() == 0 && r.getView3dY() == 0)
        return;
    // Held within int: the runtime bounds it again.
    const int interval = int(qBound(-1e6, double(r.getView3dTimeout()), 1e6));
    add(new KmView3DMgr(70, c.scaled(r.getView3dX(), r.getView3dY()), r.getView3dUpKey(), r.getView3dDownKey(),
                        r.getView3dLeftKey(), r.getView3dRightKey(), interval, r.getView3dDesc(), c.parent));
}

void buildTilt(const Record &r, const Context &c, const Sink &add)
{
    if (r.getGravityAcclX() == 0 && r.getGravityAcclY() == 0)
        return;
    add(new KmGravityMgr(72, c.scaled(r.getGravityAcclX(), r.getGravityAcclY()), r.getTiltUpKey(), r.getTiltDownKey(),
                         r.getTiltLeftKey(), r.getTiltRightKey(), r.getGAccelDesc(), c.parent));
}

void buildGps(const Record &r, const Context &c, const Sink &add)
{
    if (r.getGpsX() == 0 && r.getGpsY() == 0)
        return;
    // Unlike the pad's, a small stored range stays small; a huge one is held.
    const double range = std::ceil(qBound(-1e6, r.getGpsRange() * c.fx, 1e6));
    add(new KmGpsMgr(71, c.scaled(r.getGpsX(), r.getGpsY()), r.getGpsNorthKey(), r.getGpsSouthKey(),
                     r.getGpsWestKey(), r.getGpsEastKey(), int(range), r.getGpsDesc(), c.parent));
}

void buildAttack(const Record &r, const Context &c, const Sink &add)
{
    if (r.getAttackX() != 0 && r.getAttackY() != 0)
        add(new KmAttackMgr(73, c.scaled(r.getAttackX(), r.getAttackY()), kRightButton, r.getAttackDesc(), c.parent));
}

void buildShotLaunch(const Record &r, const Context &c, const Sink &add)
{
    if (r.getShotX() != 0 && r.getShotY() != 0)
        add(new KmShotLaunchMgr(61, c.scaled(r.getShotX(), r.getShotY()), kLeftButton, r.getShotLaunchDesc(), c.parent));
}

void buildAim(const Record &r, const Context &c, const Sink &add)
{
    if (r.getShootMode() != 0)
        add(new KmShotAimMgr(62, c.scaled(r.getShotViewX(), r.getShotViewY()), r.getShootMode(), r.getShootViewSen(),
                             r.getShootViewVSen(), r.getShotAimDesc(), c.parent));
}

void buildSkills(const Record &r, const Context &c, const Sink &add)
{
    for (int j = 0; j < KeyMappingConfig::kSkillItemCount; ++j) {
        if (r.getSkillKey(j) == 0)
            continue;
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
        QList<int> numbers;
        for (const QString &part : r.getSimuTrackPoint(j).split(QLatin1Char(',')))
            numbers.append(part.trimmed().toInt());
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
    if (!c.arenaGame)
        return;
    if (r.getMapKey() != 0)
        add(new KmMapMgr(76, c.scaled(r.getMapX(), r.getMapY()), r.getMapKey(), c.parent));
    if (r.getScoreKey() != 0)
        add(new KmScoreMgr(77, c.scaled(r.getScoreX(), r.getScoreY()), r.getScoreKey(), c.parent));
}

// In the order items are made from a record; a new kind adds its row here.
using Builder = void (*)(const Record &, const Context &, const Sink &);
const Builder kBuilders[] = {
    buildKeyItems, buildPad, buildView3d, buildTilt, buildGps, buildAttack, buildShotLaunch, buildAim, buildSkills, buildTracks, buildObserve, buildSight,
    buildSkillCancel, buildArenaAids,
};
} // namespace

QPoint KmItemFactory::Context::scaled(double x, double y) const
{
    return QPoint(KmBaseMgr::nearest(x * fx), KmBaseMgr::nearest(y * fy));
}

void KmItemFactory::build(const KeyMappingConfig &record, const Context &context, const Sink &add)
{
    for (Builder builder : kBuilders)
        builder(record, context, add);
}

void KmItemFactory::carryUneditable(const KeyMappingConfig &r, bool arenaGame, int naviMode, KeyMappingConfig &out)
{
    // The pad of the other navigation mode is not shown; its fields stay.
    if (naviMode == 1) {
        out.setNaviRange(r.getNaviRange());
        out.setNaviUpKey(r.getNaviUpKey());
        out.setNaviDownKey(r.getNaviDownKey());
        out.setNaviLeftKey(r.getNaviLeftKey());
        out.setNaviRightKey(r.getNaviRightKey());
        out.setNaviFastMode(r.getNaviFastMode());
        out.setNaviWasdDesc(r.getNaviWasdDesc());
    } else {
        out.setNaviStopKey(r.getNaviStopKey());
        out.setNaviLockKey(r.getNaviLockKey());
        out.setNaviStopModulus(r.getNaviStopModulus());
        out.setNaviLolDesc(r.getNaviLolDesc());
        out.setNaviStopDesc(r.getNaviStopDesc());
        out.setNaviLockDesc(r.getNaviLockDesc());
    }
    if (!arenaGame) {
        out.setMapX(r.getMapX());
        out.setMapY(r.getMapY());
        out.setMapKey(r.getMapKey());
        out.setScoreX(r.getScoreX());
        out.setScoreY(r.getScoreY());
        out.setScoreKey(r.getScoreKey());
    }
}
