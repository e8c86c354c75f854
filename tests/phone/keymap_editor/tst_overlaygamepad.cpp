/*
 * Drives the gamepad layer of the keymap overlay through its whole path: a JoystickConfig comes
 * from the cache or the store, becomes items on the overlay and entries in the runtime managers,
 * is edited by mouse and pad input, and is written back. A fake store records the calls made to
 * it, and the window is 1280 x 720, so fractions in a scheme turn into round pixel numbers. The
 * keymap cache, JoystickMgr and MacrosTouchMgr outlive a single test, which is why each test works
 * under its own app name and with a new overlay.
 */
#include "BusServiceStub.h"
#include "FakeKeymapStore.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "input/BaseTouch.h"
#include "input/JoystickMgr.h"
#include "input/MacrosTouchMgr.h"
#include "keymap/JoystickConfig.h"
#include "keymap/KeyMappingCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/Tips.h"
#include "keymap_editor/items/JoyKM.h"

#include <QMimeData>
#include <QtTest>

#include <limits>
#include <memory>

namespace {
// A scheme with both sticks, one hat direction with a macro and three buttons,
// one of them pressed with the right stick.
JoystickConfig padScheme()
{
    JoystickConfig r;
    r.name = QStringLiteral("Pad");
    // Places are fractions of the picture: 0.25 of 1280 px is column 320. Index 0 is the left
    // stick and index 1 the right one.
    r.stickX[0] = 0.25f;
    r.stickY[0] = 0.75f;
    r.lStickRange = 0.1f;
    r.stickX[1] = 0.75f;
    r.stickY[1] = 0.6f;
    r.rStickRangeX = 0.2f;
    r.rStickRangeY = 0.25f;
    r.stickSen[0] = 1.0f;
    r.stickSen[1] = 0.5f;
    // Hat direction 2 appears as item key 35.
    r.povX[2] = 0.1f;
    r.povY[2] = 0.2f;
    r.povMacros[2] = QStringLiteral("tap");
    // A key above 1000 is a button held together with the right stick: 1005 is button 5 in that
    // combination.
    const int keys[] = {1, 4, 1005};
    for (int j = 0; j < 3; ++j) {
        r.btnX[j] = 0.5f + 0.1f * j;
        r.btnY[j] = 0.3f;
        r.btnKey[j] = keys[j];
        r.btnMacros[j] = QStringLiteral("m%1").arg(j);
    }
    return r;
}

QList<int> keysOf(const QList<BaseKM *> &items)
{
    // The keys keep the order of the items, so comparing the list checks the order as well as the
    // content.
    QList<int> keys;
    for (BaseKM *item : items)
        keys << item->key();
    return keys;
}
} // namespace

class OverlayGamepadTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordBecomesItemsAndRuntime();
    void badStoredValuesAreNotMapped();
    void itemsWriteBackAtMostThirtyTwoButtons();
    void leftStickSensitivityIsCarriedThrough();
    void capturedKeys_data();
    void capturedKeys();
    void attachChangesActOnce();
    void schemeIsFetchedFromTheFirstSourceThatHasOne();
    void saveNeedsAnAttachedPad();
    void switchAndReloadUseTheirDatabases();
    void operatorModeOneBranches();
    void eachLayerReplacesOnlyItsOwnMacros();
    void stickEdgesAndRangeDrags();
    void clickAddsButtonAndDeleteRemovesOnRelease();
    void newButtonAsksForItsPadControl();

private:
    void mouse(QEvent::Type type, const QPoint &at);
    void showPad(const JoystickConfig &scheme);

    // Members are destroyed in reverse order, so the overlay goes before the store and the folder
    // it may still use.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<KeyMappingWidget> m_overlay;
    QString m_app;
    int m_shown = 0;
    QList<bool> m_buttonShown;
};

void OverlayGamepadTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_store = std::make_unique<FakeKeymapStore>();
    // The store is handed over as a plain pointer and m_store stays its owner, so it has to live
    // as long as any overlay that asks for it.
    KeymapStore::setCurrent(m_store.get());
}

