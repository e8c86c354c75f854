/*
 * Checks how a stored key scheme becomes items on the overlay, and how edits to those items get
 * back into the cache and the store. Most tests put a scheme into KeyMappingCache, make its app
 * the current one, move items or call a bus service, then read the items, the cached record or the
 * calls logged by the fake store. The cache, the current KeymapStore and the touch manager are
 * shared by the whole process, so init() clears leftover cache entries and store rows before it
 * builds a fresh overlay. The picture is 720 x 405, half the record frame, so one pixel on screen
 * is two units in a record.
 */
#include "BusSpy.h"
#include "FakeKeymapStore.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "input/SingleTouchMgr.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap/MobaConfigCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/Tips.h"
#include "keymap_editor/items/KmSwipeMgr.h"
#include "keymap_editor/items/KmTouchMgr.h"

#include <QtTest>

#include <memory>

namespace {
const QString kSchemesApp = QStringLiteral("com.demo.schemes");
const QString kArena = QStringLiteral("com.demo.arena");

// A scheme with one item of most kinds the editor builds.
KeyMappingConfig sampleScheme(const QString &app)
{
    // All coordinates here are even, so halving them for the screen gives whole pixels and
    // doubling them on save returns the same numbers. An odd value could come back one unit off
    // and blur the round-trip checks.
    KeyMappingConfig r;
    r.setAppName(app);
    r.setName(QStringLiteral("Mine"));
    r.setKeyMappingEnable(true);
    r.setDisplay(true);
    r.setKeyItemX(0, 200);
    r.setKeyItemY(0, 100);
    r.setKeyItemKey(0, Qt::Key_Q);
    r.setKeyItemDesc(0, QStringLiteral("jump"));
    r.setKeyItemX(5, 400);
    r.setKeyItemY(5, 300);
    r.setKeyItemKey(5, Qt::Key_R);
    r.setKeyItemMacros(5, QStringLiteral("repeat:12"));
    // Both attack coordinates must be non-zero for item 73 to exist; with x at 0 the item is not
    // made.
    r.setAttackX(1000);
    r.setAttackY(500);
    r.setShotX(1200);
    r.setShotY(600);
    r.setSimuTrackKey(0, Qt::Key_T);
    // The texts are complete x,y pairs, so saving can reproduce them character for character. The
    // incomplete forms are set separately in the test that covers them.
    r.setSimuTrackPoint(0, QStringLiteral("10,20,30,0"));
    r.setSimuTrackKey(1, Qt::Key_Y);
    r.setSimuTrackPoint(1, QStringLiteral("0,0"));
    r.setMapViewKey(Qt::Key_V);
    r.setMapViewX(700);
    r.setMapViewY(80);
    r.setSightKey(Qt::Key_G);
    r.setSightX(60);
    r.setSightY(60);
    r.setCancelSkillKey(Qt::Key_C);
    r.setCancelSkillX(1300);
    r.setCancelSkillY(200);
    r.setMapKey(Qt::Key_M);
    r.setMapX(100);
    r.setMapY(700);
    r.setScoreKey(Qt::Key_N);
    r.setScoreX(300);
    r.setScoreY(700);
    r.setGpsY(300);
    r.setGpsNorthKey(Qt::Key_I);
    return r;
}
} // namespace

// The fixture keeps one store and one temporary folder for the whole run, but makes a new overlay
// for each test function and data row.
class OverlaySchemesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordBecomesOneItemPerFilledSlot_data();
    void recordBecomesOneItemPerFilledSlot();
    void savedItemsMatchTheStoredScheme();
    void firstEditAnnouncesTheChangeOnce();
    void applyPushesKeysAndSuspendsShortcuts();
    void saveStoresAndLeavesEditMode();
    void failedSaveKeepsTheEdits();
    void resizeKeepsUnsavedEdits();
    void servicesActByMode();
    void switchModeStoresTheOtherModesScheme();
    void schemeIsLoadedFromTheFirstSourceThatHasOne();

