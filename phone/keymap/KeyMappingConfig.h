/*
 * Holds the complete state of one key-mapping configuration: fixed arrays of key, track and skill
 * slots beside single fields for the other controls, all with usable defaults. Values enter by two
 * routes, through plain setters that take one typed value each, and through group setters that
 * take QVariants and leave alone what is absent. The shoot extras form a third part, which is
 * fetched on first use instead of arriving with the rest. The two comparisons differ in
 * strictness, one matching controls with a tolerance and the other matching fields exactly, and
 * neither triggers that fetch.
 */
#pragma once

#include "keymap/ShootExtras.h"

#include <QString>
#include <QVariant>

// One control that maps a key to a point: touch, smart, macro, cooperate,
// record and repeat keys share these slots.
struct KeyItem
{
    int x = 0;
    int y = 0;
    // The class keeps no count of slots in use, so a walk over the controls has to visit the whole
    // array. A fresh slot has key 0 and sits at 0, 0.
    int key = 0;
    // A macro program, or a text beginning "cooperate:", "record:" or "repeat:".
    QString macros;
    QString desc;
};

// One swipe control: its key and its track.
struct SimuTrack
{
    int key = 0;
    // The track is kept as one text, not as numbers, so isSame compares it exactly and the
    // tolerance given to positions does not reach it.
    QString point;
    QString desc;
};

// One skill control.
struct SkillItem
{
    int x = 0;
    int y = 0;
    int key = 0;
    int features = 0;
    // Cast range as a fraction.
    float range = 0.65f;
    QString desc;
};

// One key-mapping configuration of one app package in one navigation mode, a
// plain value copied whole. Positions lie in a 1440 × 810 frame whatever the
// size of the phone picture; keys are the input engine's key ids, 0 for none.
class KeyMappingConfig
{
public:
    // Sizes the array and sets the index range in one place: valid indices run from 0 to 49, and
    // 50 is already outside.
    static constexpr int kKeyItemCount = 50;
    static constexpr int kSimuTrackCount = 8;
    static constexpr int kSkillItemCount = 6;

    QString getAppName() const { return appName; }
    void setAppName(const QString &value) { appName = value; }
    // Version has no plain setter beside this getter; setVersionValue is the one member that
    // assigns it alone.
    QString getVersion() const { return version; }
    QString getLanguage() const { return language; }
    void setLanguage(const QString &value) { language = value; }
    QString getGroups() const { return groups; }
    void setGroups(const QString &value) { groups = value; }
    bool getKeyMappingEnable() const { return keyMappingEnable; }
    void setKeyMappingEnable(bool value) { keyMappingEnable = value; }
    bool getDisplay() const { return display; }
    void setDisplay(bool value) { display = value; }
    // A separate flag, not a by-product of editing: the inline setters of this class assign their
    // own field and leave this one as it is, so code that changes a value through them has to call
    // setModified itself.
    bool getModified() const { return modified; }
    void setModified(bool value) { modified = value; }
    int getMouseNavi() const { return mouseNavi; }
    // Changes the mode and nothing else. Keys, points and descriptions of the navigation controls
    // stay in place, so going from 0 to 1 and back loses none of them. The value is stored
    // unchecked.
    void setMouseNavi(int value) { mouseNavi = value; }
    int getTransparent() const { return transparent; }
    void setTransparent(int value) { transparent = value; }
    int getMouseMoveMode() const { return mouseMoveMode; }
    void setMouseMoveMode(int value) { mouseMoveMode = value; }
    QString getName() const { return name; }
    void setName(const QString &value) { name = value; }

