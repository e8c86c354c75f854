/*
 * Drives a KeyMappingWidget with hand-made mouse, leave and drop events and checks how its items,
 * key tip and notice answer. init() gives every test a fresh overlay of 720 x 405 pixels in edit
 * mode with no scheme cached for the test app, and cleanup() drops it again. The tests send their
 * input through mouse() and stroke() straight to the overlay, so positions are overlay pixels, and
 * then read back item ids, centres, rectangles or painted pixels. Tests that ask whether a tip or
 * notice can be seen first show the overlay and wait until it is exposed.
 */
#include "FakeKeymapStore.h"
#include "OverlayWindowQueries.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include "keymap/KeyMappingCache.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/OverlayNotice.h"
#include "keymap_editor/Tips.h"
#include "keymap_editor/items/KmLOLNaviMgr.h"
#include "keymap_editor/items/KmView3DMgr.h"
#include "keymap_editor/items/KmMacrosMgr.h"
#include "keymap_editor/items/KmSkillCancelMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "keymap_editor/items/KmSwipeMgr.h"
#include "keymap_editor/items/KmWASDNaviMgr.h"
#include "keymap_editor/items/KmTouchMgr.h"
#include "widgets/AppStyle.h"

#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {
const QString kMouseApp = QStringLiteral("com.demo.mouse");
}

class OverlayMouseTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function and each data row, so no item or
    // hover state passes from one to the next.
    void init();
    void cleanup();
    void clickOnEmptySpaceAddsATouchPoint();
    void dragMovesAnItemWithinTheOverlay();
    void deleteNeedsTheReleaseOnTheButton();
    void onlyADiagonalStrokeBecomesASwipe();
    void lastSkillTakesSkillCancelAlong();
    void rangeEdgeResizesThePad();
    void macroEditorHandsItsTextToTheItem();
    void playModeLeavesItemsAlone();
    void pressOnAFreshPointWithoutAMoveMovesThePointNoSwipe();
    void hoverDrawingsAndKeyTipsGoWithTheirItem();
    void aKeyTipCoversTheItemsUnderIt();
    void viewSliderAndItsLabelStayOnThePicture();
    void secondSingleControlIsRefusedWithAWord_data();
    void secondSingleControlIsRefusedWithAWord();

private:
    void mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton);
    void stroke(const QPoint &from, const QPoint &step, int steps);

    // Members are destroyed in reverse order: the overlay goes first, then the store, and the
    // folder last.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeKeymapStore> m_store;
    std::unique_ptr<KeyMappingWidget> m_overlay;
};

void OverlayMouseTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_store = std::make_unique<FakeKeymapStore>();
    // setCurrent() gets a bare pointer; m_store keeps the object alive for the tests that follow.
    KeymapStore::setCurrent(m_store.get());
}

void OverlayMouseTest::init()
{
    // playModeLeavesItemsAlone() puts a scheme into the shared cache. Without this removal, the
    // tests after it would start with that scheme's item and their id checks would fail.
    KeyMappingCache::instance()->removeConfig(kMouseApp);
    m_overlay = std::make_unique<KeyMappingWidget>(nullptr);
    KeyMappingWidget::WindowQueries queries = overlayWindowQueries(kMouseApp);
    m_overlay->setWindowQueries(queries);
    m_overlay->resize(720, 405);
    // A widget that is not shown gets no resize event yet, so the picture's size is handed over by
    // a direct call, and before setCurrentApp() takes up the app.
    m_overlay->resizeItems(0, 0, 720, 405);
    m_overlay->setCurrentApp(kMouseApp, true);
    m_overlay->setMode(1);
}

void OverlayMouseTest::cleanup()
{
    m_overlay.reset();
}

// Builds one event and delivers it synchronously, so a test can check the result on its next line.
// The event goes to the overlay itself, whatever child widget lies at that point.
void OverlayMouseTest::mouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button)
{
    // A release reports no button as still held. A move reports the given button as held, also
    // when it stands for plain hovering before a press, so the overlay cannot tell a drag from a
    // hover by buttons() here.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, m_overlay->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &event);
}

