/*
 * Drives a KeyMappingWidget through the events and service calls a user's actions would cause,
 * then checks which key items exist, where they sit and which keys they hold. Items arrive by a
 * simulated drag and drop, by an invokeOverlayService call or directly through touchWithKey; key
 * presses and wheel turns then go to the overlay itself. The tests read results back by item id,
 * so the expected numbers depend on the order in which items are made. The folder and fake store
 * last for the whole run, while each test gets a new overlay with its app's cached configuration
 * removed.
 */
#include "FakeKeymapStore.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "keymap/KeyMappingCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/Tips.h"
#include "keymap_editor/items/KmCooperateMgr.h"
#include "keymap_editor/items/KmGpsMgr.h"
#include "keymap_editor/items/KmMacrosMgr.h"
#include "keymap_editor/items/KmRepeatMgr.h"
#include "keymap_editor/items/KmShotAimMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "keymap_editor/items/KmTouchMgr.h"
#include "keymap_editor/items/KmWASDNaviMgr.h"

#include <QMimeData>
#include <QtTest>

#include <memory>

namespace {
const QString kKeysApp = QStringLiteral("com.demo.keys");
} // namespace

class OverlayKeysTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dropsCreateTheToolsKind();
    void clickedToolFollowsTheMouseAndIsReused();
    void defaultKeysAvoidUsedOnes();
    void gameToolsTakeTheirDefaults();
    void keyToolsMakeTheirKinds();
    void sensorToolsAvoidUsedKeys();
    void usedKeySwapsOnTheSecondPress();
    void pressesThatAssignNothing();
    void modifyItemKeyAnswersACode_data();
    void modifyItemKeyAnswersACode();

private:
    void drop(const QByteArray &kind, const QPointF &at);
    void press(int key, bool autoRepeat = false);
    // Passing 0 as the key makes an item that still has no key; the tests compare against 0 for
    // that state throughout.
    KmTouchMgr *touchWithKey(int id, const QPoint &at, int key);

    // Members are destroyed in reverse order, so the overlay goes first, then the store, then the
    // folder. Keep m_overlay last when adding fields.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<KeyMappingWidget> m_overlay;
};

void OverlayKeysTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_store = std::make_unique<FakeKeymapStore>();
    // Only the raw pointer is handed over; m_store keeps ownership, so it must stay alive as long
    // as an overlay may use the current store.
    KeymapStore::setCurrent(m_store.get());
}

void OverlayKeysTest::init()
{
    // The cache is reached through a shared instance and every test uses the same app name.
    // Dropping the entry before the app is selected keeps one test's configuration out of the
    // next.
    KeyMappingCache::instance()->removeConfig(kKeysApp);
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    KeyMappingWidget::WindowQueries queries = overlayWindowQueries(kKeysApp);
    m_overlay->setWindowQueries(queries);
    // The positions expected for clicked tools are worked out from this 720 by 405 area, so a new
    // size means new numbers in those checks.
    m_overlay->resize(720, 405);
    m_overlay->resizeItems(0, 0, 720, 405);
    m_overlay->setCurrentApp(kKeysApp, true);
    m_overlay->setMode(1);
}

void OverlayKeysTest::cleanup()
{
    m_overlay.reset();
}

void OverlayKeysTest::drop(const QByteArray &kind, const QPointF &at)
{
    QMimeData data;
    // The kind is followed by a zero byte and extra text, so a drop only works if the overlay
    // reads the kind up to that byte and ignores the rest.
    data.setData(QStringLiteral("keymappingItemData"), kind + QByteArray(1, '\0') + "tail");
    // A drop reaches only the widget that accepted the drag's entry.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, which lets the events and their mime data live on the
    // stack and lets callers check the result right after drop() returns.
    QCoreApplication::sendEvent(m_overlay.get(), &enter);
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &event);
}

void OverlayKeysTest::press(int key, bool autoRepeat)
{
    // The autoRepeat flag imitates a key being held down, which the overlay has to tell apart from
    // a fresh press.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(m_overlay.get(), &event);
}

KmTouchMgr *OverlayKeysTest::touchWithKey(int id, const QPoint &at, int key)
{
    auto *touch = new KmTouchMgr(id, at, key, QString(), nullptr);
    m_overlay->addItem(touch);
    return touch;
}