    // An index outside the array is ignored by a setter and answered with 0,
    // 0.0 or an empty text by a getter.
    int getKeyItemX(int index) const;
    // A 0 from these getters is ambiguous: it may be a stored value, an untouched slot or an index
    // outside the array. Code that must tell them apart has to check the index against
    // kKeyItemCount first.
    int getKeyItemY(int index) const;
    int getKeyItemKey(int index) const;
    QString getKeyItemMacros(int index) const;
    QString getKeyItemDesc(int index) const;
    // The coordinates are set one at a time, so moving a control takes two calls, and between them
    // the slot pairs the new x with the old y.
    void setKeyItemX(int index, int value);
    void setKeyItemY(int index, int value);
    void setKeyItemKey(int index, int value);
    void setKeyItemMacros(int index, const QString &value);
    void setKeyItemDesc(int index, const QString &value);
    int getSimuTrackKey(int index) const;
    QString getSimuTrackPoint(int index) const;
    QString getSimuTrackDesc(int index) const;
    void setSimuTrackKey(int index, int value);
    void setSimuTrackPoint(int index, const QString &value);
    void setSimuTrackDesc(int index, const QString &value);
    int getSkillX(int index) const;
    int getSkillY(int index) const;
    int getSkillKey(int index) const;
    int getSkillFeatures(int index) const;
    // An untouched slot and a bad index give different answers here: index 5 of a fresh
    // configuration yields 0.65, while index 6 yields 0.0.
    float getSkillRange(int index) const;
    QString getSkillDesc(int index) const;
    void setSkillX(int index, int value);
    void setSkillY(int index, int value);
    void setSkillKey(int index, int value);
    void setSkillFeatures(int index, int value);
    void setSkillRange(int index, float value);
    void setSkillDesc(int index, const QString &value);

    int getWasdX() const { return wasdX; }
    // Stored as given, without clamping or scaling, as with the other inline position setters. The
    // caller converts to the 1440 × 810 frame first: the point 960, 540 on a 1920 × 1080 picture
    // is multiplied by 0.75 and becomes 720, 405, the centre of the frame.
    void setWasdX(int value) { wasdX = value; }
    int getWasdY() const { return wasdY; }
    void setWasdY(int value) { wasdY = value; }
    int getNaviRange() const { return naviRange; }
    void setNaviRange(int value) { naviRange = value; }
    int getNaviUpKey() const { return naviUpKey; }
    void setNaviUpKey(int value) { naviUpKey = value; }
    int getNaviDownKey() const { return naviDownKey; }
    void setNaviDownKey(int value) { naviDownKey = value; }
    int getNaviLeftKey() const { return naviLeftKey; }
    void setNaviLeftKey(int value) { naviLeftKey = value; }
    int getNaviRightKey() const { return naviRightKey; }
    void setNaviRightKey(int value) { naviRightKey = value; }
    int getNaviStopKey() const { return naviStopKey; }
    void setNaviStopKey(int value) { naviStopKey = value; }
    int getNaviLockKey() const { return naviLockKey; }
    void setNaviLockKey(int value) { naviLockKey = value; }
    int getNaviFastMode() const { return naviFastMode; }
    void setNaviFastMode(int value) { naviFastMode = value; }
    float getNaviStopModulus() const { return naviStopModulus; }
    // Stored without a range check, so zero and negative values are kept too.
    void setNaviStopModulus(float value) { naviStopModulus = value; }
    QString getNaviWasdDesc() const { return naviWasdDesc; }
    void setNaviWasdDesc(const QString &value) { naviWasdDesc = value; }
    QString getNaviLolDesc() const { return naviLolDesc; }
    void setNaviLolDesc(const QString &value) { naviLolDesc = value; }
    QString getNaviStopDesc() const { return naviStopDesc; }
    void setNaviStopDesc(const QString &value) { naviStopDesc = value; }
    QString getNaviLockDesc() const { return naviLockDesc; }
    void setNaviLockDesc(const QString &value) { naviLockDesc = value; }

    int getShotX() const { return shotX; }
    void setShotX(int value) { shotX = value; }
    int getShotY() const { return shotY; }
    void setShotY(int value) { shotY = value; }
    int getShotViewX() const { return shotViewX; }
    void setShotViewX(int value) { shotViewX = value; }
    int getShotViewY() const { return shotViewY; }
    void setShotViewY(int value) { shotViewY = value; }
    int getShootMode() const { return shootMode; }
    // Independent of the shot points and sensitivities: setting the mode resets none of them.
    void setShootMode(int value) { shootMode = value; }
    float getShootViewSen() const { return shootViewSen; }
    void setShootViewSen(float value) { shootViewSen = value; }
    float getShootViewVSen() const { return shootViewVSen; }
    void setShootViewVSen(float value) { shootViewVSen = value; }
    QString getShotLaunchDesc() const { return shotLaunchDesc; }
    void setShotLaunchDesc(const QString &value) { shotLaunchDesc = value; }
    QString getShotAimDesc() const { return shotAimDesc; }
    void setShotAimDesc(const QString &value) { shotAimDesc = value; }