void OverlayGamepadTest::init()
{
    // The cache keeps gamepad schemes for the process: each test has its app.
    m_app = QStringLiteral("com.demo.pad%1").arg(++m_shown);
    // One fake store serves all tests, so its rows, data and failure switch are reset here;
    // otherwise a scheme from an earlier test could be found.
    m_store->calls.clear();
    m_store->joystickRows.clear();
    m_store->joystickData.clear();
    m_store->currentJoystick.clear();
    m_store->saveFails = false;
    m_buttonShown.clear();
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    KeyMappingWidget::WindowQueries queries = overlayWindowQueries(m_app);
    // Notes each request to show or hide the gamepad button, so a test can count them as well as
    // read their order.
    queries.showGamepadButton = [this](bool shown) { m_buttonShown << shown; };
    m_overlay->setWindowQueries(queries);
    m_overlay->resize(1280, 720);
    m_overlay->resizeItems(0, 0, 1280, 720);
    m_overlay->setOperatorMode(1);
    // Each test starts on the gamepad layer with a pad attached and XBox names. This may itself
    // add to m_buttonShown, so a test that counts entries clears the list first.
    m_overlay->joystickChanged(true, true);
}

void OverlayGamepadTest::cleanup()
{
    m_overlay.reset();
}

void OverlayGamepadTest::mouse(QEvent::Type type, const QPoint &at)
{
    // As in Qt, a move names no button as its cause. The held buttons stay empty for moves too,
    // even during a drag, so the overlay has to remember the press itself.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, m_overlay->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent returns after the overlay has handled the event, so the result can be checked on
    // the next line without waiting.
    QCoreApplication::sendEvent(m_overlay.get(), &event);
}

void OverlayGamepadTest::showPad(const JoystickConfig &scheme)
{
    // The scheme must be in the cache before the app is set: setCurrentApp looks there first and
    // would otherwise turn to the store.
    KeyMappingCache::instance()->setJoystickConfig(m_app, scheme);
    m_overlay->setCurrentApp(m_app, true);
}

void OverlayGamepadTest::recordBecomesItemsAndRuntime()
{
    JoystickConfig scheme = padScheme();
    showPad(scheme);
    // Items are made in a fixed order: left stick 37, right stick 38, hat directions, then the
    // buttons as the record lists them.
    QCOMPARE(keysOf(m_overlay->joyItems()), (QList<int>{37, 38, 35, 1, 4, 1005}));
    QVERIFY(!m_overlay->currentJoyItem());
    auto *left = static_cast<JoyKM *>(m_overlay->joyItems().at(0));
    QCOMPARE(left->lStickRange(), 0.1f);
    auto *right = static_cast<JoyKM *>(m_overlay->joyItems().at(1));
    QCOMPARE(right->sensitivity(), 0.5f);
    QCOMPARE(right->rStickRangeY(), 0.25f);
    QCOMPARE(m_overlay->joyItems().at(2)->macro(), QStringLiteral("tap"));
    // XBox naming on labels.
    QCOMPARE(static_cast<JoyKM *>(m_overlay->joyItems().at(3))->keyText(), QStringLiteral("A"));

    // The runtime: a combination button is marked and loses any macro.
    MacrosTouchMgr *macros = MacrosTouchMgr::getInstance();
    // Key 1005 marks button 5 as a combination, and its macro "m2" is not mapped. Button 4 is
    // plain and keeps "m1".
    QVERIFY(JoystickMgr::getInstance()->isCombBtn(5));
    QVERIFY(!JoystickMgr::getInstance()->isCombBtn(4));
    QVERIFY(!macros->isMapped(5 + kGamepadKeyBase));
    QVERIFY(macros->isMapped(4 + kGamepadKeyBase));
    QVERIFY(macros->isMapped(35 + kGamepadKeyBase));

    // One coordinate is enough for the runtime, not for an item.
    scheme.stickY[0] = 0;
    // The items from showPad go first; otherwise the left stick made there would still be found.
    m_overlay->clearJoyItems(1);
    m_overlay->createJoyItems(scheme);
    QVERIFY(!m_overlay->findJoyItem(1, BaseKM::LeftStick));
    QVERIFY(m_overlay->findJoyItem(1, BaseKM::RightStick));
}

void OverlayGamepadTest::badStoredValuesAreNotMapped()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    JoystickConfig scheme = padScheme();
    // Each bad value drops only its own control: the right stick, the hat direction, the button
    // with key 77 and button 4. The left stick and 1005 remain, so one broken field does not cost
    // the whole scheme.
    scheme.stickX[1] = nan;
    scheme.povX[2] = 40.0f;
    scheme.btnKey[0] = 77;
    scheme.btnY[1] = std::numeric_limits<float>::infinity();
    scheme.lStickRange = nan;
    showPad(scheme);
    QCOMPARE(keysOf(m_overlay->joyItems()), (QList<int>{37, 1005}));
    // A range that is not a number falls back to the smallest one, and the stick itself stays.
    QCOMPARE(static_cast<JoyKM *>(m_overlay->joyItems().at(0))->lStickRange(), JoyKM::kMinLStickRange);
    QVERIFY(JoystickMgr::getInstance()->isCombBtn(5));
    QVERIFY(!MacrosTouchMgr::getInstance()->isMapped(77 + kGamepadKeyBase));
}