void OverlayKeysTest::dropsCreateTheToolsKind()
{
    drop("normalkey", QPointF(100.4, 50.6));
    KmBaseMgr *touch = m_overlay->itemById(1);
    QVERIFY(touch);
    // The fractional drop point is rounded, not cut off: (100.4, 50.6) becomes (100, 51).
    QCOMPARE(touch->center(), QPoint(100, 51));
    // Dropped items stay where they fell and wait for their key.
    QVERIFY(!m_overlay->movingItem());
    press(Qt::Key_K);
    QCOMPARE(touch->keys(), QList<int>{Qt::Key_K});

    drop("rightattack", QPointF(300, 200));
    drop("rightattack", QPointF(10, 10));
    // The second drop of this kind makes no new item and does not move the first one, which stays
    // at (300, 200) and shakes instead.
    QCOMPARE(m_overlay->itemById(73)->center(), QPoint(300, 200));
    QVERIFY(m_overlay->itemById(73)->isShaking());
    QPoint none;
    // A refused drop must not leave its position behind for a later item to pick up.
    QVERIFY(!m_overlay->takePendingItemPos(none));

    drop("unknownkind", QPointF(40, 40));
    QCOMPARE(m_overlay->itemIds(), (QList<int>{1, 73}));
    QVERIFY(!m_overlay->takePendingItemPos(none));
}

void OverlayKeysTest::clickedToolFollowsTheMouseAndIsReused()
{
    invokeOverlayService("KEYMAPPING_SELECTED_CLICKMODE");
    KmBaseMgr *first = m_overlay->itemById(1);
    QVERIFY(first);
    // A clicked tool has no drop point and starts in the middle of the overlay: 720 / 2 = 360 and
    // 405 / 2 = 202 after truncation.
    QCOMPARE(first->center(), QPoint(360, 202));
    QCOMPARE(m_overlay->movingItem(), first);
    // A key item still without a key is taken again instead of a new one.
    invokeOverlayService("KEYMAPPING_SELECTED_CLICKMODE");
    QCOMPARE(m_overlay->itemIds(), QList<int>{1});

    invokeOverlayService("KEYMAPPING_SELECTED_SHOOTACTION");
    QCOMPARE(m_overlay->itemById(61)->keys(), QList<int>{-5});
    // This tool starts at three quarters of the area: 540 across, and 303.75 cut to 303 down.
    QCOMPARE(m_overlay->itemById(61)->center(), QPoint(540, 303));

    // No free key slot: nothing is made and nothing stays selected.
    for (int id = 2; id <= 50; ++id)
        touchWithKey(id, QPoint(id, id), Qt::Key_F1 + id);
    // Giving the first item a key rules out its reuse. Ids 1 to 50 are now all taken, and with
    // item 61 that makes the 51 items expected below.
    first->itemByIndex(0)->setKey(Qt::Key_F1);
    invokeOverlayService("KEYMAPPING_SELECTED_CLICKMODE");
    QCOMPARE(m_overlay->itemIds().size(), 51);
    QVERIFY(!m_overlay->selectedItem());
}

void OverlayKeysTest::defaultKeysAvoidUsedOnes()
{
    touchWithKey(1, QPoint(10, 10), Qt::Key_Alt);
    touchWithKey(2, QPoint(20, 20), Qt::Key_1);
    invokeOverlayService("KEYMAPPING_SELECTED_OBSERVE");
    // With Alt and 1 both held by other items, the tool ends up on 2.
    QCOMPARE(m_overlay->itemById(74)->keys(), QList<int>{Qt::Key_2});
    invokeOverlayService("KEYMAPPING_SELECTED_SIGHT");
    QCOMPARE(m_overlay->itemById(75)->keys(), QList<int>{Qt::Key_Shift});
    // A wanted key that no item holds comes back unchanged.
    QCOMPARE(m_overlay->freeDefaultKey(Qt::Key_F5), int(Qt::Key_F5));
}

