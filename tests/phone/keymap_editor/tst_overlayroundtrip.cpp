/*
 * Checks that showing a key mapping or gamepad scheme on the overlay does not change it. Key
 * schemes go through openScheme(), which caches the scheme, loads it into a new KeyMappingWidget
 * and takes it through a list of picture sizes; saveItems() then builds a record from the items,
 * and that is compared with the loaded one. Gamepad schemes are judged by checkDirty() alone. The
 * schemes come from a default database built for the run and from two hand-made records, one with
 * a control of every kind and one with stray values. A last test makes edits and checks that they,
 * and not their neighbours, change.
 */
#include "DefaultDbScript.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "database/AppDbManager.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/KeymapStore.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/items/KmBaseMgr.h"
#include "keymap_editor/items/KmGpsMgr.h"
#include "keymap_editor/items/KmBaseItem.h"
#include "storage/DatabaseHelpers.h"

#include <QtTest>

#include <functional>
#include <memory>

using RoundTripScheme = std::function<KeyMappingConfig()>;
// Qt Test keeps column values as metatypes, so the function type has to be declared before
// addColumn() can use it. The rows carry functions and not records, so a scheme is loaded when its
// row runs.
Q_DECLARE_METATYPE(RoundTripScheme)

namespace {
const QString kRoundTripArena = QStringLiteral("com.example.arena");

// The picture as the phone window gives it to the overlay: a size when the
// scheme is loaded, and the sizes it takes while the panel is open.
struct RoundTripPicture
{
    // Goes into the failure message, to tell which picture broke the scheme.
    const char *state;
    // Must hold at least one size, since the first is taken without a check. The rest are applied
    // in order after loading.
    QList<QSize> sizes;
};

// Portrait phones of both resolutions in a normal, small, maximized and full
// screen window, turned ones, and the changes opening the panel makes: a
// maximized or full-screen window is restored, a wide one narrowed.
const RoundTripPicture kRoundTripPictures[] = {
    {"normal", {QSize(405, 720)}},
    {"small", {QSize(225, 400)}},
    {"odd size", {QSize(301, 535)}},
    {"maximized", {QSize(533, 948)}},
    {"full screen", {QSize(608, 1080)}},
    {"turned", {QSize(1280, 720)}},
    {"turned, full screen", {QSize(1920, 1080)}},
    {"maximized, then restored for the panel", {QSize(533, 948), QSize(405, 720)}},
    {"full screen, then left for the panel", {QSize(608, 1080), QSize(405, 720)}},
    {"normal, then narrowed for the panel", {QSize(405, 720), QSize(351, 624)}},
    {"turned, shrunk and grown again", {QSize(1920, 1080), QSize(960, 540), QSize(1707, 960)}},
    {"small, then maximized", {QSize(225, 400), QSize(1080, 1920)}},
};

// What the items carry of a record: the record with the scheme's own
// settings taken from another, so that == compares the items' fields.
KeyMappingConfig withSettingsOf(KeyMappingConfig items, KeyMappingConfig settings)
{
    // Both records are copies, so the caller's are left as they were. A setting that is missing
    // here would make the comparison fail for a value that no item carries.
    items.setAppName(settings.getAppName());
    items.setVersionValue(settings.getVersion());
    items.setLanguage(settings.getLanguage());
    items.setGroups(settings.getGroups());
    items.setKeyMappingEnable(settings.getKeyMappingEnable());
    items.setDisplay(settings.getDisplay());
    items.setModified(settings.getModified());
    items.setMouseNavi(settings.getMouseNavi());
    items.setTransparent(settings.getTransparent());
    items.setMouseMoveMode(settings.getMouseMoveMode());
    items.setName(settings.getName());
    items.setSprintMode(settings.getSprintMode());
    items.setTakeMedicineMode(settings.getTakeMedicineMode());
    items.setSprintDesc(settings.getSprintDesc());
    // The extras are copied only when the other record has them loaded; otherwise the items'
    // record keeps its own state.
    if (settings.isShootExtrasLoaded()) {
        items.setShootExtrasValues(settings.getDrawDependOnDb(), settings.getPreciseMatch(), settings.getWheel(),
                                   settings.getShootViewDelay(), settings.getShootViewRepair(),
                                   settings.getShootViewOffsetX(), settings.getShootViewOffsetY(),
                                   settings.getShootViewEdge(), settings.getShootViewEdgeEx());
    }
    return items;
}

// The fields of the first place where two records differ, for a failure message.
QString firstDifference(const KeyMappingConfig &a, const KeyMappingConfig &b)
{
    const auto pair = [](const QString &name, const QString &left, const QString &right) {
        // Equal texts give an empty string, which is filtered out at the end. The three values are
        // filled in by one arg() call, so a percent sign in a macro or description is not taken
        // for a place marker.
        return left == right ? QString() : QStringLiteral("%1: %2 against %3").arg(name, left, right);
    };
    const auto point = [](int x, int y) { return QStringLiteral("%1,%2").arg(x).arg(y); };
    QStringList found;
    for (int i = 0; i < KeyMappingConfig::kKeyItemCount; ++i) {
        found << pair(QStringLiteral("key item %1").arg(i),
                      point(a.getKeyItemX(i), a.getKeyItemY(i)) + QLatin1Char(' ') + QString::number(a.getKeyItemKey(i))
                          + QLatin1Char(' ') + a.getKeyItemMacros(i) + QLatin1Char(' ') + a.getKeyItemDesc(i),
                      point(b.getKeyItemX(i), b.getKeyItemY(i)) + QLatin1Char(' ') + QString::number(b.getKeyItemKey(i))
                          + QLatin1Char(' ') + b.getKeyItemMacros(i) + QLatin1Char(' ') + b.getKeyItemDesc(i));
    }
    for (int i = 0; i < KeyMappingConfig::kSimuTrackCount; ++i)
        found << pair(QStringLiteral("track %1").arg(i), a.getSimuTrackPoint(i), b.getSimuTrackPoint(i));
    for (int i = 0; i < KeyMappingConfig::kSkillItemCount; ++i) {
        const auto skill = [i](const KeyMappingConfig &r) {
            // The description is filled in last, so that marks such as %1 inside it are not
            // replaced by a later arg().
            return QStringLiteral("%1,%2 %3 %4 %5 %6")
                .arg(r.getSkillX(i)).arg(r.getSkillY(i)).arg(r.getSkillKey(i)).arg(r.getSkillFeatures(i))
                .arg(double(r.getSkillRange(i))).arg(r.getSkillDesc(i));
        };
        found << pair(QStringLiteral("skill %1").arg(i), skill(a), skill(b));
    }
    const auto pad = [](const KeyMappingConfig &r) {
        return QStringLiteral("%1,%2 range %3 keys %4 %5 %6 %7 %8 %9 modulus %10 fast %11")
            .arg(r.getWasdX()).arg(r.getWasdY()).arg(r.getNaviRange()).arg(r.getNaviUpKey()).arg(r.getNaviDownKey())
            .arg(r.getNaviLeftKey()).arg(r.getNaviRightKey()).arg(r.getNaviStopKey()).arg(r.getNaviLockKey())
            .arg(double(r.getNaviStopModulus())).arg(r.getNaviFastMode());
    };
    const auto shot = [&point](const KeyMappingConfig &r) {
        return point(r.getShotX(), r.getShotY()) + QStringLiteral(" aim ") + point(r.getShotViewX(), r.getShotViewY())
               + QStringLiteral(" %1 %2 %3").arg(r.getShootMode()).arg(double(r.getShootViewSen())).arg(double(r.getShootViewVSen()));
    };
    const auto gps = [&point](const KeyMappingConfig &r) {
        return point(r.getGpsX(), r.getGpsY()) + QStringLiteral(" range %1").arg(r.getGpsRange());
    };
    const auto singles = [&point](const KeyMappingConfig &r) {
        return QStringList{point(r.getAttackX(), r.getAttackY()), point(r.getView3dX(), r.getView3dY()),
                           point(r.getGravityAcclX(), r.getGravityAcclY()), point(r.getMapViewX(), r.getMapViewY()),
                           point(r.getSightX(), r.getSightY()), point(r.getCancelSkillX(), r.getCancelSkillY()),
                           point(r.getMapX(), r.getMapY()), point(r.getScoreX(), r.getScoreY())}
            .join(QLatin1Char(' '));
    };
    found << pair(QStringLiteral("pad"), pad(a), pad(b)) << pair(QStringLiteral("shooting"), shot(a), shot(b))
          << pair(QStringLiteral("GPS"), gps(a), gps(b))
          << pair(QStringLiteral("attack, 3D view, tilt, look, sight, cancel, map, score"), singles(a), singles(b));
    found.removeAll(QString());
    // Attack keys, most descriptions and several options are not listed above. If the records
    // differ in those alone, the list is empty and this general text is returned.
    return found.isEmpty() ? QStringLiteral("keys, descriptions or options") : found.first();
}

// One control of every kind at places no picture hits exactly.
KeyMappingConfig everyKindScheme(int naviMode)
{
    KeyMappingConfig r;
    r.setAppName(kRoundTripArena);
    r.setName(QStringLiteral("Every kind"));
    r.setMouseNavi(naviMode);
    // Each row tries another form of the macro text: none, a short command with a prefix, a script
    // of several lines, and a text that has the repeat prefix only after a line break. All of them
    // must come back letter for letter.
    const struct
    {
        int slot;
        int x, y, key;
        const char *macros;
    } keys[] = {
        {0, 1251, 649, Qt::Key_Space, ""},
        {1, 1119, 701, Qt::Key_J, "repeat:7"},
        {2, 1183, 539, Qt::Key_K, "size 1440 810\ntouch 701 333\ndelay 20"},
        {3, 1321, 111, Qt::Key_L, "\nrepeat: a macro that only begins like a repeat key"},
        {4, 701, 121, Qt::Key_P, "record:Daily_sign-in"},
        {5, 903, 457, Qt::Key_O, "cooperate:977,433"},
        {49, 13, 797, Qt::Key_F1, ""},
    };
    for (const auto &k : keys) {
        r.setKeyItemX(k.slot, k.x);
        r.setKeyItemY(k.slot, k.y);
        r.setKeyItemKey(k.slot, k.key);
        r.setKeyItemMacros(k.slot, QString::fromUtf8(k.macros));
        r.setKeyItemDesc(k.slot, QStringLiteral("key %1").arg(k.slot));
    }
    // The first two track slots stay empty, so the track has to return to slot 2 and not to the
    // first free one.
    r.setSimuTrackKey(2, Qt::Key_T);
    r.setSimuTrackPoint(2, QStringLiteral("1001,599,1203,601,1299,503"));
    r.setSimuTrackDesc(2, QStringLiteral("swipe"));
    r.setWasdX(233);
    r.setWasdY(611);
    r.setNaviRange(117);
    r.setNaviUpKey(Qt::Key_W);
    r.setNaviDownKey(Qt::Key_S);
    r.setNaviLeftKey(Qt::Key_A);
    r.setNaviRightKey(Qt::Key_D);
    r.setNaviFastMode(1);
    r.setNaviStopKey(Qt::Key_X);
    r.setNaviLockKey(Qt::Key_C);
    r.setNaviStopModulus(2.3f);
    // Both descriptions are set whatever naviMode is, so the one belonging to the other way of
    // walking has to survive as well.
    r.setNaviWasdDesc(QStringLiteral("walk"));
    r.setNaviLolDesc(QStringLiteral("walk where clicked"));
    r.setShotX(1241);
    r.setShotY(521);
    r.setShootMode(-2);
    r.setShotViewX(899);
    r.setShotViewY(401);
    r.setShootViewSen(1.3f);
    r.setShootViewVSen(0.7f);
    r.setShotAimDesc(QStringLiteral("aim"));
    // One range for each skill slot; the table must grow if kSkillItemCount does, or the loop
    // reads past its end.
    const float ranges[] = {0.3f, 0.65f, 0.95f, 1.0f, 0.5f, 0.77f};
    for (int j = 0; j < KeyMappingConfig::kSkillItemCount; ++j) {
        // Spreads the skills on a slanting line from (1011, 689) in steps of (61, -53), so no two
        // share a place.
        r.setSkillX(j, 1011 + 61 * j);
        r.setSkillY(j, 689 - 53 * j);
        r.setSkillKey(j, Qt::Key_1 + j);
        // Gives a different set of feature bits per slot: 0, 11, 22, 33, 44, 55 for the first six.
        r.setSkillFeatures(j, j * 11 % 64);
        r.setSkillRange(j, ranges[j]);
        r.setSkillDesc(j, QStringLiteral("skill %1").arg(j));
    }
    r.setCancelSkillX(1199);
    r.setCancelSkillY(203);
    r.setCancelSkillKey(Qt::Key_Z);
    r.setView3dX(1101);
    r.setView3dY(251);
    r.setView3dUpKey(Qt::Key_Up);
    r.setView3dDownKey(Qt::Key_Down);
    r.setView3dLeftKey(Qt::Key_Left);
    r.setView3dRightKey(Qt::Key_Right);
    r.setView3dTimeout(17);
    r.setGpsX(1281);
    r.setGpsY(301);
    r.setGpsRange(93);
    r.setGpsNorthKey(Qt::Key_I);
    r.setGpsSouthKey(Qt::Key_M);
    r.setGpsWestKey(Qt::Key_U);
    r.setGpsEastKey(Qt::Key_Y);
    r.setGravityAcclX(561);
    r.setGravityAcclY(319);
    r.setTiltUpKey(Qt::Key_8);
    r.setTiltDownKey(Qt::Key_9);
    r.setTiltLeftKey(Qt::Key_0);
    r.setTiltRightKey(Qt::Key_Minus);
    r.setAttackX(1291);
    r.setAttackY(681);
    r.setMapViewX(151);
    r.setMapViewY(149);
    r.setMapViewKey(Qt::Key_Alt);
    r.setSightX(721);
    r.setSightY(401);
    r.setSightKey(Qt::Key_V);
    r.setMapX(111);
    r.setMapY(109);
    r.setMapKey(Qt::Key_Tab);
    r.setScoreX(1381);
    r.setScoreY(41);
    r.setScoreKey(Qt::Key_B);
    return r;
}

// Values of controls the scheme does not have, as older tables and their
// column defaults leave them: a GPS range without a GPS control, a skill
// slot's range without a skill, a key slot's place without a key.
KeyMappingConfig leftoverScheme()
{
    KeyMappingConfig r;
    r.setAppName(kRoundTripArena);
    // untouchedSchemeComesBackAsLoaded() looks for this very name to allow an overlay without
    // items.
    r.setName(QStringLiteral("Leftovers"));
    r.setKeyItemX(0, 500);
    r.setKeyItemY(0, 400);
    // Slot 0 has a place and a macro but no key, while slot 1 below has a key and half a place.
    // The halves must come back as they are, neither completed nor cleared.
    r.setKeyItemMacros(0, QStringLiteral("repeat:3"));
    r.setKeyItemX(1, 700);
    r.setKeyItemKey(1, Qt::Key_E);
    r.setSimuTrackPoint(0, QStringLiteral("1,2,3,4"));
    r.setNaviRange(70);
    r.setNaviUpKey(87);
    r.setNaviDownKey(83);
    r.setNaviLeftKey(65);
    r.setNaviRightKey(68);
    r.setGpsRange(70);
    r.setGpsNorthKey(Qt::Key_I);
    r.setSkillRange(3, 1.0f);
    r.setSkillX(4, 300);
    r.setAttackX(900);
    // Half-set pairs like this one go on to the end: one coordinate or one key of a control, with
    // its other fields left at their defaults.
    r.setShotY(200);
    r.setShotViewX(300);
    r.setShootViewSen(1.5f);
    r.setView3dUpKey(Qt::Key_Up);
    r.setTiltLeftKey(Qt::Key_Left);
    r.setMapViewX(10);
    r.setSightY(20);
    r.setCancelSkillX(30);
    r.setMapY(40);
    r.setScoreX(50);
    return r;
}
} // namespace