    int getMapViewX() const { return mapViewX; }
    void setMapViewX(int value) { mapViewX = value; }
    int getMapViewY() const { return mapViewY; }
    void setMapViewY(int value) { mapViewY = value; }
    int getMapViewKey() const { return mapViewKey; }
    void setMapViewKey(int value) { mapViewKey = value; }
    QString getObserveDesc() const { return observeDesc; }
    void setObserveDesc(const QString &value) { observeDesc = value; }

    int getGravityAcclX() const { return gravityAcclX; }
    void setGravityAcclX(int value) { gravityAcclX = value; }
    int getGravityAcclY() const { return gravityAcclY; }
    void setGravityAcclY(int value) { gravityAcclY = value; }
    int getTiltUpKey() const { return tiltUpKey; }
    void setTiltUpKey(int value) { tiltUpKey = value; }
    int getTiltDownKey() const { return tiltDownKey; }
    void setTiltDownKey(int value) { tiltDownKey = value; }
    int getTiltLeftKey() const { return tiltLeftKey; }
    void setTiltLeftKey(int value) { tiltLeftKey = value; }
    int getTiltRightKey() const { return tiltRightKey; }
    void setTiltRightKey(int value) { tiltRightKey = value; }
    QString getGAccelDesc() const { return gAccelDesc; }
    void setGAccelDesc(const QString &value) { gAccelDesc = value; }

    int getGpsX() const { return gpsX; }
    void setGpsX(int value) { gpsX = value; }
    int getGpsY() const { return gpsY; }
    void setGpsY(int value) { gpsY = value; }
    int getGpsRange() const { return gpsRange; }
    void setGpsRange(int value) { gpsRange = value; }
    int getGpsNorthKey() const { return gpsNorthKey; }
    void setGpsNorthKey(int value) { gpsNorthKey = value; }
    int getGpsSouthKey() const { return gpsSouthKey; }
    void setGpsSouthKey(int value) { gpsSouthKey = value; }
    int getGpsWestKey() const { return gpsWestKey; }
    void setGpsWestKey(int value) { gpsWestKey = value; }
    int getGpsEastKey() const { return gpsEastKey; }
    void setGpsEastKey(int value) { gpsEastKey = value; }
    QString getGpsDesc() const { return gpsDesc; }
    void setGpsDesc(const QString &value) { gpsDesc = value; }

    int getAttackX() const { return attackX; }
    void setAttackX(int value) { attackX = value; }
    int getAttackY() const { return attackY; }
    void setAttackY(int value) { attackY = value; }
    QString getAttackDesc() const { return attackDesc; }
    void setAttackDesc(const QString &value) { attackDesc = value; }

    int getView3dX() const { return view3dX; }
    void setView3dX(int value) { view3dX = value; }
    int getView3dY() const { return view3dY; }
    void setView3dY(int value) { view3dY = value; }
    int getView3dUpKey() const { return view3dUpKey; }
    void setView3dUpKey(int value) { view3dUpKey = value; }
    int getView3dDownKey() const { return view3dDownKey; }
    void setView3dDownKey(int value) { view3dDownKey = value; }
    int getView3dLeftKey() const { return view3dLeftKey; }
    void setView3dLeftKey(int value) { view3dLeftKey = value; }
    int getView3dRightKey() const { return view3dRightKey; }
    void setView3dRightKey(int value) { view3dRightKey = value; }
    int getView3dTimeout() const { return view3dTimeout; }
    // Accepts any int, zero and negatives included; a configuration that never gets a value keeps
    // 10.
    void setView3dTimeout(int value) { view3dTimeout = value; }
    QString getView3dDesc() const { return view3dDesc; }
    void setView3dDesc(const QString &value) { view3dDesc = value; }