// A whole gesture: hover, press, the moves, release. The release comes at from + step * steps, so
// (100, 100) with step (40, 0) and 3 steps ends at (220, 100). With 0 steps it is a click on the
// spot.
void OverlayMouseTest::stroke(const QPoint &from, const QPoint &step, int steps)
{
    // The move before the press lets the overlay find the item under the pointer first, as a real
    // mouse would. pressOnAFreshPointWithoutAMoveMovesThePointNoSwipe() covers a press without it.
    mouse(QEvent::MouseMove, from);
    mouse(QEvent::MouseButtonPress, from);
    QPoint at = from;
    for (int i = 0; i < steps; ++i) {
        at += step;
        mouse(QEvent::MouseMove, at);
    }
    mouse(QEvent::MouseButtonRelease, at);
}

void OverlayMouseTest::clickOnEmptySpaceAddsATouchPoint()
{
    // Two pixels of drift still count as a click, and the point is placed where the button was
    // released, at (102, 102), not where it was pressed.
    stroke(QPoint(100, 100), QPoint(1, 1), 2);
    KmBaseMgr *touch = m_overlay->itemById(1);
    QVERIFY(touch);
    QCOMPARE(touch->center(), QPoint(102, 102));
    QCOMPARE(m_overlay->selectedItem(), touch);
    // The new point is waiting for its key, which is what lets the right click below become its
    // key, stored as -2.
    QVERIFY(m_overlay->keyEditItem());
    // The next key press keys it; a right click gives a mouse key.
    mouse(QEvent::MouseButtonPress, QPoint(102, 102), Qt::RightButton);
    QCOMPARE(touch->keys(), QList<int>{-2});

    // A keyless point is reused by the next click rather than a new one made.
    touch->itemByIndex(0)->setKey(0);
    stroke(QPoint(300, 300), QPoint(0, 0), 0);
    QCOMPARE(m_overlay->itemIds(), QList<int>{1});
    // The one point was moved to the place of the click and kept its id of 1.
    QCOMPARE(touch->center(), QPoint(300, 300));
}

void OverlayMouseTest::dragMovesAnItemWithinTheOverlay()
{
    auto *touch = new KmTouchMgr(3, QPoint(100, 100), Qt::Key_A, QString(), nullptr);
    m_overlay->addItem(touch);
    stroke(QPoint(100, 100), QPoint(40, 0), 3);
    QCOMPARE(touch->center(), QPoint(220, 100));
    // Dragged past the edge it stops there.
    stroke(QPoint(220, 100), QPoint(0, 200), 3);
    // The three moves ask for y = 700. The centre is held at the overlay's height of 405, and the
    // item is not dropped for being pulled outside.
    QCOMPARE(touch->center(), QPoint(220, 405));
    QCOMPARE(m_overlay->itemIds(), QList<int>{3});
}

// Pressing the delete button and letting go elsewhere must keep the item; press and release both
// on the button remove it. The touch pointer must not be used after the second half.
void OverlayMouseTest::deleteNeedsTheReleaseOnTheButton()
{
    auto *touch = new KmTouchMgr(3, QPoint(100, 100), Qt::Key_A, QString(), nullptr);
    m_overlay->addItem(touch);
    mouse(QEvent::MouseMove, QPoint(100, 100));
    // The button's place is read after hovering the item and kept for both rounds, as the item
    // does not move in between.
    const QPoint button = touch->deleteButtonRect().center();
    mouse(QEvent::MouseMove, button);
    mouse(QEvent::MouseButtonPress, button);
    mouse(QEvent::MouseButtonRelease, QPoint(600, 300));
    QCOMPARE(m_overlay->itemIds(), QList<int>{3});
    // The last release was far from the item, so the hover is played again before the button is
    // pressed a second time.
    mouse(QEvent::MouseMove, QPoint(100, 100));
    mouse(QEvent::MouseMove, button);
    mouse(QEvent::MouseButtonPress, button);
    mouse(QEvent::MouseButtonRelease, button);
    QVERIFY(m_overlay->itemIds().isEmpty());
}