// A scheme shown on the overlay and not edited comes back from its items as
// it was loaded, field for field, for every scheme the default database
// serves and the controls of every kind, whatever the picture's size was and
// became while the panel was open; edits still save what was edited.
class OverlayRoundTripTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void untouchedSchemeComesBackAsLoaded_data();
    void untouchedSchemeComesBackAsLoaded();
    void untouchedGamepadSchemeComesBackAsLoaded_data();
    void untouchedGamepadSchemeComesBackAsLoaded();
    void editsSaveWhatWasEdited();

private:
    // An overlay with the scheme as the app's cached one, in edit mode on a
    // picture of the first size, then resized through the others.
    void openScheme(const KeyMappingConfig &scheme, const QList<QSize> &sizes);
    void resizePicture(QSize size);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<KeyMappingWidget> m_overlay;
};

void OverlayRoundTripTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    QString error;
    // The database file has to be in place before AppDbManager becomes the current store, because
    // the data functions read their rows from that store.
    QVERIFY2(DefaultDbScript::build(m_folder->filePath(QStringLiteral("RaVadurDef.db")), DefaultDbScript::sql(),
                                    getDatabasePassword(), &error),
             qPrintable(error));
    KeymapStore::setCurrent(AppDbManager::getInstance());
}

void OverlayRoundTripTest::cleanupTestCase()
{
    KeymapStore::setCurrent(nullptr);
}