void OverlayGamepadTest::leftStickSensitivityIsCarriedThrough()
{
    // No item edits it: an untouched scheme is no change, and a save keeps it.
    showPad(padScheme());
    m_overlay->joystickChanged(true, true);
    m_overlay->setMode(1);
    // checkDirty returns true when the items match the cached scheme and false when there is
    // something to save, the reverse of what its name suggests.
    QVERIFY(m_overlay->checkDirty());
    QVERIFY(m_overlay->saveAll());
    JoystickConfig cached;
    QVERIFY(KeyMappingCache::instance()->getJoystickConfig(m_app, &cached));
    QCOMPARE(cached.stickSen[0], 1.0f);
}

void OverlayGamepadTest::itemsWriteBackAtMostThirtyTwoButtons()
{
    showPad(padScheme());
    JoystickConfig built;
    // Builds the record from the items alone, so these values show what survives the way from
    // record to item and back.
    m_overlay->fillJoyRecord(built);
    QCOMPARE(built.stickX[0], 0.25f);
    QCOMPARE(built.lStickRange, 0.1f);
    QCOMPARE(built.stickSen[1], 0.5f);
    QCOMPARE(built.povMacros[2], QStringLiteral("tap"));
    QCOMPARE(built.btnKey[2], 1005);
    QCOMPARE(built.btnMacros[1], QStringLiteral("m1"));
    QVERIFY(m_overlay->checkDirty());

    // A move within the comparison's margin is no change; beyond it is.
    m_overlay->joyItems().at(3)->moveBy(QPointF(0.15, 0));
    QVERIFY(m_overlay->checkDirty());
    // The moves add up: 0.15 is still within the margin, 0.15 + 0.1 = 0.25 is past it.
    m_overlay->joyItems().at(3)->moveBy(QPointF(0.1, 0));
    QVERIFY(!m_overlay->checkDirty());

    m_overlay->clearJoyItems(1);
    // Thirty-three keyed buttons and a keyless one compete for 32 places. The 33rd takes key 1033,
    // since plain numbers from 33 on belong to the hat directions.
    for (int i = 1; i <= 33; ++i)
        m_overlay->addJoyItem(i == 33 ? 1033 : i, 0.01 * i, 0.5, BaseKM::Button, 0, 0, 0);
    m_overlay->addJoyItem(0, 0.9, 0.9, BaseKM::Button, 0, 0, 0);
    JoystickConfig full;
    m_overlay->fillJoyRecord(full);
    QCOMPARE(full.btnKey[0], 1);
    // The last place holds button 32 at 0.32, so neither of the two items after it pushed an
    // earlier one out.
    QCOMPARE(full.btnKey[31], 32);
    QCOMPARE(full.btnX[31], 0.32f);
}

void OverlayGamepadTest::capturedKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QList<int>>("after");
    // The chosen button has no key to give in exchange, so the item that held 7 disappears.
    QTest::newRow("new button takes a held key") << QList<int>{0, 7} << 0 << 7 << QList<int>{7};
    // Here the chosen button has a key to give: it takes 7 and the other item gets 4.
    QTest::newRow("two keyed buttons swap") << QList<int>{4, 7} << 0 << 7 << QList<int>{7, 4};
    // 1007 is button 7 with the right stick. The two cannot stand side by side, so the other form
    // is removed instead of swapped, and the same holds the other way round.
    QTest::newRow("plain key removes its combination") << QList<int>{4, 1007} << 0 << 7 << QList<int>{7};
    QTest::newRow("combination removes its plain key") << QList<int>{0, 7} << 0 << 1007 << QList<int>{1007};
    QTest::newRow("hat direction") << QList<int>{0} << 0 << 34 << QList<int>{34};
    QTest::newRow("stick keeps its key") << QList<int>{37, 7} << 0 << 7 << QList<int>{37, 7};
    QTest::newRow("unknown id ignored") << QList<int>{0} << 0 << 40 << QList<int>{0};
    // 2000 would be a combination with id 1000, which is no button, so the number after the 1000
    // is checked as well.
    QTest::newRow("combination of unknown id ignored") << QList<int>{0} << 0 << 2000 << QList<int>{0};
}