    int getSprintMode() const { return sprintMode; }
    void setSprintMode(int value) { sprintMode = value; }
    int getTakeMedicineMode() const { return takeMedicineMode; }
    void setTakeMedicineMode(int value) { takeMedicineMode = value; }
    QString getSprintDesc() const { return sprintDesc; }
    void setSprintDesc(const QString &value) { sprintDesc = value; }

    int getMapX() const { return mapX; }
    void setMapX(int value) { mapX = value; }
    int getMapY() const { return mapY; }
    void setMapY(int value) { mapY = value; }
    int getMapKey() const { return mapKey; }
    void setMapKey(int value) { mapKey = value; }
    int getScoreX() const { return scoreX; }
    void setScoreX(int value) { scoreX = value; }
    int getScoreY() const { return scoreY; }
    void setScoreY(int value) { scoreY = value; }
    int getScoreKey() const { return scoreKey; }
    void setScoreKey(int value) { scoreKey = value; }
    int getCancelSkillX() const { return cancelSkillX; }
    void setCancelSkillX(int value) { cancelSkillX = value; }
    int getCancelSkillY() const { return cancelSkillY; }
    void setCancelSkillY(int value) { cancelSkillY = value; }
    int getCancelSkillKey() const { return cancelSkillKey; }
    void setCancelSkillKey(int value) { cancelSkillKey = value; }
    int getSightX() const { return sightX; }
    void setSightX(int value) { sightX = value; }
    int getSightY() const { return sightY; }
    void setSightY(int value) { sightY = value; }
    int getSightKey() const { return sightKey; }
    void setSightKey(int value) { sightKey = value; }
    QString getSkillCancelDesc() const { return skillCancelDesc; }
    void setSkillCancelDesc(const QString &value) { skillCancelDesc = value; }
    QString getSightDesc() const { return sightDesc; }
    void setSightDesc(const QString &value) { sightDesc = value; }

    // The shoot extras come from the default database, never from the user's
    // copy of a row: the first of these getters fills all nine from the
    // key-mapping cache.
    bool isShootExtrasLoaded() const { return shootExtras.loaded; }
    // Not const, unlike the other getters, because the first call may write to the object. It
    // cannot be called through a const reference, and threads sharing one object need a lock even
    // when they only read these values.
    bool getDrawDependOnDb();
    bool getPreciseMatch();
    int getWheel();
    // The order in which the nine getters are called does not matter, since whichever comes first
    // fills the whole group and the others then find it filled.
    int getShootViewDelay();
    int getShootViewRepair();
    int getShootViewOffsetX();
    int getShootViewOffsetY();
    QString getShootViewEdge();
    QString getShootViewEdgeEx();
    // Public, so the fetch can be done ahead of the first getter. It returns nothing;
    // isShootExtrasLoaded tells whether the values are held.
    void loadShootExtras();