// The skill cancel control has a use only beside skills. Removing one of two skills leaves it in
// place, and removing the last one takes it away too, though its own delete button was not
// pressed.
void OverlayMouseTest::lastSkillTakesSkillCancelAlong()
{
    auto *first = new KmSkillMgr(63, QPoint(200, 200), Qt::Key_Q, 0.65f, 0, 0, QString(), m_overlay.get());
    auto *second = new KmSkillMgr(64, QPoint(450, 200), Qt::Key_E, 0.65f, 0, 0, QString(), m_overlay.get());
    m_overlay->addItem(first);
    m_overlay->addItem(second);
    m_overlay->addItem(new KmSkillCancelMgr(69, QPoint(600, 60), Qt::Key_Tab, QString(), nullptr));
    // Deletes an item as a user would. The centre and the button rectangle are read from the item
    // before the press, since the pointer is dead after the release.
    const auto removeWithButton = [this](KmBaseMgr *item) {
        mouse(QEvent::MouseMove, item->center());
        const QPoint button = item->deleteButtonRect().center();
        mouse(QEvent::MouseMove, button);
        mouse(QEvent::MouseButtonPress, button);
        mouse(QEvent::MouseButtonRelease, button);
    };
    // An open popup closes when editing ends.
    second->openSetting();
    QVERIFY(!second->featureFrame()->isHidden());
    m_overlay->setMode(2);
    QVERIFY(second->featureFrame()->isHidden());
    m_overlay->setMode(1);
    removeWithButton(first);
    // Id 63 is gone, while 64 still needs the cancel control with id 69.
    QCOMPARE(m_overlay->itemIds(), (QList<int>{64, 69}));
    removeWithButton(second);
    QVERIFY(m_overlay->itemIds().isEmpty());
}

void OverlayMouseTest::rangeEdgeResizesThePad()
{
    auto *pad = new KmWASDNaviMgr(59, QPoint(200, 200), Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D, 70, 0, QString(),
                                  nullptr);
    m_overlay->addItem(pad);
    // From the right edge of the range square outwards by 30 px.
    stroke(QPoint(268, 200), QPoint(10, 0), 3);
    // The press at x = 268 lies 2 px inside the edge at 200 + 70. The range follows the pointer
    // and not the distance dragged: the release at 298 gives 298 - 200 = 98, not 70 + 30.
    QCOMPARE(pad->range(), 98);
    // Resizing must leave the middle where it was.
    QCOMPARE(KmBaseMgr::rectCenter(pad->centerItem()->rect()), QPoint(200, 200));
    // Dragging the pad picture moves the whole pad.
    stroke(QPoint(200, 200), QPoint(0, 10), 2);
    QCOMPARE(KmBaseMgr::rectCenter(pad->rangeItem()->rect()), QPoint(200, 220));
}

// The setting button of a macro item opens the macro editor. The text comes back through the
// service call KEYMAPPING_EXIT_MACROS, which both replaces the item's old script and ends the
// editing state.
void OverlayMouseTest::macroEditorHandsItsTextToTheItem()
{
    auto *macro = new KmMacrosMgr(7, QPoint(200, 200), Qt::Key_M, QStringLiteral("old"), QString(), nullptr);
    m_overlay->addItem(macro);
    mouse(QEvent::MouseMove, QPoint(200, 200));
    const QPoint button = macro->settingButtonRect().center();
    mouse(QEvent::MouseMove, button);
    mouse(QEvent::MouseButtonPress, button);
    mouse(QEvent::MouseButtonRelease, button);
    QVERIFY(m_overlay->isMacroEditing());
    invokeOverlayService("KEYMAPPING_EXIT_MACROS", QStringLiteral("press 100 100"));
    QCOMPARE(macro->script(), QStringLiteral("press 100 100"));
    QVERIFY(!m_overlay->isMacroEditing());
}

// Both strokes start on empty space and take 30 moves, so the direction decides between them. The
// flat one ends 300 px to the right and leaves nothing; the diagonal one ends at (250, 250) and
// makes the first swipe, with id 51.
void OverlayMouseTest::onlyADiagonalStrokeBecomesASwipe()
{
    // Long and flat: no swipe, and released far away it is no click either.
    stroke(QPoint(100, 100), QPoint(10, 0), 30);
    QVERIFY(m_overlay->itemIds().isEmpty());
    stroke(QPoint(100, 100), QPoint(5, 5), 30);
    auto *swipe = qobject_cast<KmSwipeMgr *>(m_overlay->itemById(51));
    QVERIFY(swipe);
    const QList<QPointF> track = swipe->track();
    // The pointer passed 31 places, so the track must have been thinned to 20 points or fewer. The
    // two checks below make sure the thinning keeps both ends.
    QVERIFY(track.size() >= 2 && track.size() <= 20);
    QCOMPARE(track.first(), QPointF(100, 100));
    QCOMPARE(track.last(), QPointF(250, 250));
}