void OverlayGamepadTest::capturedKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, current);
    QFETCH(int, pressed);
    QFETCH(QList<int>, after);
    showPad(JoystickConfig());
    BaseKM *chosen = nullptr;
    for (int i = 0; i < keys.size(); ++i) {
        const int type = keys.at(i) == 37 ? BaseKM::LeftStick : BaseKM::Button;
        // At 1280 px the items stand 128 px apart, so the click below meets only the chosen one.
        m_overlay->addJoyItem(keys.at(i), 0.1 * (i + 1), 0.5, type, 0, 0, 0);
        // A new item becomes the current one at once, so the wanted item is picked up right after
        // it is added and before the next replaces it.
        if (i == current)
            chosen = m_overlay->currentJoyItem();
    }
    // Make the chosen one current again, as a click on it does.
    QVERIFY(chosen);
    auto *item = static_cast<JoyKM *>(chosen);
    mouse(QEvent::MouseButtonPress, item->bodyRect().center());
    mouse(QEvent::MouseButtonRelease, item->bodyRect().center());
    QCOMPARE(m_overlay->currentJoyItem(), chosen);
    m_overlay->setJoyKmKey(pressed);
    QCOMPARE(keysOf(m_overlay->joyItems()), after);
    // Whichever item ends up with key 7, its label must follow the new key and not keep the old
    // text.
    for (BaseKM *left : m_overlay->joyItems()) {
        if (left->type() == BaseKM::Button && left->key() == 7)
            QCOMPARE(static_cast<JoyKM *>(left)->keyText(), QStringLiteral("BACK"));
    }

    // Without a pad nothing is taken.
    m_overlay->joystickChanged(false, true);
    const QList<int> before = keysOf(m_overlay->joyItems());
    m_overlay->setJoyKmKey(3);
    QCOMPARE(keysOf(m_overlay->joyItems()), before);
}

void OverlayGamepadTest::attachChangesActOnce()
{
    BusServiceStub panel({QStringLiteral("JOY_DEVICE_CHANGED")});
    showPad(padScheme());
    // Setting up has already reported to this list; only the changes below are to be counted.
    m_buttonShown.clear();
    m_overlay->joystickChanged(true, false);
    // The same state a second time is no change, so one entry and one message are expected. The
    // first call does count, although the pad stays attached, because the kind of pad changes.
    m_overlay->joystickChanged(true, false);
    QCOMPARE(m_buttonShown, QList<bool>{true});
    QCOMPARE(panel.count(QStringLiteral("JOY_DEVICE_CHANGED")), 1);
    QCOMPARE(panel.lastPayload(QStringLiteral("JOY_DEVICE_CHANGED")).toBool(), true);
    // Generic naming now.
    QCOMPARE(static_cast<JoyKM *>(m_overlay->findJoyItemByKey(1, 1))->keyText(), QStringLiteral("Joy_1"));
    m_overlay->joystickChanged(false, false);
    QCOMPARE(m_buttonShown, (QList<bool>{true, false}));
    QCOMPARE(panel.lastPayload(QStringLiteral("JOY_DEVICE_CHANGED")).toBool(), false);
    QVERIFY(!m_overlay->isJoystickAttached());
}

void OverlayGamepadTest::schemeIsFetchedFromTheFirstSourceThatHasOne()
{
    // Nothing anywhere: a current "Default" row is made.
    m_overlay->setCurrentApp(m_app, true);
    QVERIFY(m_store->calls.contains(QStringLiteral("createJoystickConfig(%1, Default, current)").arg(m_app)));
    // The cache keeps the translated name, while the store was asked for the untranslated
    // "Default".
    QCOMPARE(KeyMappingCache::instance()->getJoystickConfigName(m_app),
             m_store->translateConfigName(QStringLiteral("Default"), false));
    QVERIFY(m_overlay->joyItems().isEmpty());

    // The cache answers before the store is asked.
    m_store->calls.clear();
    m_overlay->setCurrentApp(m_app, true);
    // Even a scheme without items counts as cached, so the second call does not make another row.
    QVERIFY(!m_store->calls.join(' ').contains(QStringLiteral("Joystick")));

    // A new app: the current local row wins over the default database.
    init();
    const FakeKeymapStore::ConfigRow local{m_app, QStringLiteral("Mine"), -1, false, false};
    m_store->joystickData.insert(FakeKeymapStore::joystickKey(m_app, QStringLiteral("Mine"), false), padScheme());
    m_store->currentJoystick.insert(m_app, QStringLiteral("Mine"));
    const FakeKeymapStore::ConfigRow shipped{m_app, QStringLiteral("Shipped"), -1, true, false};
    // The shipped row stands first, so "Mine" can win only because it is current, not because of
    // its place in the list.
    m_store->joystickRows = {shipped, local};
    m_overlay->setCurrentApp(m_app, true);
    QCOMPARE(KeyMappingCache::instance()->getJoystickConfigName(m_app), QStringLiteral("Mine"));
    QCOMPARE(m_overlay->joyItems().size(), 6);

    // Without a current local row the first default row is taken.
    init();
    m_store->joystickRows = {{m_app, QStringLiteral("Shipped"), -1, true, false}};
    m_overlay->setCurrentApp(m_app, true);
    QCOMPARE(KeyMappingCache::instance()->getJoystickConfigName(m_app), QStringLiteral("Shipped"));
    // Finding a default row is enough; no empty "Default" scheme may be made beside it.
    QVERIFY(!m_store->calls.join(' ').contains(QStringLiteral("createJoystickConfig")));
}