void OverlayRoundTripTest::cleanup()
{
    m_overlay.reset();
}

// The order matters: the scheme must be in the cache and the first size set before setCurrentApp()
// loads the items, so that they are placed for that size. The later sizes then test resizing of
// items that already exist.
void OverlayRoundTripTest::openScheme(const KeyMappingConfig &scheme, const QList<QSize> &sizes)
{
    const QString app = scheme.getAppName();
    KeyMappingCache::instance()->setConfig(app, scheme);
    // Replaces the overlay of the picture before. The new widget is constructed while the old one
    // still stands, and the old one is deleted by the assignment.
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    m_overlay->setWindowQueries(overlayWindowQueries(app));
    resizePicture(sizes.first());
    m_overlay->setCurrentApp(app, false);
    m_overlay->setMode(1);
    for (const QSize &size : sizes.mid(1))
        resizePicture(size);
}

// The overlay is not shown in these tests, and Qt holds resize events back for hidden widgets, so
// resizeItems() is called by hand with the same size.
void OverlayRoundTripTest::resizePicture(QSize size)
{
    m_overlay->resize(size);
    m_overlay->resizeItems(0, 0, size.width(), size.height());
}

// Makes one row for each default scheme the store names in modes 0, 1 and 2, and then adds the
// hand-made ones.
void OverlayRoundTripTest::untouchedSchemeComesBackAsLoaded_data()
{
    QTest::addColumn<RoundTripScheme>("scheme");
    KeymapStore &store = KeymapStore::current();
    const QStringList apps = store.defaultKeymapApps(3, true);
    // With an empty or half-built database the loops would add few rows or none, and the test
    // would pass without having looked at the default schemes.
    QVERIFY(apps.size() >= 3);
    for (const QString &app : apps) {
        for (int mode : {0, 1, 2}) {
            for (const QString &name : store.keymapNames(app, true, mode)) {
                QTest::newRow(qPrintable(QStringLiteral("%1 %2, mode %3").arg(app, name).arg(mode)))
                    << RoundTripScheme([app, name, mode] {
                           KeyMappingConfig r;
                           KeymapStore::current().loadKeymap(app, r, name, mode, true);
                           KeymapStore::current().loadDefaultKeymapDesc(r, QStringLiteral("en"), false);
                           return r;
                       });
            }
        }
    }
    QTest::newRow("every kind, keys walk") << RoundTripScheme([] { return everyKindScheme(0); });
    QTest::newRow("every kind, clicks walk") << RoundTripScheme([] { return everyKindScheme(1); });
    QTest::newRow("values without controls") << RoundTripScheme(leftoverScheme);
}

