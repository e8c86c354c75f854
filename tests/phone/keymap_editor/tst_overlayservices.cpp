/*
 * Drives the overlay through its bus services and a few direct calls, and checks both its own
 * state and what reaches the cached scheme. Each test gets a new fake store and a new overlay
 * whose app is already current, so a service has a cache entry to write to. Window state and
 * cursor position come from callbacks, which lets a test change them without a real window system.
 * The cache and the current store pointer belong to the whole process, so init() and cleanup()
 * have to set and undo them in order.
 */
#include "BusServiceStub.h"
#include "BusSpy.h"
#include "FakeKeymapStore.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "keymap/KeyMappingCache.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/Tips.h"
#include "keymap_editor/items/KmTouchMgr.h"

#include <QMimeData>
#include <QtTest>

#include <memory>

namespace {
const QString kOverlayApp = QStringLiteral("com.demo.overlay");

// Reads the shared cache afresh on each call, so a check sees what a service has just written. If
// the app has no entry, the result is a default record and not an error.
KeyMappingConfig cached()
{
    KeyMappingConfig record;
    KeyMappingCache::instance()->getConfig(kOverlayApp, &record);
    return record;
}
} // namespace

class OverlayServicesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void constructionMakesTheCoverWindow();
    void switchServicesWriteTheCacheToo();
    void mouseMoveModeWaitsForALoadedScheme();
    void copyNeedsExactlyTwoNames_data();
    void copyNeedsExactlyTwoNames();
    void renameTouchesOnlyTheCachedScheme();
    void focusAndTipsFollowTheSelectedItem();
    void sideEditingTurnsPlayIntoEdit();
    void visibilityFollowsModeAndItems();
    void macroEditingOpensTheEditorOnce();
    void pendingDropPositionIsTakenOnce();
    void helpersScaleAndPlace();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<KeyMappingWidget> m_overlay;
    // Read by the windowShown callback at the time of each query, so a test can flip it without
    // setting the queries again.
    bool m_windowShown = true;
};

void OverlayServicesTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    // The switch services also write the current row of the local database.
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
}

// The store must be current before the overlay loads its app, because a scheme missing from the
// cache is looked up there. The cache entry is removed first, so a scheme from an earlier test
// cannot be picked up.
void OverlayServicesTest::init()
{
    m_store = std::make_unique<FakeKeymapStore>();
    KeymapStore::setCurrent(m_store.get());
    KeyMappingCache::instance()->removeConfig(kOverlayApp);
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    KeyMappingWidget::WindowQueries queries;
    queries.foregroundApp = [] { return kOverlayApp; };
    queries.windowShown = [this] { return m_windowShown; };
    queries.cursorInRender = [] { return QPoint(12, 34); };
    m_overlay->setWindowQueries(queries);
    m_overlay->resize(720, 405);
    // Reset before the app is made current, since the callback may be asked during loading and an
    // earlier test may have left it false.
    m_windowShown = true;
    m_overlay->setCurrentApp(kOverlayApp, true);
}

// The overlay goes first because it may still use the store; the global pointer is cleared before
// the store is freed, so it never points at a deleted object.
void OverlayServicesTest::cleanup()
{
    m_overlay.reset();
    KeymapStore::setCurrent(nullptr);
    m_store.reset();
}