void OverlayGamepadTest::saveNeedsAnAttachedPad()
{
    showPad(padScheme());
    // With no name in the cache, the saves below have to fall back to "Default".
    KeyMappingCache::instance()->setJoystickConfigName(m_app, QString());
    m_overlay->joyItems().at(3)->moveBy(QPointF(0.3, 0));
    m_overlay->setMode(1);

    m_overlay->joystickChanged(false, false);
    m_store->calls.clear();
    // Without a pad the save reports success but writes nothing, and edit mode ends all the same.
    QVERIFY(m_overlay->saveAll());
    QVERIFY(m_store->calls.isEmpty());
    QVERIFY(m_overlay->mode() != 1);

    // A failed write is not cached.
    m_overlay->joystickChanged(true, true);
    m_overlay->joyItems().at(3)->moveBy(QPointF(0.3, 0));
    m_store->saveFails = true;
    JoystickConfig fresh;
    m_overlay->saveJoyRecord(fresh);
    QCOMPARE(m_store->calls,
             (QStringList{QStringLiteral("saveJoystickConfig(%1, Default, current)").arg(m_app),
                          QStringLiteral("setCurrentConfig(%1, Default)").arg(m_app)}));
    // The items still differ from the cached scheme, so the change is not lost and the save can be
    // tried again.
    QVERIFY(!m_overlay->checkDirty());

    m_store->saveFails = false;
    m_overlay->saveJoyRecord(fresh);
    QVERIFY(m_overlay->checkDirty());
    JoystickConfig cached;
    QVERIFY(KeyMappingCache::instance()->getJoystickConfig(m_app, &cached));
    // The record holds floats and the item doubles. Passing the position through float first
    // compares both at the precision that was stored.
    QCOMPARE(double(cached.btnX[0]), double(float(m_overlay->findJoyItemByKey(1, 1)->pos().x())));
    QCOMPARE(m_store->joystickRows.size(), 1);
    QCOMPARE(m_store->joystickData.value(FakeKeymapStore::joystickKey(m_app, QStringLiteral("Default"), false)).btnKey[2],
             1005);

    // Storing goes under the foreground package and the stored name, not current.
    m_store->calls.clear();
    JoystickConfig copy = padScheme();
    // The translated name goes in and "Default" comes out in the call, so storing turns the name
    // back first.
    copy.name = m_store->translateConfigName(QStringLiteral("Default"), false);
    m_overlay->storeJoyRecord(copy);
    QCOMPARE(m_store->calls, QStringList{QStringLiteral("saveJoystickConfig(%1, Default, notcurrent)").arg(m_app)});
}

void OverlayGamepadTest::switchAndReloadUseTheirDatabases()
{
    showPad(padScheme());
    JoystickConfig two;
    two.stickX[0] = 0.4f;
    two.stickY[0] = 0.4f;
    m_store->joystickData.insert(FakeKeymapStore::joystickKey(m_app, QStringLiteral("Two"), true), two);
    m_store->joystickRows = {{m_app, QStringLiteral("Two"), -1, true, false}};

    // Reload reads only the default database and does not push or cache.
    m_overlay->reloadJoyRecord(QStringLiteral("Missing"));
    // A name that is not found leaves the six items as they were.
    QCOMPARE(m_overlay->joyItems().size(), 6);
    m_overlay->reloadJoyRecord(QStringLiteral("Two"));
    QCOMPARE(keysOf(m_overlay->joyItems()), QList<int>{37});
    // The items are already those of "Two" while the cache still names "Pad": a reload only
    // changes what is shown until it is saved.
    QCOMPARE(KeyMappingCache::instance()->getJoystickConfigName(m_app), QStringLiteral("Pad"));

    m_store->calls.clear();
    m_overlay->switchJoyRecord(m_app, QStringLiteral("Two"));
    QCOMPARE(keysOf(m_overlay->joyItems()), QList<int>{37});
    QCOMPARE(KeyMappingCache::instance()->getJoystickConfigName(m_app), QStringLiteral("Two"));
    QCOMPARE(m_store->calls.last(), QStringLiteral("setCurrentConfig(%1, Two)").arg(m_app));

    // Unlike a reload, switching to a name that does not exist empties the layer.
    m_overlay->switchJoyRecord(m_app, QStringLiteral("Nowhere"));
    QVERIFY(m_overlay->joyItems().isEmpty());
}