void OverlayRoundTripTest::untouchedSchemeComesBackAsLoaded()
{
    QFETCH(RoundTripScheme, scheme);
    const KeyMappingConfig loaded = scheme();
    // openScheme() uses the app name as the key of the cache, so a scheme that came back without
    // one could not be shown.
    QVERIFY(!loaded.getAppName().isEmpty());
    for (const RoundTripPicture &picture : kRoundTripPictures) {
        openScheme(loaded, picture.sizes);
        // An overlay that loaded nothing would have nothing to get wrong, so items are required.
        // The leftover scheme is excused because stray values need not make a control.
        QVERIFY2(m_overlay->itemCount() > 0 || loaded.getName() == QLatin1String("Leftovers"), picture.state);
        // Starts from a blank record, so whatever matches the loaded one was put there by
        // saveItems().
        KeyMappingConfig built;
        m_overlay->saveItems(built);
        // The items do not carry the scheme's own settings. They are filled in from the loaded
        // record, and the comparison is left with the items' fields.
        built = withSettingsOf(built, loaded);
        QVERIFY2(built == loaded, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(picture.state),
                                                                        firstDifference(loaded, built))));
        // Cancel asks nothing.
        QVERIFY2(m_overlay->checkDirty(), picture.state);
    }
    // Saving the untouched scheme writes back what was loaded.
    QVERIFY(m_overlay->saveAll());
    // The overlay of the last picture is still open, loaded small and then enlarged. What
    // saveAll() left in the cache is read back and held to the same standard as the record built
    // from the items.
    KeyMappingConfig saved;
    QVERIFY(KeyMappingCache::instance()->getConfig(loaded.getAppName(), &saved));
    QVERIFY2(withSettingsOf(saved, loaded) == loaded, qPrintable(firstDifference(loaded, saved)));
}