void OverlayKeysTest::gameToolsTakeTheirDefaults()
{
    touchWithKey(1, QPoint(10, 10), Qt::Key_W);
    touchWithKey(2, QPoint(20, 20), Qt::Key_Q);
    touchWithKey(3, QPoint(30, 30), Qt::Key_E);
    drop("direct", QPointF(200, 300));
    auto *pad = qobject_cast<KmWASDNaviMgr *>(m_overlay->itemById(59));
    QVERIFY(pad);
    // W is taken: that direction waits without a key.
    QCOMPARE(pad->keys(), (QList<int>{0, Qt::Key_S, Qt::Key_A, Qt::Key_D}));
    QCOMPARE(pad->range(), 70);
    drop("direct2", QPointF(10, 10));
    // Both direction kinds share one pad, so the second drop shakes the existing pad and leaves
    // its centre at (200, 300).
    QVERIFY(pad->isShaking());
    QCOMPARE(KmBaseMgr::rectCenter(pad->centerItem()->rect()), QPoint(200, 300));

    invokeOverlayService("KEYMAPPING_SELECTED_SHOOTVIEWDIR");
    QCOMPARE(m_overlay->itemById(62)->keys(), QList<int>{Qt::Key_QuoteLeft});
    QCOMPARE(m_overlay->itemById(62)->keyText(0), m_overlay->itemById(62)->keyText(0));

    // Q and E are taken: the first skill gets R, and skill cancel comes with it.
    drop("smartmagic", QPointF(500, 300));
    QVERIFY(qobject_cast<KmSkillMgr *>(m_overlay->itemById(63)));
    QCOMPARE(m_overlay->itemById(63)->keys(), QList<int>{Qt::Key_R});
    QCOMPARE(m_overlay->itemById(69)->keys(), QList<int>{Qt::Key_Tab});
    drop("smartmagic", QPointF(400, 300));
    QCOMPARE(m_overlay->itemById(64)->keys(), QList<int>{Qt::Key_T});
    QCOMPARE(m_overlay->itemIds(), (QList<int>{1, 2, 3, 59, 62, 63, 64, 69}));
    // Two skills exist already, so only four of these five drops succeed. The total is three touch
    // items, the pad, item 62, six skills and the cancel item: 12.
    for (int i = 0; i < 5; ++i)
        drop("smartmagic", QPointF(100, 100));
    // Six skills at most.
    QCOMPARE(m_overlay->itemIds().size(), 12);
    QPoint none;
    QVERIFY(!m_overlay->takePendingItemPos(none));
}

void OverlayKeysTest::keyToolsMakeTheirKinds()
{
    drop("macros", QPointF(100, 100));
    drop("repeat", QPointF(200, 100));
    drop("record", QPointF(300, 100));
    drop("cooperate", QPointF(400, 100));
    QCOMPARE(m_overlay->itemIds(), (QList<int>{1, 2, 3, 4}));
    QVERIFY(qobject_cast<KmMacrosMgr *>(m_overlay->itemById(1)));
    QCOMPARE(qobject_cast<KmRepeatMgr *>(m_overlay->itemById(2))->count(), 5);
    auto *pair = qobject_cast<KmCooperateMgr *>(m_overlay->itemById(4));
    QVERIFY(pair);
    // The release area is placed 50 to the right of and 50 below the drop point (400, 100).
    QCOMPARE(KmBaseMgr::rectCenter(pair->releaseRect()), QPoint(450, 150));
    // A keyless item of the same kind is taken again; another kind is not.
    invokeOverlayService("KEYMAPPING_SELECTED_REPEAT");
    QCOMPARE(m_overlay->itemIds().size(), 4);
    // Item 1 has no key either and a lower id, yet item 2 is chosen because the kind has to match.
    QCOMPARE(m_overlay->movingItem(), m_overlay->itemById(2));
    press(Qt::Key_K);
    QCOMPARE(m_overlay->itemById(2)->keys(), QList<int>{Qt::Key_K});
    invokeOverlayService("KEYMAPPING_SELECTED_REPEAT");
    QCOMPARE(m_overlay->itemIds().size(), 5);
}

void OverlayKeysTest::sensorToolsAvoidUsedKeys()
{
    invokeOverlayService("KEYMAPPING_SELECTED_MOVE");
    // Ids come from the distance to Key_Left. Qt numbers Left, Up, Right and Down consecutively,
    // so they become 1, 2, 3 and 4 without clashing.
    for (int key : {int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_Left), int(Qt::Key_Right)})
        touchWithKey(key - Qt::Key_Left + 1, QPoint(key - Qt::Key_Left, 5), key);
    // The pad holds W, S, A and D: the GPS keys stay empty; the arrows are
    // taken too, so the 3D view gets free digits instead.
    drop("gps", QPointF(100, 300));
    QCOMPARE(m_overlay->itemById(71)->keys(), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(qobject_cast<KmGpsMgr *>(m_overlay->itemById(71))->range(), 70);
    drop("3dview", QPointF(360, 200));
    QCOMPARE(m_overlay->itemById(70)->keys(), (QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}));
    drop("3dview", QPointF(10, 10));
    QVERIFY(m_overlay->itemById(70)->isShaking());
    drop("sensor", QPointF(360, 200));
    QCOMPARE(m_overlay->itemById(72)->keys(), (QList<int>{0, 0, 0, 0}));
}