void OverlayGamepadTest::operatorModeOneBranches()
{
    showPad(padScheme());
    m_overlay->setMode(1);
    // The keyboard layer stays when the gamepad layer is cleared.
    m_overlay->addKeyItem(0);
    // Counts the keyboard items before clearing, so the check below shows that the gamepad layer
    // alone was emptied.
    const int keyItems = m_overlay->itemCount();
    QVERIFY(keyItems > 0);
    m_overlay->clearAll(true);
    QVERIFY(m_overlay->joyItems().isEmpty());
    QCOMPARE(m_overlay->itemCount(), keyItems);

    // Leaving edit mode rebuilds the gamepad items from the cached scheme.
    m_overlay->quitAll();
    QCOMPARE(m_overlay->joyItems().size(), 6);

    // A macro from the editor goes to the current gamepad item.
    m_overlay->setMode(1);
    BaseKM *button = m_overlay->findJoyItemByKey(1, 4);
    const QPoint on = static_cast<JoyKM *>(button)->bodyRect().center();
    // The click makes the button current; exitMacrosEdit gives its macro to the current item and
    // names no other target.
    mouse(QEvent::MouseButtonPress, on);
    mouse(QEvent::MouseButtonRelease, on);
    m_overlay->exitMacrosEdit(QVariant(QStringLiteral("new macro")));
    QCOMPARE(button->macro(), QStringLiteral("new macro"));

    // The drop kinds of the panel's gamepad tools.
    m_overlay->clearJoyItems(1);
    m_overlay->setPendingItemPos(QPoint(640, 360));
    m_overlay->gamepad().selectedJoyRStick();
    QVERIFY(!m_overlay->isJoyMousePressed());
    auto *right = static_cast<JoyKM *>(m_overlay->findJoyItem(1, BaseKM::RightStick));
    QVERIFY(right);
    // The pending point (640, 360) is the middle of 1280 x 720, hence (0.5, 0.5).
    QCOMPARE(right->pos(), QPointF(0.5, 0.5));
    QCOMPARE(right->sensitivity(), 0.75f);
    // A second right stick is not made.
    m_overlay->gamepad().selectedJoyRStick();
    QCOMPARE(m_overlay->joyItems().size(), 1);
    m_overlay->gamepad().selectedJoyLStick();
    // The left stick starts with the mouse counted as pressed, the right one does not. It also
    // lands at (0.25, 0.75) and not at the pending point.
    QVERIFY(m_overlay->isJoyMousePressed());
    QCOMPARE(m_overlay->findJoyItem(1, BaseKM::LeftStick)->pos(), QPointF(0.25, 0.75));
    m_overlay->gamepad().selectedJoyBtn();
    QCOMPARE(m_overlay->currentJoyItem()->key(), 0);

    // Resizing the overlay lays the items out again.
    m_overlay->resize(640, 360);
    m_overlay->resizeItems(0, 0, 640, 360);
    // Ranges follow the width: 100 px across is a range of 50 px at 640, the same 0.078125 that
    // makes 100 px at 1280.
    QCOMPARE(static_cast<JoyKM *>(m_overlay->findJoyItem(1, BaseKM::LeftStick))->lRangeRect().width(), 100);
}

void OverlayGamepadTest::eachLayerReplacesOnlyItsOwnMacros()
{
    showPad(padScheme());
    MacrosTouchMgr *macros = MacrosTouchMgr::getInstance();
    macros->setMacro(Qt::Key_G, QStringLiteral("tap"));

    // A keyboard save pushes the keyboard layer again; the pad's macros stay.
    m_overlay->setOperatorMode(0);
    m_overlay->setMode(1);
    QVERIFY(m_overlay->saveAll());
    QVERIFY(!macros->isMapped(Qt::Key_G));
    for (int control : {1, 4, 35})
        QVERIFY2(macros->isMapped(control + kGamepadKeyBase), qPrintable(QString::number(control)));

    // A gamepad push drops the macros of controls its record leaves out.
    macros->setMacro(Qt::Key_G, QStringLiteral("tap"));
    JoystickConfig fewer = padScheme();
    // Key 0 takes button 4 out of the record. For the hat direction both coordinates must be zero,
    // since a single one is enough for the runtime to keep it.
    fewer.btnKey[1] = 0;
    fewer.povX[2] = fewer.povY[2] = 0;
    m_overlay->applyJoystickRecord(fewer);
    QVERIFY(macros->isMapped(1 + kGamepadKeyBase));
    QVERIFY(!macros->isMapped(4 + kGamepadKeyBase));
    QVERIFY(!macros->isMapped(35 + kGamepadKeyBase));
    // The pad's push leaves the keyboard's macro alone, the mirror of the keyboard save above.
    QVERIFY(macros->isMapped(Qt::Key_G));
}