private:
    void showScheme(const QString &app, const KeyMappingConfig &scheme);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeKeymapStore> m_store;
    // Declared after the folder and the store, so it is destroyed before them if a test run ends
    // with an overlay still alive.
    std::unique_ptr<KeyMappingWidget> m_overlay;
    // Filled by the callbacks set in init(); the list holds key codes, including the negative
    // ones, and the two counters below count calls.
    QList<int> m_suspended;
    int m_restored = 0;
    int m_released = 0;
};

// The store is handed over as a raw pointer, so m_store must stay the same object for the whole
// run. That is why init() empties it instead of making a new one.
void OverlaySchemesTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_store = std::make_unique<FakeKeymapStore>();
    m_store->mobaConfigs.insert(kArena, MobaConfig());
    KeymapStore::setCurrent(m_store.get());
    MobaConfigCache::instance()->setMappedPackage(kArena, kArena);
    // Checked here because the arena data row relies on it: this package is what sets it apart
    // from the plain game and brings items 76 and 77.
    QVERIFY(MobaConfigCache::instance()->hasPackage(kArena));
}

// Leftovers go first and the overlay is built last, so counters and call logs start at zero for
// the test. The window queries are set before the sizes and before an app is made current, so
// loading a scheme already finds the recording callbacks.
void OverlaySchemesTest::init()
{
    m_store->calls.clear();
    m_store->keymapRows.clear();
    m_store->saveFails = false;
    KeyMappingCache::instance()->removeConfig(kSchemesApp);
    KeyMappingCache::instance()->removeConfig(kArena);
    m_suspended.clear();
    m_restored = 0;
    m_released = 0;
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    KeyMappingWidget::WindowQueries queries = overlayWindowQueries(kSchemesApp);
    queries.releaseInput = [this](bool) { ++m_released; };
    queries.suspendShortcut = [this](int key) { m_suspended.append(key); };
    queries.restoreShortcuts = [this] { ++m_restored; };
    m_overlay->setWindowQueries(queries);
    m_overlay->resize(720, 405);
    // The picture at half the record frame, 10 px from the window's corner.
    m_overlay->resizeItems(10, 20, 720, 405);
}

// Destroying the overlay here ends the use of its callbacks, which capture the fixture, before the
// next init() builds another one.
void OverlaySchemesTest::cleanup()
{
    m_overlay.reset();
}

// The cache entry must be in place before the app is made current, since that call reads it.
// Passing true also reloads an app that is already current, which tests rely on when they show a
// second scheme for the same app.
void OverlaySchemesTest::showScheme(const QString &app, const KeyMappingConfig &scheme)
{
    KeyMappingCache::instance()->setConfig(app, scheme);
    m_overlay->setCurrentApp(app, true);
}

void OverlaySchemesTest::recordBecomesOneItemPerFilledSlot_data()
{
    QTest::addColumn<QString>("app");
    QTest::addColumn<QList<int>>("ids");
    // Ids follow the record's slots: key slots 0 and 5 give 1 and 6, track slots 0 and 1 give 51
    // and 52. The lists are compared whole, so a surplus item or a different order fails too.
    QTest::newRow("plain game") << kSchemesApp << QList<int>{1, 6, 51, 52, 61, 69, 71, 73, 74, 75};
    QTest::newRow("arena game adds map and score")
        << kArena << QList<int>{1, 6, 51, 52, 61, 69, 71, 73, 74, 75, 76, 77};
}

void OverlaySchemesTest::recordBecomesOneItemPerFilledSlot()
{
    QFETCH(QString, app);
    QFETCH(QList<int>, ids);
    KeyMappingConfig scheme = sampleScheme(app);
    // Replaces the complete track texts with a short one and an empty one, to fix what the parser
    // does with missing numbers.
    scheme.setSimuTrackPoint(0, QStringLiteral("10,20,30"));
    scheme.setSimuTrackPoint(1, QString());
    showScheme(app, scheme);
    QCOMPARE(m_overlay->itemIds(), ids);

    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(100, 50));
    // Items without a keyboard key carry negative codes; the same -2 and -5 turn up among the
    // suspended shortcuts in the apply test.
    QCOMPARE(m_overlay->itemById(73)->keys(), QList<int>{-2});
    QCOMPARE(m_overlay->itemById(61)->keys(), QList<int>{-5});
    // Three numbers make two points, the missing one 0; an empty text one point.
    auto *track = qobject_cast<KmSwipeMgr *>(m_overlay->itemById(51));
    QVERIFY(track);
    QCOMPARE(track->track(), (QList<QPointF>{QPointF(5, 10), QPointF(15, 0)}));
    QCOMPARE(qobject_cast<KmSwipeMgr *>(m_overlay->itemById(52))->track(), QList<QPointF>{QPointF(0, 0)});

    // Only one of attack x and y set makes no attack item.
    KeyMappingConfig half = scheme;
    half.setAttackX(0);
    showScheme(app, half);
    QVERIFY(!m_overlay->itemById(73));
}