    // Group setters of the database's row reader: each assigns only the
    // values whose variant is valid, so a column the row lacks keeps the
    // field as it was.
    void setVersionValue(const QVariant &version);
    // fromDefaultDb: the name is stored and is shown translated.
    void setBaseValues(const QVariant &keyMappingEnable, const QVariant &display, const QVariant &modified,
                       const QVariant &mouseNavi, const QVariant &transparent, const QVariant &mouseMoveMode,
                       const QVariant &name, bool fromDefaultDb);
    // The four values are judged separately: with a valid x of 300 and y of 200 but an invalid
    // key, the point moves and the old key stays. Valid is meant in QVariant's sense, where a
    // default-constructed variant is invalid but a null of a known type is valid and counts as
    // present. There is no parameter for the description, here or in the other group setters, so
    // descriptions must be set through their own setters.
    void setKeyItemValues(int index, const QVariant &x, const QVariant &y, const QVariant &key,
                          const QVariant &macros);
    // A valid key assigns the point as well.
    void setSimuTrackValues(int index, const QVariant &key, const QVariant &point);
    // Since an absent column keeps the old value, an object reused for a second row would carry
    // over leftovers of the first; start each row from a fresh object. Note the argument order:
    // the stop modulus stands between the stop key and the lock key. Every parameter is a
    // QVariant, so swapped arguments still compile.
    void setNaviValues(const QVariant &wasdX, const QVariant &wasdY, const QVariant &naviRange,
                       const QVariant &naviUpKey, const QVariant &naviDownKey, const QVariant &naviLeftKey,
                       const QVariant &naviRightKey, const QVariant &naviStopKey,
                       const QVariant &naviStopModulus, const QVariant &naviLockKey,
                       const QVariant &naviFastMode);
    // The mode comes third, ahead of the view point, whereas the getters and fields list it after
    // that point. Passing the values in field order would put shotViewX into the mode without any
    // compile error.
    void setShotValues(const QVariant &shotX, const QVariant &shotY, const QVariant &shootMode,
                       const QVariant &shotViewX, const QVariant &shotViewY, const QVariant &shootViewSen,
                       const QVariant &shootViewVSen);
    // A valid x assigns the whole skill.
    void setSkillValues(int index, const QVariant &x, const QVariant &y, const QVariant &key,
                        const QVariant &features, const QVariant &range);
    // Each value stands alone here, so a valid key is stored even when the row gives no point for
    // it.
    void setMapViewValues(const QVariant &mapViewX, const QVariant &mapViewY, const QVariant &mapViewKey);
    void setGravityValues(const QVariant &gravityAcclX, const QVariant &gravityAcclY, const QVariant &tiltUpKey,
                          const QVariant &tiltDownKey, const QVariant &tiltLeftKey,
                          const QVariant &tiltRightKey);
    // The directions run north, south, west, east, the same pattern as up, down, left, right in
    // the gravity and 3D view setters.
    void setGpsValues(const QVariant &gpsX, const QVariant &gpsY, const QVariant &gpsRange,
                      const QVariant &gpsNorthKey, const QVariant &gpsSouthKey, const QVariant &gpsWestKey,
                      const QVariant &gpsEastKey);
    void setAttackValues(const QVariant &attackX, const QVariant &attackY);
    void setView3dValues(const QVariant &view3dX, const QVariant &view3dY, const QVariant &view3dUpKey,
                         const QVariant &view3dDownKey, const QVariant &view3dLeftKey,
                         const QVariant &view3dRightKey, const QVariant &view3dTimeout);
    void setSprintValues(const QVariant &sprintMode, const QVariant &takeMedicineMode);
    // Twelve values in four groups of x, y and key: map, score, skill cancel and sight. The
    // seventh argument, for example, is the x of the skill cancel point.
    void setMobaAidValues(const QVariant &mapX, const QVariant &mapY, const QVariant &mapKey,
                          const QVariant &scoreX, const QVariant &scoreY, const QVariant &scoreKey,
                          const QVariant &cancelSkillX, const QVariant &cancelSkillY,
                          const QVariant &cancelSkillKey, const QVariant &sightX, const QVariant &sightY,
                          const QVariant &sightKey);
    // Marks the shoot extras loaded, whatever was valid.
    void setShootExtrasValues(const QVariant &drawDependOnDb, const QVariant &preciseMatch,
                              const QVariant &wheel, const QVariant &shootViewDelay,
                              const QVariant &shootViewRepair, const QVariant &shootViewOffsetX,
                              const QVariant &shootViewOffsetY, const QVariant &shootViewEdge,
                              const QVariant &shootViewEdgeEx);