void OverlayGamepadTest::stickEdgesAndRangeDrags()
{
    JoystickConfig scheme;
    scheme.stickX[0] = 0.25f;
    scheme.stickY[0] = 0.5f;
    scheme.lStickRange = 0.078125f;
    scheme.stickX[1] = 0.75f;
    scheme.stickY[1] = 0.5f;
    scheme.rStickRangeX = 0.15625f;
    scheme.rStickRangeY = 0.25f;
    showPad(scheme);
    m_overlay->setMode(1);
    // Left stick at (320, 360), range 100 px: the edge needs less than 5 px.
    mouse(QEvent::MouseMove, QPoint(320 + 95, 360));
    // At 95 px the pointer is exactly 5 px inside the edge, which is not yet near enough for the
    // left stick.
    QCOMPARE(m_overlay->lStickEdge(), 0);
    mouse(QEvent::MouseMove, QPoint(320 + 96, 360 - 96));
    // 4 px inside both the right and the top edge sets both bits, 8 and 1, and the corner gets a
    // diagonal cursor.
    QCOMPARE(m_overlay->lStickEdge(), 8 | 1);
    QCOMPARE(m_overlay->cursor().shape(), Qt::SizeBDiagCursor);
    mouse(QEvent::MouseButtonPress, QPoint(416, 264));
    mouse(QEvent::MouseMove, QPoint(320 + 150, 360 + 20));
    // The pointer ends 150 px to the right and 20 px below the centre; the 150 px set the range,
    // as a fraction of the width.
    QCOMPARE(static_cast<JoyKM *>(m_overlay->findJoyItem(1, BaseKM::LeftStick))->lStickRange(), 150.0f / 1280);
    mouse(QEvent::MouseButtonRelease, QPoint(470, 380));

    // Right stick at (960, 360), ranges 200 by 180 px: exactly 5 px counts.
    mouse(QEvent::MouseMove, QPoint(960, 360 - 175));
    // The right stick reports edges by axis: 3 at the top edge and 12 at the right, where the left
    // stick used the single bits 1 and 8.
    QCOMPARE(m_overlay->rStickEdge(), 3);
    mouse(QEvent::MouseMove, QPoint(960 + 195, 358));
    QCOMPARE(m_overlay->rStickEdge(), 12);
    mouse(QEvent::MouseButtonPress, QPoint(1155, 358));
    mouse(QEvent::MouseMove, QPoint(960 + 300, 358));
    auto *right = static_cast<JoyKM *>(m_overlay->findJoyItem(1, BaseKM::RightStick));
    QCOMPARE(right->rStickRangeX(), 300.0f / 1280);
    // Its two ranges are independent, so dragging the side edge leaves the vertical range at 0.25.
    QCOMPARE(right->rStickRangeY(), 0.25f);
    mouse(QEvent::MouseButtonRelease, QPoint(1260, 358));

    // The slider handle follows a drag that starts on it.
    const QPoint handle = right->sliderCursorRect().center();
    // The pointer is moved onto the handle before the press, as a real mouse would arrive there.
    // Dragging down lowers the sensitivity.
    mouse(QEvent::MouseMove, handle);
    const float before = right->sensitivity();
    mouse(QEvent::MouseButtonPress, handle);
    mouse(QEvent::MouseMove, handle + QPoint(0, 10));
    QVERIFY(right->sensitivity() < before);
    mouse(QEvent::MouseButtonRelease, handle + QPoint(0, 10));
}