// Loads a scheme, writes the items into an empty record and compares the two, so a field lost in
// either direction shows up.
void OverlaySchemesTest::savedItemsMatchTheStoredScheme()
{
    const KeyMappingConfig scheme = sampleScheme(kArena);
    showScheme(kArena, scheme);
    KeyMappingConfig saved;
    m_overlay->saveItems(saved);
    QVERIFY(scheme.isSame(saved));
    // What the editor reads it writes back.
    QCOMPARE(saved.getKeyItemMacros(5), QStringLiteral("repeat:12"));
    QCOMPARE(saved.getGpsY(), 300);
    QCOMPARE(saved.getSimuTrackPoint(0), QStringLiteral("10,20,30,0"));
    // checkDirty() answers true when the items still match the stored scheme and false after a
    // change, the reverse of what its name suggests.
    QVERIFY(m_overlay->checkDirty());
    QVERIFY(invokeOverlayService("KEYMAPPING_CHECKDIRTY").toBool());
    // Outside arena games the map and score keys are kept, though not shown.
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    // No map item exists for this app, so the key in the saved record can only come from what the
    // overlay kept of the loaded scheme.
    KeyMappingConfig plain;
    m_overlay->saveItems(plain);
    QCOMPARE(plain.getMapKey(), int(Qt::Key_M));
    QVERIFY(m_overlay->checkDirty());

    // Moving an item by more than the comparison's margin is a change.
    m_overlay->itemById(1)->moveBy(QPoint(3, 0));
    // Three pixels are six record units at this scale: x goes from 200 to 206, which is outside
    // the margin.
    QVERIFY(!m_overlay->checkDirty());
}

// setNeedCheckModify(true) arms the check. Without an edit nothing is posted; the first move posts
// once and disarms it, so the second move adds no further message.
void OverlaySchemesTest::firstEditAnnouncesTheChangeOnce()
{
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    BusSpy spy({QStringLiteral("SET_RELOAD_ENABLE")});
    m_overlay->setNeedCheckModify(true);
    m_overlay->notifyIfModified();
    QCOMPARE(spy.count(QStringLiteral("SET_RELOAD_ENABLE")), 0);
    m_overlay->itemById(1)->moveBy(QPoint(20, 0));
    m_overlay->notifyIfModified();
    m_overlay->itemById(1)->moveBy(QPoint(20, 0));
    m_overlay->notifyIfModified();
    // The post may arrive through the event loop, so this waits for it instead of reading the
    // count at once.
    QTRY_COMPARE(spy.count(QStringLiteral("SET_RELOAD_ENABLE")), 1);
}

void OverlaySchemesTest::applyPushesKeysAndSuspendsShortcuts()
{
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    // One load asks for held input to be released exactly once; shortcuts may be restored more
    // than once on the way, so that count only has a lower bound.
    QCOMPARE(m_released, 1);
    QVERIFY(m_restored >= 1);
    QList<QPointF> points;
    QVERIFY(SingleTouchMgr::getInstance()->findKeyPoints(Qt::Key_Q, &points));
    // The item's centre plus the picture's origin in the window.
    QCOMPARE(points, QList<QPointF>{QPointF(110, 70)});
    for (int key : {int(Qt::Key_Q), int(Qt::Key_T), int(Qt::Key_V), -2, -5})
        QVERIFY2(m_suspended.contains(key), qPrintable(QString::number(key)));

    // With key mapping off the managers are cleared and nothing is pushed.
    KeyMappingConfig off = sampleScheme(kSchemesApp);
    off.setKeyMappingEnable(false);
    // Dropped so that the check below sees only what the second load suspends, not the keys from
    // the first.
    m_suspended.clear();
    showScheme(kSchemesApp, off);
    QVERIFY(!SingleTouchMgr::getInstance()->findKeyPoints(Qt::Key_Q, &points));
    QVERIFY(m_suspended.isEmpty());
    // Turning key mapping off stops the pushing of keys but not the building of items: all ten are
    // still there.
    QCOMPARE(m_overlay->itemIds().size(), 10);
}