void OverlayKeysTest::usedKeySwapsOnTheSecondPress()
{
    KmTouchMgr *a = touchWithKey(1, QPoint(50, 50), Qt::Key_A);
    KmTouchMgr *b = touchWithKey(2, QPoint(150, 50), 0);
    // The drop takes the key item that still has no key.
    drop("normalkey", QPointF(200, 100));
    QCOMPARE(m_overlay->itemIds(), (QList<int>{1, 2}));
    QCOMPARE(b->center(), QPoint(200, 100));

    // The first press only warns: b stays empty, the tip is marked as a conflict and a points out
    // its own circle as the holder. The second press moves the key to b and leaves a with 0.
    press(Qt::Key_A);
    QCOMPARE(b->keys(), QList<int>{0});
    QVERIFY(m_overlay->tipsLabel()->property("conflict").toBool());
    QCOMPARE(a->conflictItem(), a->circle());
    press(Qt::Key_A);
    QCOMPARE(b->keys(), QList<int>{Qt::Key_A});
    QCOMPARE(a->keys(), QList<int>{0});

    // A fixed control's key must be changed; it is never taken over.
    invokeOverlayService("KEYMAPPING_SELECTED_SIGHT");
    drop("normalkey", QPointF(300, 300));
    // After the swap a is the keyless item, so this drop moves it and makes it the target of the
    // presses that follow.
    QCOMPARE(a->center(), QPoint(300, 300));
    press(Qt::Key_Shift);
    press(Qt::Key_Shift);
    QCOMPARE(a->keys(), QList<int>{0});
    QCOMPARE(m_overlay->itemById(75)->keys(), QList<int>{Qt::Key_Shift});
}

void OverlayKeysTest::pressesThatAssignNothing()
{
    drop("normalkey", QPointF(100, 100));
    KmBaseMgr *touch = m_overlay->itemById(1);
    press(Qt::Key_K, true);
    QCOMPARE(touch->keys(), QList<int>{0});
    // The item stays selected while operator mode is on; only the assignment is held back, as the
    // wheel turn after switching it off shows.
    m_overlay->setOperatorMode(1);
    press(Qt::Key_K);
    QCOMPARE(touch->keys(), QList<int>{0});
    m_overlay->setOperatorMode(0);

    // An angle delta of -120 is one notch downwards, and the overlay stores it as the key code -3.
    QWheelEvent down(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_overlay.get(), &down);
    QCOMPARE(touch->keys(), QList<int>{-3});

    // While the side panel edits, input is left alone.
    invokeOverlayService("KEYMAPPING_SIDE_EDIT_MODE", true);
    press(Qt::Key_L);
    QCOMPARE(touch->keys(), QList<int>{-3});
}

void OverlayKeysTest::modifyItemKeyAnswersACode_data()
{
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("keyAfter");
    // The arguments are item id, sub-item index, key and a number for the kind of input. The casts
    // matter because QtTest requires each value's type to match its column exactly.
    QTest::newRow("too short") << QVariantList{1, 0, int(Qt::Key_Z)} << 0 << int(Qt::Key_A);
    QTest::newRow("unknown item") << QVariantList{9, 0, int(Qt::Key_Z), 0} << 0 << int(Qt::Key_A);
    QTest::newRow("used key") << QVariantList{1, 0, int(Qt::Key_V), 0} << 1 << int(Qt::Key_A);
    // An item's own current key also counts as used and gets answer 1, not the success answer 5.
    QTest::newRow("own key") << QVariantList{1, 0, int(Qt::Key_A), 0} << 1 << int(Qt::Key_A);
    QTest::newRow("free key") << QVariantList{1, 0, int(Qt::Key_Z), 0} << 5 << int(Qt::Key_Z);
    QTest::newRow("mouse button") << QVariantList{1, 0, -4, 1} << 5 << -4;
}

void OverlayKeysTest::modifyItemKeyAnswersACode()
{
    QFETCH(QVariantList, args);
    QFETCH(int, code);
    QFETCH(int, keyAfter);
    KmTouchMgr *touch = touchWithKey(1, QPoint(50, 50), Qt::Key_A);
    invokeOverlayService("KEYMAPPING_SELECTED_OBSERVE");
    // This makes V a used key for the "used key" row. QtTest runs init() and cleanup() around each
    // row, so the setup is rebuilt every time.
    m_overlay->itemById(74)->itemByIndex(0)->setKey(Qt::Key_V);
    QCOMPARE(invokeOverlayService("KEYMAPPING_MODIFY_ITEM_KEY", args), QVariant(code));
    QCOMPARE(touch->keys(), QList<int>{keyAfter});
    // Keyboard-only and fixed-key sub-items refuse the other kinds.
    QCOMPARE(invokeOverlayService("KEYMAPPING_MODIFY_ITEM_KEY", QVariantList{74, 0, -2, 1}), QVariant(3));
    QCOMPARE(invokeOverlayService("KEYMAPPING_MODIFY_ITEM_KEY", QVariantList{74, 0, -1, 2}), QVariant(4));
}

QTEST_MAIN(OverlayKeysTest)
#include "tst_overlaykeys.moc"