// In mode 2 neither a click nor a drag that starts on an item may add, move or select for change.
// The same mode must paint key hints while the scheme has key mapping on, and nothing while it is
// off.
void OverlayMouseTest::playModeLeavesItemsAlone()
{
    KeyMappingConfig scheme;
    scheme.setAppName(kMouseApp);
    scheme.setKeyMappingEnable(true);
    scheme.setKeyItemKey(0, Qt::Key_Q);
    // Scheme coordinates are twice those of a 720 x 405 overlay, so 200, 200 is shown at (100,
    // 100). Key slot 0 becomes the item with id 1.
    scheme.setKeyItemX(0, 200);
    scheme.setKeyItemY(0, 200);
    KeyMappingCache::instance()->setConfig(kMouseApp, scheme);
    m_overlay->setCurrentApp(kMouseApp, true);
    m_overlay->setMode(2);
    stroke(QPoint(100, 100), QPoint(0, 0), 0);
    stroke(QPoint(100, 100), QPoint(40, 0), 3);
    QCOMPARE(m_overlay->itemIds(), QList<int>{1});
    QCOMPARE(m_overlay->itemById(1)->center(), QPoint(100, 100));

    // Hints paint while key mapping is on; nothing at all when it is off.
    const auto painted = [this] { return paintsIn(m_overlay.get(), m_overlay->rect()); };
    QVERIFY(painted());
    // Play mode is left before the scheme is swapped and entered again afterwards, so that the
    // hints are drawn anew from the changed scheme.
    m_overlay->setMode(0);
    scheme.setKeyMappingEnable(false);
    KeyMappingCache::instance()->setConfig(kMouseApp, scheme);
    m_overlay->setCurrentApp(kMouseApp, true);
    m_overlay->setMode(2);
    QVERIFY(!painted());
}

// The events are sent one by one because stroke() would begin with a move, and its absence is the
// point here. The drag is as long and diagonal as the one that makes a swipe elsewhere, so a press
// that missed the new point would show up as item 51.
void OverlayMouseTest::pressOnAFreshPointWithoutAMoveMovesThePointNoSwipe()
{
    // A click makes a point; the next press lands on it before any move.
    mouse(QEvent::MouseButtonPress, QPoint(100, 100));
    mouse(QEvent::MouseButtonRelease, QPoint(100, 100));
    KmBaseMgr *point = m_overlay->itemById(1);
    QVERIFY(point);
    mouse(QEvent::MouseButtonPress, QPoint(100, 100));
    QPoint at(100, 100);
    for (int i = 0; i < 30; ++i) {
        at += QPoint(5, 5);
        mouse(QEvent::MouseMove, at);
    }
    mouse(QEvent::MouseButtonRelease, at);
    QCOMPARE(point->center(), QPoint(250, 250));
    QCOMPARE(m_overlay->itemIds(), QList<int>{1});
    QVERIFY(!m_overlay->itemById(51));
}