// Follows one edit through a successful save into the cache and the store, then saves an empty
// scheme to see which mode the overlay ends in.
void OverlaySchemesTest::saveStoresAndLeavesEditMode()
{
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    m_overlay->setMode(1);
    m_overlay->setNeedCheckModify(true);
    m_overlay->itemById(1)->moveBy(QPoint(50, 0));
    invokeOverlayService("KEYMAPPING_SAVE_ALL");

    KeyMappingConfig cached;
    QVERIFY(KeyMappingCache::instance()->getConfig(kSchemesApp, &cached));
    // The item moved from 100 to 150 pixels, and 150 doubled is 300 in the record.
    QCOMPARE(cached.getKeyItemX(0), 300);
    QCOMPARE(cached.getName(), QStringLiteral("Mine"));
    QVERIFY(cached.getKeyMappingEnable());
    QCOMPARE(cached.getKeyItemMacros(5), QStringLiteral("repeat:12"));
    // Saved while a change was still awaited: not counted as modified.
    QVERIFY(!cached.getModified());
    QVERIFY(m_store->calls.contains(QStringLiteral("saveKeymap(%1, Mine, 0, current)").arg(kSchemesApp)));
    QCOMPARE(m_overlay->mode(), 2);
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(150, 50));

    // Nothing to show in play: the overlay hides.
    KeyMappingConfig empty;
    empty.setAppName(kSchemesApp);
    empty.setKeyMappingEnable(true);
    showScheme(kSchemesApp, empty);
    m_overlay->setMode(1);
    QVERIFY(m_overlay->saveAll());
    QCOMPARE(m_overlay->mode(), 0);
    QVERIFY(m_overlay->isHidden());
}

// A refused save must lose nothing: saveAll() returns false, the overlay stays in edit mode 1 with
// the moved item, and the tip appears in its conflict style.
void OverlaySchemesTest::failedSaveKeepsTheEdits()
{
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    m_overlay->setMode(1);
    m_overlay->itemById(1)->moveBy(QPoint(50, 0));
    m_store->saveFails = true;
    QVERIFY(!m_overlay->saveAll());
    QCOMPARE(m_overlay->mode(), 1);
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(150, 50));
    // isHidden() reads the label's own state, whereas isVisible() would also need the overlay
    // window to be on screen.
    QVERIFY(!m_overlay->tipsLabel()->isHidden());
    QCOMPARE(m_overlay->tipsLabel()->property("conflict"), QVariant(true));
}

void OverlaySchemesTest::resizeKeepsUnsavedEdits()
{
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    m_overlay->setMode(1);
    m_overlay->itemById(1)->moveBy(QPoint(50, 0));
    // The frame doubles, so the edited centre (150, 50) becomes (300, 100). A rebuild from the
    // stored scheme would have given (200, 100) and lost the edit.
    m_overlay->resizeItems(0, 0, 1440, 810);
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(300, 100));

    // Outside editing a layout rebuilds from the stored scheme.
    m_overlay->setMode(2);
    m_overlay->resizeItems(0, 0, 720, 405);
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(100, 50));
}