void OverlayGamepadTest::clickAddsButtonAndDeleteRemovesOnRelease()
{
    showPad(JoystickConfig());
    m_overlay->setMode(1);
    mouse(QEvent::MouseButtonPress, QPoint(200, 200));
    mouse(QEvent::MouseButtonRelease, QPoint(200, 200));
    QCOMPARE(keysOf(m_overlay->joyItems()), QList<int>{0});
    // A second click moves the keyless button instead of adding one.
    mouse(QEvent::MouseButtonPress, QPoint(600, 300));
    mouse(QEvent::MouseButtonRelease, QPoint(600, 300));
    QCOMPARE(m_overlay->joyItems().size(), 1);
    auto *button = static_cast<JoyKM *>(m_overlay->joyItems().first());
    // QRect::center() of an even-sized square lies one pixel up and left of its true middle, so a
    // button placed at (600, 300) reads as (599, 299).
    QCOMPARE(button->bodyRect().center(), QPoint(600, 300) - QPoint(1, 1));
    // With a key the button is finished, so the next press on it starts a drag.
    m_overlay->setJoyKmKey(2);

    // Dragging moves it by the mouse delta.
    mouse(QEvent::MouseButtonPress, QPoint(600, 300));
    mouse(QEvent::MouseMove, QPoint(640, 320));
    mouse(QEvent::MouseButtonRelease, QPoint(640, 320));
    // The drag of (40, 20) ends at (640, 320), and 640 / 1280 is exactly 0.5. 320 / 720 has no
    // exact form, hence the tolerance on the next line.
    QCOMPARE(button->pos().x(), 0.5);
    QVERIFY(qAbs(button->pos().y() - 320.0 / 720) < 1e-9);

    const QPoint del = button->deleteButtonRect().center();
    mouse(QEvent::MouseMove, del);
    QCOMPARE(m_overlay->hoverJoyItem(), button);
    mouse(QEvent::MouseButtonPress, del);
    // Released off the button: kept.
    mouse(QEvent::MouseMove, QPoint(5, 5));
    mouse(QEvent::MouseButtonRelease, QPoint(5, 5));
    QCOMPARE(m_overlay->joyItems().size(), 1);
    // Moving away ended the hover, so the pointer has to return to the delete button before it is
    // pressed again.
    mouse(QEvent::MouseMove, del);
    mouse(QEvent::MouseButtonPress, del);
    mouse(QEvent::MouseButtonRelease, del);
    QVERIFY(m_overlay->joyItems().isEmpty());
    // The hover pointer must be dropped together with the item, or it would point to a deleted
    // object.
    QVERIFY(!m_overlay->hoverJoyItem());
}

void OverlayGamepadTest::newButtonAsksForItsPadControl()
{
    showPad(JoystickConfig());
    m_overlay->setMode(1);
    m_overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay.get()));
    OverlayNotice *notice = m_overlay->notice();
    // A button dropped near the bottom edge: the word stays inside the picture.
    QMimeData data;
    data.setData(QStringLiteral("keymappingItemData"), "joybtn");
    // The drop point is 5 px above the lower edge of the 720 px picture, so a word placed below
    // the button would run out of it. The events keep only a pointer to the data, which must live
    // until both are sent.
    QDragEnterEvent enter(QPoint(640, 715), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &enter);
    QDropEvent drop(QPointF(640, 715), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &drop);
    QCOMPARE(keysOf(m_overlay->joyItems()), QList<int>{0});
    QVERIFY(notice->isShown());
    QCOMPARE(notice->text(), QStringLiteral("Tips_PressPadButtonForItem"));
    QVERIFY(m_overlay->rect().contains(notice->label()->geometry()));
    // Moving the pointer does not take the word away; the pad's button does.
    mouse(QEvent::MouseMove, QPoint(100, 100));
    QVERIFY(notice->isShown());
    // Giving the new button its control ends the wait, and with it the notice.
    m_overlay->setJoyKmKey(3);
    QCOMPARE(keysOf(m_overlay->joyItems()), QList<int>{3});
    QVERIFY(!notice->isShown());

    // A click on empty room makes the next one; deleting it ends the wait too.
    mouse(QEvent::MouseButtonPress, QPoint(200, 200));
    mouse(QEvent::MouseButtonRelease, QPoint(200, 200));
    QVERIFY(notice->isShown());
    // The new button is the last item, after the one that now has key 3.
    auto *button = static_cast<JoyKM *>(m_overlay->joyItems().last());
    QCOMPARE(button->key(), 0);
    const QPoint del = button->deleteButtonRect().center();
    mouse(QEvent::MouseMove, del);
    mouse(QEvent::MouseButtonPress, del);
    mouse(QEvent::MouseButtonRelease, del);
    QCOMPARE(keysOf(m_overlay->joyItems()), QList<int>{3});
    // With the keyless button gone there is nothing left to wait for, so the notice must go even
    // though no pad button was pressed.
    QVERIFY(!notice->isShown());
}

QTEST_MAIN(OverlayGamepadTest)
#include "tst_overlaygamepad.moc"