void OverlayMouseTest::hoverDrawingsAndKeyTipsGoWithTheirItem()
{
    // isVisible() is false for a child of a hidden window, so the tip checks need the overlay on
    // screen.
    m_overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay.get()));
    auto *skill = new KmSkillMgr(63, QPoint(360, 200), Qt::Key_Q, 0.65f, 0, 0, QString(), m_overlay.get());
    m_overlay->addItem(skill);
    mouse(QEvent::MouseMove, QPoint(360, 200));
    QVERIFY(skill->isHovered());
    // The pointer leaves the picture: the range circle goes with it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_overlay.get(), &leave);
    QVERIFY(!skill->isHovered());

    // Two keyless points ask the same: the tip moves to the one hovered.
    auto *a = new KmTouchMgr(1, QPoint(100, 300), 0, QString(), m_overlay.get());
    auto *b = new KmTouchMgr(2, QPoint(300, 300), 0, QString(), m_overlay.get());
    m_overlay->addItem(a);
    m_overlay->addItem(b);
    mouse(QEvent::MouseMove, QPoint(100, 300));
    QVERIFY(m_overlay->tipsLabel()->isVisible());
    // One pixel of slack, as the centre of a label with an even width cannot fall exactly on the
    // item's x.
    QVERIFY(qAbs(m_overlay->tipsLabel()->geometry().center().x() - 100) <= 1);
    mouse(QEvent::MouseMove, QPoint(300, 300));
    QVERIFY(qAbs(m_overlay->tipsLabel()->geometry().center().x() - 300) <= 1);
    // Dragged off the picture's edge, the point is let go unselected: its
    // tip goes with the selection.
    mouse(QEvent::MouseButtonPress, QPoint(300, 300));
    for (int y = 340; y <= 700; y += 60)
        mouse(QEvent::MouseMove, QPoint(300, y));
    QVERIFY(m_overlay->tipsLabel()->isVisible());
    mouse(QEvent::MouseButtonRelease, QPoint(300, 700));
    // The pointer went to y = 700 but the point stopped at the lower edge, so the release did not
    // land on it.
    QCOMPARE(b->center(), QPoint(300, 405));
    QVERIFY(!m_overlay->keyEditItem());
    QVERIFY(!m_overlay->tipsLabel()->isVisible());

    // A tip of several lines hangs below its item, never over it.
    m_overlay->tipsLabel()->setMinimumHeight(120);
    mouse(QEvent::MouseMove, QPoint(360, 200));
    QVERIFY(m_overlay->tipsLabel()->isVisible());
    QVERIFY2(m_overlay->tipsLabel()->geometry().top() > skill->tipPosition().y() - 26,
             qPrintable(QStringLiteral("tip top %1, item bottom %2")
                            .arg(m_overlay->tipsLabel()->geometry().top())
                            .arg(skill->tipPosition().y() - 26)));
    m_overlay->tipsLabel()->setMinimumHeight(0);

    // Near the left edge the skill's tip stays readable inside the picture.
    skill->moveBy(QPoint(2 - 360, 0));
    mouse(QEvent::MouseMove, QPoint(3, 200));
    QVERIFY(m_overlay->tipsLabel()->isVisible());
    QVERIFY(m_overlay->rect().contains(m_overlay->tipsLabel()->geometry()));
}

// Compares two pictures of the overlay, one with an item under the tip and one with it moved away.
// If the tip let anything through, the pixels inside it would differ.
void OverlayMouseTest::aKeyTipCoversTheItemsUnderIt()
{
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
    // A failing QVERIFY returns from the function at once; the guard takes the application-wide
    // style sheet off on that way out as well.
    auto plainStyle = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    m_overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay.get()));
    auto *asking = new KmTouchMgr(1, QPoint(200, 150), 0, QString(), m_overlay.get());
    m_overlay->addItem(asking);
    mouse(QEvent::MouseMove, QPoint(200, 150));
    Tips *tip = m_overlay->tipsLabel();
    QVERIFY(tip->isVisible());
    const QRect covered = tip->geometry();
    // The next item's key lies right under the tip's text.
    auto *next = new KmTouchMgr(2, covered.center(), Qt::Key_C, QString(), m_overlay.get());
    m_overlay->addItem(next);
    QVERIFY(covered.intersects(next->itemByIndex(0)->rect()));
    const QImage over = m_overlay->grab().toImage();
    next->moveBy(QPoint(0, 200));
    QVERIFY(!covered.intersects(next->itemByIndex(0)->rect()));
    const QImage away = m_overlay->grab().toImage();
    QVERIFY(tip->isVisible());
    // The comparison means something only if the tip neither moved nor changed its size between
    // the two pictures.
    QCOMPARE(tip->geometry(), covered);
    // Inside its rounded corners the tip shows nothing of what lies under it.
    const QRect inside = covered.adjusted(6, 6, -6, -6);
    QCOMPARE(over.copy(inside), away.copy(inside));
}