void OverlayServicesTest::constructionMakesTheCoverWindow()
{
    QCOMPARE(m_overlay->objectName(), QStringLiteral("CoverWindow"));
    QVERIFY(m_overlay->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(m_overlay->acceptDrops());
    QCOMPARE(m_overlay->focusPolicy(), Qt::ClickFocus);
    QVERIFY(m_overlay->windowFlags() & Qt::FramelessWindowHint);
    QWidget video;
    // Declared after its parent, so it is destroyed first. In the other order the parent would try
    // to delete an object that lives on the stack.
    KeyMappingWidget child(&video);
    QVERIFY(!child.isWindow());
    Tips *tips = m_overlay->tipsLabel();
    // The label starts hidden and disabled and takes no focus, so it cannot draw key presses away
    // from the overlay.
    QVERIFY(tips && tips->isHidden() && !tips->isEnabled());
    QCOMPARE(tips->focusPolicy(), Qt::NoFocus);
    // These values hold although init() has already made an app current: a new scheme leaves mode
    // 0, transparency 70 and no mouse mode (-1).
    QCOMPARE(m_overlay->mode(), 0);
    QCOMPARE(m_overlay->transparency(), 70);
    QCOMPARE(m_overlay->mouseMoveMode(), -1);
}

void OverlayServicesTest::switchServicesWriteTheCacheToo()
{
    struct Case
    {
        QVariant value;
        bool display;
    };
    // Only 2 turns the display off; 0, 1 and even the unlisted 7 turn it on. The closing 2 comes
    // after a true value, so it proves a real switch and not just a starting state.
    for (const Case &c : {Case{2, false}, Case{1, true}, Case{0, true}, Case{7, true}, Case{2, false}}) {
        invokeOverlayService("KEYMAPPING_SWITCH_DISPLAY_MODE", c.value);
        QCOMPARE(m_overlay->isDisplayEnabled(), c.display);
        QCOMPARE(cached().getDisplay(), c.display);
    }

    invokeOverlayService("KEYMAPPING_SWITCH_ON_OFF", true);
    QVERIFY(m_overlay->isKeyMappingEnabled());
    QVERIFY(cached().getKeyMappingEnable());
    invokeOverlayService("KEYMAPPING_UPDATE_TRANSPARENT", 40);
    QCOMPARE(m_overlay->transparency(), 40);
    QCOMPARE(cached().getTransparent(), 40);
    invokeOverlayService("KEYMAPPING_SPRINT_MODE", true);
    QVERIFY(m_overlay->sprintMode());
    // The service takes a bool but the record keeps an int, so true is stored as 1.
    QCOMPARE(cached().getSprintMode(), 1);

    // A missing argument changes nothing.
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("KEYMAPPING_UPDATE_TRANSPARENT", nullptr);
    QCOMPARE(m_overlay->transparency(), 40);
}

// While the mode is -1 the service ignores every value tried, valid or not. Loading settings with
// mode 0 opens it, and from then on a change reaches both the overlay and the cache.
void OverlayServicesTest::mouseMoveModeWaitsForALoadedScheme()
{
    for (const QVariant &value : {QVariant(0), QVariant(1), QVariant(5)}) {
        invokeOverlayService("KEYMAPPING_CHANGE_MOUSE_MODE", value);
        QCOMPARE(m_overlay->mouseMoveMode(), -1);
    }
    KeyMappingConfig record;
    record.setMouseMoveMode(0);
    m_overlay->loadSettings(record);
    invokeOverlayService("KEYMAPPING_CHANGE_MOUSE_MODE", 1);
    QCOMPARE(m_overlay->mouseMoveMode(), 1);
    QCOMPARE(cached().getMouseMoveMode(), 1);
    // Values of the wrong type change nothing.
    invokeOverlayService("KEYMAPPING_CHANGE_MOUSE_MODE", QVariant::fromValue(QPoint(1, 2)));
    QCOMPARE(m_overlay->mouseMoveMode(), 1);
}

// Each row gives the service argument and whether a copy must result. The last row has the right
// number of names but a source that is not in the store.
void OverlayServicesTest::copyNeedsExactlyTwoNames_data()
{
    QTest::addColumn<QVariant>("names");
    QTest::addColumn<bool>("copied");
    QTest::newRow("two names") << QVariant(QStringList{"Mine", "Copy"}) << true;
    QTest::newRow("one name") << QVariant(QStringList{"Mine"}) << false;
    QTest::newRow("three names") << QVariant(QStringList{"Mine", "Copy", "More"}) << false;
    QTest::newRow("not a list") << QVariant(42) << false;
    QTest::newRow("unknown source") << QVariant(QStringList{"Nowhere", "Copy"}) << false;
}

void OverlayServicesTest::copyNeedsExactlyTwoNames()
{
    QFETCH(QVariant, names);
    QFETCH(bool, copied);
    KeyMappingConfig mine;
    mine.setAppName(kOverlayApp);
    mine.setName(QStringLiteral("Mine"));
    QVERIFY(m_store->saveKeymap(mine, false));
    // The service's answer and the store are checked separately, so a reply of true without a
    // stored copy fails, and so does a copy made despite a reply of false.
    QCOMPARE(invokeOverlayService("KEYMAPPING_COPY", names), QVariant(copied));
    KeyMappingConfig copy;
    QCOMPARE(m_store->loadKeymap(kOverlayApp, copy, QStringLiteral("Copy"), 0, false), copied);
}

// The argument is the old name followed by the new one. A wrong old name or a missing new name
// leaves the record alone; only the pair "Old", "New" renames it.
void OverlayServicesTest::renameTouchesOnlyTheCachedScheme()
{
    KeyMappingConfig record;
    record.setName(QStringLiteral("Old"));
    KeyMappingCache::instance()->setConfig(kOverlayApp, record);
    invokeOverlayService("KEYMAPPING_UPDATECONFIGNAME", QStringList{"Other", "New"});
    QCOMPARE(cached().getName(), QStringLiteral("Old"));
    invokeOverlayService("KEYMAPPING_UPDATECONFIGNAME", QStringList{"Old"});
    QCOMPARE(cached().getName(), QStringLiteral("Old"));
    invokeOverlayService("KEYMAPPING_UPDATECONFIGNAME", QStringList{"Old", "New"});
    QCOMPARE(cached().getName(), QStringLiteral("New"));
    // The overlay loaded its scheme in init(), before "Old" was put in the cache, and the service
    // does not touch the name it holds.
    QVERIFY(m_overlay->configName() != QStringLiteral("New"));
}

void OverlayServicesTest::focusAndTipsFollowTheSelectedItem()
{
    // No selection: tips change nothing.
    invokeOverlayService("KEYMAPPING_UPDATETIPS", QStringLiteral("hello"));
    QVERIFY(m_overlay->tipText().isEmpty());

    auto *touch = new KmTouchMgr(4, QPoint(100, 100), Qt::Key_A, QString(), nullptr);
    m_overlay->addItem(touch);
    // The argument needs two numbers, the first being the item's id. An unknown id 9 and a list
    // with only the id both leave the selection empty; 4 with a second number selects the item.
    invokeOverlayService("KEYMAPPING_FOCUS_ITEM_KEY", QVariantList{9, 0});
    QVERIFY(!m_overlay->selectedItem());
    invokeOverlayService("KEYMAPPING_FOCUS_ITEM_KEY", QVariantList{4});
    QVERIFY(!m_overlay->selectedItem());
    invokeOverlayService("KEYMAPPING_FOCUS_ITEM_KEY", QVariantList{4, 3});
    QCOMPARE(m_overlay->selectedItem(), touch);
    QVERIFY(touch->isSelected());

    // A child widget is visible only when its window is, so the overlay must be shown before
    // isVisible() on the label can be true.
    m_overlay->show();
    invokeOverlayService("KEYMAPPING_UPDATETIPS", QStringLiteral("Press a key"));
    QCOMPARE(m_overlay->tipText(), QStringLiteral("Press a key"));
    Tips *tips = m_overlay->tipsLabel();
    QCOMPARE(tips->text(), QStringLiteral("Press a key"));
    QVERIFY(tips->isVisible());
    // Centred on the item's tip point (halves rounded down).
    QVERIFY(qAbs(tips->geometry().center().x() - touch->tipPosition().x()) <= 1);
    QCOMPARE(tips->property("conflict"), QVariant(false));

    m_overlay->showTips(touch, true);
    QCOMPARE(tips->property("conflict"), QVariant(true));
    QEvent leave(QEvent::Leave);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and its effect can be checked on the next line.
    QCoreApplication::sendEvent(m_overlay.get(), &leave);
    QVERIFY(!tips->isVisible());
}

// Switching side editing on during play moves mode 2 to edit mode 1 and makes the overlay ignore
// events. Switching it off accepts events again and drops the selection, even when the item is
// marked as in conflict.
void OverlayServicesTest::sideEditingTurnsPlayIntoEdit()
{
    auto *touch = new KmTouchMgr(1, QPoint(50, 50), Qt::Key_A, QString(), nullptr);
    m_overlay->addItem(touch);
    m_overlay->setMode(2);
    invokeOverlayService("KEYMAPPING_SIDE_EDIT_MODE", true);
    QCOMPARE(m_overlay->mode(), 1);
    QVERIFY(m_overlay->ignoreEvent());
    invokeOverlayService("KEYMAPPING_FOCUS_ITEM_KEY", QVariantList{1, 0});
    touch->setConflictItem(touch->circle());
    invokeOverlayService("KEYMAPPING_SIDE_EDIT_MODE", false);
    QVERIFY(!m_overlay->ignoreEvent());
    QVERIFY(!touch->isSelected());
    QVERIFY(!m_overlay->selectedItem());
}

// refreshVisibility() weighs the mode, the number of items and whether the window is shown. An
// empty overlay may show while editing, but in play it falls back to mode 0.
void OverlayServicesTest::visibilityFollowsModeAndItems()
{
    m_overlay->setMode(0);
    m_overlay->refreshVisibility();
    QVERIFY(!m_overlay->isVisible());

    m_overlay->setMode(1);
    m_overlay->refreshVisibility();
    QVERIFY(m_overlay->isVisible()); // empty edit overlay shows

    m_overlay->setMode(2);
    m_overlay->refreshVisibility();
    QCOMPARE(m_overlay->mode(), 0);
    QVERIFY(!m_overlay->isVisible());

    m_overlay->addItem(new KmTouchMgr(1, QPoint(50, 50), Qt::Key_A, QString(), nullptr));
    m_windowShown = false;
    // Set again because the empty refresh above changed the mode from 2 to 0.
    m_overlay->setMode(2);
    m_overlay->refreshVisibility();
    QVERIFY(!m_overlay->isVisible());
    m_windowShown = true;
    // No new setMode() is needed: a hidden window only hides the overlay and keeps play mode, so
    // it returns once the window is back.
    m_overlay->refreshVisibility();
    QVERIFY(m_overlay->isVisible());
}

void OverlayServicesTest::macroEditingOpensTheEditorOnce()
{
    // The stub answers these services in place of the real windows and counts the calls. It must
    // exist before editing starts, or the first call would not be counted.
    BusServiceStub services({"KEYMAPPING_SET_MACRO_EDITMODE", "ACTIVATE_MAIN_WINDOW", "KEYMAPPING_CHECKDIRTY",
                             "RESTORE_WINDOW_STATUS"});
    BusSpy posts({"UPDATE_CURSOR_POS"});
    invokeOverlayService("KEYMAPPING_EDITMACROS", QStringLiteral("tap 1 2"));
    QVERIFY(m_overlay->isMacroEditing());
    QVERIFY(m_overlay->ignoreEvent());
    QCOMPARE(services.count("KEYMAPPING_SET_MACRO_EDITMODE"), 1);
    // The position is the one returned by the cursorInRender callback from init().
    QCOMPARE(posts.lastPayload("UPDATE_CURSOR_POS"), QVariant(QPoint(12, 34)));
    // Macro editing is already on, so the second request must not open the editor again and the
    // count stays at 1.
    invokeOverlayService("KEYMAPPING_EDITMACROS", QStringLiteral("again"));
    QCOMPARE(services.count("KEYMAPPING_SET_MACRO_EDITMODE"), 1);
}

// A taken position is used up, so a second take returns false. When there is nothing to take, the
// output argument keeps its old value, here (7, 7).
void OverlayServicesTest::pendingDropPositionIsTakenOnce()
{
    QPoint out(7, 7);
    m_overlay->setPendingItemPos(QPoint(-255, 40));
    QVERIFY(!m_overlay->takePendingItemPos(out));
    QCOMPARE(out, QPoint(7, 7));
    m_overlay->setPendingItemPos(QPoint(30, 40));
    QVERIFY(m_overlay->takePendingItemPos(out));
    QCOMPARE(out, QPoint(30, 40));
    QVERIFY(!m_overlay->takePendingItemPos(out));

    QMimeData ours;
    ours.setData("keymappingItemData", "clickmode");
    // The drag event keeps only a pointer to the mime data, so the data is declared first and
    // outlives it. Acceptance depends on the data format, not on the position or the button.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &ours, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &enter);
    QVERIFY(enter.isAccepted());
    QMimeData other;
    other.setText("text");
    QDragEnterEvent foreign(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &foreign);
    QVERIFY(!foreign.isAccepted());
}

void OverlayServicesTest::helpersScaleAndPlace()
{
    // Halves round up: 0.5 of 101 is 50.5 and gives 51, and 0.25 of 10 is 2.5 and gives 3.
    QCOMPARE(KeyMappingWidget::scaleToPixels(0.5, 0.25, QSize(101, 10)), QPoint(51, 3));
    // The overlay is 720 x 405, and both offsets scale with its height, x being measured from the
    // right edge. 720 - 66.015 is cut to 653 and 103.275 to 103, so this helper truncates where
    // the one above rounds.
    QCOMPARE(m_overlay->defaultItemPos(69), QPoint(int(720 - 0.163 * 405), int(0.255 * 405)));
    // Far-off fractions from a file are clamped, not undefined.
    const QPoint far = KeyMappingWidget::scaleToPixels(1e300, -1e300, QSize(1920, 1080));
    // Only the signs are checked, so the exact limit of the clamp is left open.
    QVERIFY(far.x() > 0 && far.y() < 0);
}

QTEST_MAIN(OverlayServicesTest)
#include "tst_overlayservices.moc"