void OverlayRoundTripTest::untouchedGamepadSchemeComesBackAsLoaded_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QString>("name");
    KeymapStore &store = KeymapStore::current();
    int schemes = 0;
    for (const QString &app : store.defaultKeymapApps(3, true)) {
        for (const QString &name : store.joystickConfigNames(app, true)) {
            // The row is labelled with the name as listed, but the test receives the translated
            // one, because that is the name it loads the scheme by.
            QTest::newRow(qPrintable(app + QLatin1Char(' ') + name))
                << app << store.translateConfigName(name, true);
            ++schemes;
        }
    }
    // Guards against a database without gamepad schemes, which would leave the test with no rows
    // to run.
    QVERIFY(schemes >= 2);
}

// There is no field comparison here: the check is that checkDirty() finds no change in the gamepad
// items after loading and after the resizes.
void OverlayRoundTripTest::untouchedGamepadSchemeComesBackAsLoaded()
{
    QFETCH(QString, app);
    QFETCH(QString, name);
    JoystickConfig loaded;
    QVERIFY(KeymapStore::current().loadJoystickConfig(app, name, loaded, true));
    // An otherwise empty key scheme, there because openScheme() needs a record with the app's
    // name.
    KeyMappingConfig keys;
    keys.setAppName(app);
    for (const RoundTripPicture &picture : kRoundTripPictures) {
        KeyMappingCache::instance()->setJoystickConfig(app, loaded);
        // Only the first size is passed on. The gamepad items do not exist until reloadJoyItems()
        // has run, so the other sizes are applied after that; done earlier, they would resize
        // nothing of interest.
        openScheme(keys, {picture.sizes.first()});
        m_overlay->setOperatorMode(1);
        m_overlay->gamepad().reloadJoyItems();
        // Without items checkDirty() would have no gamepad control to judge.
        QVERIFY2(!m_overlay->joyItems().isEmpty(), picture.state);
        for (const QSize &size : picture.sizes.mid(1))
            resizePicture(size);
        QVERIFY2(m_overlay->checkDirty(), picture.state);
        m_overlay->setOperatorMode(0);
    }
}