// The limit at the edges is the whole painted extent, with slider and label, and not just the
// centre. Each stroke starts from middle() as it is then, because the last one has moved the view.
void OverlayMouseTest::viewSliderAndItsLabelStayOnThePicture()
{
    auto *view = new KmView3DMgr(70, QPoint(360, 200), Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, 10,
                                 QString(), m_overlay.get());
    m_overlay->addItem(view);
    // The middle of the view, from its up key's place above it.
    const auto middle = [view] {
        const QRect up = view->itemByIndex(0)->rect();
        return QPoint(up.left() + 19, up.top() + 55);
    };
    // Dragged hard against each edge in turn.
    stroke(middle(), QPoint(-100, -60), 6);
    QVERIFY(m_overlay->rect().contains(view->paintedExtent()));
    // The view must reach the edge itself and not stop short of it.
    QCOMPARE(view->paintedExtent().left(), 0);
    stroke(middle(), QPoint(120, 80), 8);
    QVERIFY(m_overlay->rect().contains(view->paintedExtent()));
    // Back from the edge it follows the pointer again.
    const QPoint before = middle();
    stroke(before, QPoint(-20, -20), 2);
    QCOMPARE(middle(), before - QPoint(40, 40));
}

void OverlayMouseTest::secondSingleControlIsRefusedWithAWord_data()
{
    // The explicit QByteArray matches the first column's type, while a plain literal is stored as
    // a QString, which is what the last column needs.
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("why");
    QTest::newRow("second keyboard pad") << QByteArray("direct2") << 59 << "Tips_OneDirectionPadOnly";
    // A pad of the other navigation mode is a pad all the same.
    QTest::newRow("keyboard pad beside a mouse pad") << QByteArray("direct") << 60 << "Tips_OneDirectionPadOnly";
    QTest::newRow("second 3D view") << QByteArray("3dview") << 70 << "Tips_ControlAlreadyPlaced";
}

// Places one control, drops a tool of the same kind and expects the old item alone to remain, with
// a notice giving the reason. The drop at (500, 100) is away from the pads in the lower left
// corner.
void OverlayMouseTest::secondSingleControlIsRefusedWithAWord()
{
    QFETCH(QByteArray, tool);
    QFETCH(int, existing);
    QFETCH(QString, why);
    m_overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay.get()));
    KmBaseMgr *first = nullptr;
    if (existing == 59)
        first = new KmWASDNaviMgr(59, QPoint(20, 380), Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D, 70, 0, QString(),
                                  m_overlay.get());
    else if (existing == 60)
        first = new KmLOLNaviMgr(60, QPoint(20, 380), Qt::Key_S, Qt::Key_V, 1.5f, QString(), QString(), QString(),
                                 m_overlay.get());
    else
        first = new KmView3DMgr(70, QPoint(360, 200), Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, 10,
                                QString(), m_overlay.get());
    m_overlay->addItem(first);
    QMimeData data;
    // The tool's name travels as the bytes of this format. Both events below keep a pointer to
    // data, so it has to outlive them.
    data.setData(QStringLiteral("keymappingItemData"), tool);
    // A drop reaches only the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(500, 100), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &enter);
    QDropEvent drop(QPointF(500, 100), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_overlay.get(), &drop);
    QCOMPARE(m_overlay->itemIds(), QList<int>{existing});
    QVERIFY(m_overlay->notice()->isShown());
    QCOMPARE(m_overlay->notice()->text(), why);
    QVERIFY(m_overlay->rect().contains(m_overlay->notice()->label()->geometry()));
    // The word stays while the pointer moves on.
    mouse(QEvent::MouseMove, QPoint(300, 300));
    QVERIFY(m_overlay->notice()->isShown());
    // On a narrow picture it breaks into lines and stays inside all the same.
    m_overlay->resize(160, 405);
    m_overlay->notice()->show(QStringLiteral("a long word of warning that is much wider than the picture"), QPoint(150, 20),
                              true);
    // The notice is asked for at x = 150 on a picture 160 px wide, so it has to be both wrapped
    // and pushed to the left.
    QVERIFY(m_overlay->rect().contains(m_overlay->notice()->label()->geometry()));
}

// The test class is declared in this .cpp, so its moc output has to be included at the end.
QTEST_MAIN(OverlayMouseTest)
#include "tst_overlaymouse.moc"