void OverlaySchemesTest::servicesActByMode()
{
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    m_overlay->itemById(1)->moveBy(QPoint(50, 0));
    // Quitting is only for edit mode.
    m_overlay->setMode(2);
    invokeOverlayService("KEYMAPPING_QUITALL");
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(150, 50));
    m_overlay->setMode(1);
    // In edit mode quitting reloads the stored scheme, which puts the item back at 100, and moves
    // on to play mode 2.
    invokeOverlayService("KEYMAPPING_QUITALL");
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(100, 50));
    QCOMPARE(m_overlay->mode(), 2);

    // Clearing in gamepad mode leaves the keyboard items.
    m_overlay->setOperatorMode(1);
    invokeOverlayService("KEYMAPPING_CLEAR_ALL", true);
    QCOMPARE(m_overlay->itemIds().size(), 10);
    QVERIFY(m_overlay->checkDirty());
    m_overlay->setOperatorMode(0);
    invokeOverlayService("KEYMAPPING_CLEAR_ALL", true);
    QVERIFY(m_overlay->itemIds().isEmpty());
    QVERIFY(!m_overlay->checkDirty());
    // The items are still gone, yet in operator mode 2 checkDirty() reports a match, so the
    // keyboard items do not count there.
    m_overlay->setOperatorMode(2);
    QVERIFY(m_overlay->checkDirty());

    // Leaving the macro editor ends macro editing.
    invokeOverlayService("KEYMAPPING_EXIT_MACROS", QStringLiteral("KEY A"));
    QVERIFY(!m_overlay->isMacroEditing());
}

void OverlaySchemesTest::switchModeStoresTheOtherModesScheme()
{
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    // A row for mouse mode 1 under another name, so a search for "Mine" misses it and only the
    // search without a name can find it.
    m_store->keymapRows.append({kSchemesApp, QStringLiteral("Arena"), 1, true, false});
    m_store->calls.clear();
    invokeOverlayService("KEYMAPPING_SWITCHMODE");
    QCOMPARE(m_overlay->naviMode(), 1);
    QCOMPARE(m_overlay->configName(), QStringLiteral("Arena"));
    // The whole list is compared, so the order of the search is fixed: local by name, default by
    // name, default by mode alone, and then the scheme found is stored as current. The log was
    // cleared just before, to leave out calls made by loading.
    QCOMPARE(m_store->calls,
             (QStringList{QStringLiteral("loadKeymap(%1, Mine, 1, local)").arg(kSchemesApp),
                          QStringLiteral("loadKeymap(%1, Mine, 1, default)").arg(kSchemesApp),
                          QStringLiteral("loadKeymap(%1, , 1, default)").arg(kSchemesApp),
                          QStringLiteral("loadDefaultKeymapDesc(Arena, en, save)"),
                          QStringLiteral("saveKeymap(%1, Arena, 1, current)").arg(kSchemesApp)}));
    KeyMappingConfig cached;
    QVERIFY(KeyMappingCache::instance()->getConfig(kSchemesApp, &cached));
    QCOMPARE(cached.getMouseNavi(), 1);

    // Back to mode 0 with no scheme anywhere: a new empty one.
    invokeOverlayService("KEYMAPPING_SWITCHMODE");
    // The sample scheme does not come back: it was only ever in the cache, and the first switch
    // replaced that entry.
    QCOMPARE(m_overlay->naviMode(), 0);
    QVERIFY(m_overlay->itemIds().isEmpty());
    QVERIFY(!m_overlay->configName().isEmpty());
}

void OverlaySchemesTest::schemeIsLoadedFromTheFirstSourceThatHasOne()
{
    // Neither the cache nor the databases know the app: a new scheme is stored.
    m_overlay->setCurrentApp(QStringLiteral("com.demo.unknown"), true);
    QVERIFY(m_overlay->itemIds().isEmpty());
    KeyMappingConfig cached;
    QVERIFY(KeyMappingCache::instance()->getConfig(QStringLiteral("com.demo.unknown"), &cached));
    QCOMPARE(cached.getAppName(), QStringLiteral("com.demo.unknown"));
    QCOMPARE(cached.getName(), m_overlay->configName());
    QVERIFY(!cached.getName().isEmpty());
    // init() removes only the two fixed apps, so this entry has to be taken out here or it would
    // stay in the shared cache.
    KeyMappingCache::instance()->removeConfig(QStringLiteral("com.demo.unknown"));

    // Reset takes the default database's scheme of the same name, or nothing.
    showScheme(kSchemesApp, sampleScheme(kSchemesApp));
    // The store has no row for this app, so there is nothing to reset to and the ten items stay as
    // they were.
    m_overlay->resetToDefault();
    QCOMPARE(m_overlay->itemIds().size(), 10);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(OverlaySchemesTest)
#include "tst_overlayschemes.moc"