// The counterpart of the untouched tests: it starts from the same kind of record and makes a move,
// a range change and a new description in turn. After each save an edited field must show the edit
// and an untouched one its exact loaded value.
void OverlayRoundTripTest::editsSaveWhatWasEdited()
{
    const KeyMappingConfig loaded = everyKindScheme(0);
    // The small picture is chosen because its pixels are coarse, at 6.4 scheme units each. An
    // untouched item that was saved from its pixel would be clearly off.
    openScheme(loaded, {QSize(225, 400)});
    QVERIFY(m_overlay->checkDirty());

    // A pixel on a small picture is more than isSame lets pass.
    KmBaseMgr *touch = m_overlay->itemById(1);
    QVERIFY(touch);
    touch->moveBy(QPoint(1, 0));
    // checkDirty() returns true while nothing has been edited and false once something has.
    QVERIFY(!m_overlay->checkDirty());
    KeyMappingConfig built;
    m_overlay->saveItems(built);
    // An edited item is saved from its pixel position. Moved from 195 to 196, the point gives 196
    // * 6.4 = 1254.4, so 1254 in place of the loaded 1251.
    QCOMPARE(built.getKeyItemX(0), KmBaseMgr::nearest(touch->center().x() * 1440.0 / 225));
    // The others come back as they were.
    QCOMPARE(built.getKeyItemX(1), loaded.getKeyItemX(1));
    QCOMPARE(built.getSimuTrackPoint(2), loaded.getSimuTrackPoint(2));

    // The edit stays one through a resize; the untouched items stay exact.
    resizePicture(QSize(405, 720));
    QVERIFY(!m_overlay->checkDirty());
    // Cleared before saving again, so that no value left from the last save can pass for a new
    // one.
    built = KeyMappingConfig();
    m_overlay->saveItems(built);
    // The exact x may shift a little when the pixel is scaled from 225 to 405 and rounded, so the
    // test asks just for a distance from the loaded value that marks it as edited.
    QVERIFY(qAbs(built.getKeyItemX(0) - loaded.getKeyItemX(0)) > 2);
    QCOMPARE(built.getGpsRange(), loaded.getGpsRange());
    QCOMPARE(built.getSkillRange(2), loaded.getSkillRange(2));

    // A drawn range and a description alone are edits too.
    auto *gps = qobject_cast<KmGpsMgr *>(m_overlay->itemById(71));
    QVERIFY(gps);
    const QPoint c = KmBaseMgr::rectCenter(gps->centerItem()->rect());
    // Pulls the edge of the range square 20 px further out from the centre. At 405 px width that
    // is about 71 scheme units, far more than rounding could explain.
    gps->dragHandle(c + QPoint(gps->range() + 20, 0), gps->rangeItem());
    KmBaseMgr *sight = m_overlay->itemById(75);
    QVERIFY(sight && sight->itemByIndex(0));
    sight->itemByIndex(0)->setDescription(QStringLiteral("new words"));
    built = KeyMappingConfig();
    m_overlay->saveItems(built);
    // Ranges are cut to whole units, unlike coordinates, which go to the nearest: a range of 46 px
    // is 163.6 units and is saved as 163.
    QCOMPARE(built.getGpsRange(), int(gps->range() * 1440.0 / 405));
    QVERIFY(built.getGpsRange() > loaded.getGpsRange() + 2);
    // The sight was not moved, so its new description has to be noticed by itself, and its key
    // must stay as loaded.
    QCOMPARE(built.getSightDesc(), QStringLiteral("new words"));
    QCOMPARE(built.getSightKey(), loaded.getSightKey());
}

QTEST_MAIN(OverlayRoundTripTest)
#include "tst_overlayroundtrip.moc"