    // Whether other maps the same controls: positions within 2, floats within
    // 0.2, keys and texts exact. Names, settings, descriptions and the shoot
    // extras are left out, and nothing is loaded.
    bool isSame(const KeyMappingConfig &other) const;
    // Every field alike, exactly; nothing is loaded.
    bool operator==(const KeyMappingConfig &other) const;
    // The exact test, not the opposite of isSame: with wasdX 400 in one configuration and 401 in
    // the other, this returns true while isSame still accepts the pair. The tolerance also means
    // isSame does not chain: 100, 101, 102 and 103 each match their neighbour, yet 100 and 103 do
    // not match. Compare against one fixed reference, not against the previous step.
    bool operator!=(const KeyMappingConfig &other) const { return !(*this == other); }

private:
    QString appName;
    // The default stands until a valid version is assigned, so a row without that column leaves
    // the configuration at 1.0.
    QString version = QStringLiteral("1.0");
    QString language;
    QString groups;
    // A fresh configuration is enabled, displayed and unmodified, and a row that lacks these
    // columns leaves it so.
    bool keyMappingEnable = true;
    bool display = true;
    bool modified = false;
    // 0 WASD, 1 LOL (the rocker follows right clicks), 2 a third mode.
    int mouseNavi = 0;
    int transparent = 70;
    // Starts at -1, not 0, so a mode that was never set remains distinct from one set to 0.
    int mouseMoveMode = -1;
    QString name;
    // The slots live inside the object, not behind a pointer, so a copy owns its own controls and
    // editing it leaves the source unchanged. Copying takes all 50 + 8 + 6 = 64 slots and their
    // 122 strings; QString shares its text until one side writes, so the text itself is not
    // duplicated at that moment.
    KeyItem keyItems[kKeyItemCount];
    SimuTrack simuTracks[kSimuTrackCount];
    // No flag records whether a point was ever set: 0, 0 is both the default and the corner of the
    // frame. The same holds for the other points below.
    int wasdX = 0;
    int wasdY = 0;
    int naviRange = 0;
    int naviUpKey = 0;
    int naviDownKey = 0;
    int naviLeftKey = 0;
    int naviRightKey = 0;
    int naviStopKey = 0;
    int naviLockKey = 0;
    int naviFastMode = 0;
    // Not 0 like the neighbouring numbers, so a configuration without a stored modulus still works
    // with a factor of 1.5.
    float naviStopModulus = 1.5f;
    // Held beside naviLolDesc whatever mouseNavi says, so both texts can be filled at once.
    QString naviWasdDesc;
    QString naviLolDesc;
    QString naviStopDesc;
    QString naviLockDesc;
    int shotX = 0;
    int shotY = 0;
    int shotViewX = 0;
    int shotViewY = 0;
    int shootMode = 0;
    // Both sensitivities start at 1.0. As floats they fall under the 0.2 tolerance of isSame, so
    // 1.0 and 1.1 count as the same there but differ for operator==.
    float shootViewSen = 1.0f;
    float shootViewVSen = 1.0f;
    QString shotLaunchDesc;
    QString shotAimDesc;
    // A slot that gets no valid x from the row keeps its defaults, including the range of 0.65.
    SkillItem skillItems[kSkillItemCount];
    int mapViewX = 0;
    int mapViewY = 0;
    int mapViewKey = 0;
    QString observeDesc;
    int gravityAcclX = 0;
    int gravityAcclY = 0;
    int tiltUpKey = 0;
    int tiltDownKey = 0;
    int tiltLeftKey = 0;
    int tiltRightKey = 0;
    QString gAccelDesc;
    int gpsX = 0;
    int gpsY = 0;
    int gpsRange = 0;
    int gpsNorthKey = 0;
    int gpsSouthKey = 0;
    int gpsWestKey = 0;
    int gpsEastKey = 0;
    QString gpsDesc;
    int attackX = 0;
    int attackY = 0;
    QString attackDesc;
    int view3dX = 0;
    int view3dY = 0;
    int view3dUpKey = 0;
    int view3dDownKey = 0;
    int view3dLeftKey = 0;
    int view3dRightKey = 0;
    // One of the few numbers here with a default other than 0, so an absent column means 10 and
    // not 0.
    int view3dTimeout = 10;
    QString view3dDesc;
    int sprintMode = 0;
    int takeMedicineMode = 0;
    QString sprintDesc;
    int mapX = 0;
    int mapY = 0;
    // With key 0 this control has no key, although its point may still be set; point and key are
    // stored independently.
    int mapKey = 0;
    int scoreX = 0;
    int scoreY = 0;
    int scoreKey = 0;
    int cancelSkillX = 0;
    int cancelSkillY = 0;
    int cancelSkillKey = 0;
    int sightX = 0;
    int sightY = 0;
    int sightKey = 0;
    QString skillCancelDesc;
    QString sightDesc;
    // `loaded` true once the nine values hold the package's.
    ShootExtras shootExtras;
};
