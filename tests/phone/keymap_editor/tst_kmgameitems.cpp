/*
 * Exercises the keymap editor's items without showing a window: a test builds items from literal
 * values or from a record, drives them with calls such as select, dragHandle, updateHover and
 * moveBy, then reads back rectangles, saved records and runtime mappings. Records take a full
 * circle: the factory builds items from them at half scale and saveTo writes them back at double
 * scale, so the result must equal the start. The touch managers are process-wide singletons, so
 * mappings pushed by one test would still be there in the next; init clears three of them and
 * gives each run a fresh overlay widget of known size. Several expected positions depend on that
 * size.
 */
#include "BusServiceStub.h"
#include "EnglishTexts.h"
#include "WidgetTestEnv.h"

#include "bus/MessageCenter.h"
#include "input/CooperateTouchMgr.h"
#include "input/MacrosTouchMgr.h"
#include "input/MoveTouchMgr.h"
#include "input/RepeatTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "input/SkillTouchMgr.h"
#include "input/View3dTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/KmItemFactory.h"
#include "keymap_editor/items/KmCooperateMgr.h"
#include "keymap_editor/items/KmGpsMgr.h"
#include "keymap_editor/items/KmGravityMgr.h"
#include "keymap_editor/items/KmLOLNaviMgr.h"
#include "keymap_editor/items/KmMacrosMgr.h"
#include "keymap_editor/items/KmRecordMgr.h"
#include "keymap_editor/items/KmRepeatMgr.h"
#include "keymap_editor/items/KmShotAimMgr.h"
#include "keymap_editor/items/KmSkillMgr.h"
#include "keymap_editor/items/KmView3DMgr.h"
#include "keymap_editor/items/KmWASDNaviMgr.h"
#include "keymap_editor/items/SkillFeatureFrame.h"
#include "widgets/RodeCheckBox.h"
#include "widgets/RodePushButton.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <limits>
#include <memory>

// Lets a whole record be a test data column: addColumn and QFETCH find the type through Qt's
// meta-type system. The macro has to stand at global scope, outside the namespace below, and
// before the type is first used that way.
Q_DECLARE_METATYPE(KeyMappingConfig)

namespace {
// Builds the items of a record at half the record frame, as the overlay does.
QList<KmBaseMgr *> buildHalf(const KeyMappingConfig &record, int naviMode, QWidget *parent)
{
    // The factors turn record coordinates into widget coordinates: x 300 in the record becomes 150
    // on screen. The records in these tests use even positions, so halving loses nothing and
    // saveAll can restore them exactly.
    KmItemFactory::Context context;
    context.fx = 0.5;
    context.fy = 0.5;
    context.naviMode = naviMode;
    context.parent = parent;
    QList<KmBaseMgr *> items;
    // The factory hands its items over one by one through the callback. The list holds plain
    // pointers, and the tests that call this delete the items themselves with qDeleteAll.
    KmItemFactory::build(record, context, [&items](KmBaseMgr *item) { items.append(item); });
    return items;
}

// Collects the items into one new record. The factors 2.0 undo the 0.5 of buildHalf, so 150
// becomes 300 again. A field that no item writes keeps its default, which is how a lost value
// shows up in a comparison.
KeyMappingConfig saveAll(const QList<KmBaseMgr *> &items)
{
    KeyMappingConfig out;
    for (KmBaseMgr *item : items)
        item->saveTo(&out, 2.0, 2.0);
    return out;
}

// Returns the first item of type T in list order, or null if there is none. The match uses
// qobject_cast, so T has to be a QObject class with its own Q_OBJECT macro.
template <typename T>
T *findItem(const QList<KmBaseMgr *> &items)
{
    for (KmBaseMgr *item : items) {
        if (auto *found = qobject_cast<T *>(item))
            return found;
    }
    return nullptr;
}

// Paints an item's edit picture and tells whether anything was drawn.
bool paintsSomething(KmBaseMgr *item, const QSize &size)
{
    // A new QImage holds undefined pixels, so it is filled with full transparency first; after
    // that, a pixel with non-zero alpha can only come from the painter. The format needs an alpha
    // channel for this to work.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item->paintEdit(&painter);
    item->paintHint(&painter, 0);
    // Painting is finished before the pixels are read.
    painter.end();
    // Samples every second pixel of every second row, about a quarter of the image, and stops at
    // the first hit. That is enough for pictures many pixels wide, but a line one pixel thick on
    // an odd row or column would go unnoticed.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (qAlpha(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}
} // namespace

// QtTest finds the private slots by name. initTestCase runs once, init and cleanup run around each
// test function and around each row of its data, and a slot ending in _data fills the table for
// the slot of the same name without that ending.
class KmGameItemsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void picturesKeepTheirSizes();
    void recordsRoundTripThroughTheItems_data();
    void recordsRoundTripThroughTheItems();
    void itemsReachTheRuntime();
    void wasdRangeEdgeAndCursorShapes_data();
    void wasdRangeEdgeAndCursorShapes();
    void wasdRangeDragKeepsTheMinimum();
    void wasdModeButtonCyclesAndTellsTheTip();
    void wasdCountsKeysInTwoOrders();
    void vehicleModeMovesTheHints();
    void mouseDrivenPadDistanceTrack_data();
    void mouseDrivenPadDistanceTrack();
    void mouseDrivenPadLayoutAndHitArea();
    void aimSlidersClampAtTheirEnds_data();
    void aimSlidersClampAtTheirEnds();
    void aimTipsAndKeylessAim();
    void skillRangeSliderAndCircle();
    void skillPopupModesDriveTheFeatureBits();
    void skillPopupHidesTheSixthBoxInMouseNavigation();
    void skillPopupOpensBesideOrAbove();
    void skillPopupHintWaitsAndSurvivesDeletion();
    void keylessSkillStillReachesTheRuntime();
    void outOfRangeValuesStayDrawable();
    void keyTextsComeBackAsTheirKinds_data();
    void keyTextsComeBackAsTheirKinds();
    void scriptKeysWithoutScriptVanish();
    void repeatCountStaysWithinItsSteps();
    void cooperatePointsMoveOneAtATime();
    void gpsAndTiltCountKeysTheirOwnWays();
    void viewIntervalSliderAndRuntimeBound();

private:
    // Stands in for the editor's overlay and serves as parent for items that need a widget, above
    // all the skills, which have no popup and no layout without one.
    std::unique_ptr<QWidget> m_overlay;
};

void KmGameItemsTest::initTestCase()
{
    // When this check fails, QtTest runs none of the test functions, so later failures are not
    // mistaken for faults in the items.
    QVERIFY(WidgetTestEnv::setUp());
}

void KmGameItemsTest::init()
{
    m_overlay = std::make_unique<QWidget>();
    // The size is part of the expected results: the skill's range circle must be centred on (720,
    // 405), and the popup decides its side by the distance to the right edge at 1440.
    m_overlay->resize(1440, 810);
    // Checks such as "S stays unmapped" or "no view centre" hold only if nothing is left from an
    // earlier test. The macro manager is cleared inside the test that asks it for a missing
    // mapping.
    MoveTouchMgr::getInstance()->clear();
    ShotTouchMgr::getInstance()->clear();
    SkillTouchMgr::getInstance()->clear();
}

void KmGameItemsTest::cleanup()
{
    // Runs after the test function has returned, so items on that function's stack are already
    // destroyed when their parent widget goes.
    m_overlay.reset();
}

void KmGameItemsTest::picturesKeepTheirSizes()
{
    // The pad works without a parent widget, so null is enough here; the skill further down gets
    // the overlay because its layout depends on one.
    KmWASDNaviMgr wasd(59, QPoint(300, 300), 0, 0, 0, 0, 70, 0, QString(), nullptr);
    QCOMPARE(wasd.centerItem()->rect().size(), QSize(98, 98));
    QCOMPARE(wasd.modeItem()->rect().size(), QSize(20, 20));
    KmLOLNaviMgr lol(60, QPoint(300, 300), 0, 0, 1.5f, QString(), QString(), QString(), nullptr);
    // The rectangles fix the gaps as well as the sizes. The main picture covers x 252 to 349, the
    // two keys start at 357, 7 px further right, and the second key begins at 252 + 47 = 299,
    // directly under the first. The dock ends at x 241, 10 px left of the picture.
    QCOMPARE(lol.mainItem()->rect(), QRect(252, 252, 98, 98));
    QCOMPARE(lol.stopItem()->rect(), QRect(357, 252, 47, 47));
    QCOMPARE(lol.lockItem()->rect(), QRect(357, 299, 47, 47));
    QCOMPARE(lol.dockItem()->rect(), QRect(232, 268, 10, 76));
    KmShotAimMgr aim(62, QPoint(300, 300), 0, 1, 1, QString(), nullptr);
    QCOMPARE(aim.aimItem()->rect().size(), QSize(78, 78));
    QCOMPARE(aim.hDockOffset(), QPoint(-55, 7));
    QCOMPARE(aim.vDockOffset(), QPoint(65, 7));
    QCOMPARE(aim.cursor(0)->rect().size(), QSize(18, 9));
    KmSkillMgr skill(63, QPoint(300, 300), 0, 0.65f, 0, 0, QString(), m_overlay.get());
    QCOMPARE(skill.skillItem()->rect().size(), QSize(68, 68));
    QCOMPARE(skill.rangeDock()->rect().size(), QSize(30, 64));
    QCOMPARE(skill.dockOffset(), QPoint(-49, 1));
    // The four items share the centre (300, 300), so a canvas of 700 px holds the pictures
    // measured above. The class name in the message tells which one stayed blank.
    for (KmBaseMgr *item : QList<KmBaseMgr *>{&wasd, &lol, &aim, &skill})
        QVERIFY2(paintsSomething(item, QSize(700, 700)), item->metaObject()->className());
}

void KmGameItemsTest::recordsRoundTripThroughTheItems_data()
{
    // The mode decides which pad the factory builds from the same position fields: 0 gives the pad
    // with four direction keys, 1 the mouse-driven one.
    QTest::addColumn<int>("naviMode");
    QTest::addColumn<KeyMappingConfig>("record");

    KeyMappingConfig wasd;
    wasd.setWasdX(300);
    wasd.setWasdY(600);
    wasd.setNaviUpKey(Qt::Key_W);
    wasd.setNaviDownKey(Qt::Key_S);
    // One direction is left without a key on purpose. The 0 has to come back in its own place,
    // with the other three keys not shifting to fill it.
    wasd.setNaviLeftKey(0);
    wasd.setNaviRightKey(Qt::Key_D);
    wasd.setNaviRange(180);
    wasd.setNaviFastMode(2);
    wasd.setNaviWasdDesc(QStringLiteral("walk"));
    QTest::newRow("wasd pad") << 0 << wasd;

    KeyMappingConfig lol;
    lol.setWasdX(300);
    lol.setWasdY(600);
    lol.setNaviStopKey(Qt::Key_S);
    lol.setNaviLockKey(Qt::Key_V);
    lol.setNaviStopModulus(4.5f);
    lol.setNaviLolDesc(QStringLiteral("go"));
    lol.setNaviStopDesc(QStringLiteral("stop"));
    lol.setNaviLockDesc(QStringLiteral("lock"));
    QTest::newRow("mouse-driven pad") << 1 << lol;

    // The two sensitivities differ, so exchanging the horizontal and vertical value on the way
    // through would be noticed.
    KeyMappingConfig aim;
    aim.setShotViewX(900);
    aim.setShotViewY(400);
    aim.setShootMode(Qt::Key_QuoteLeft);
    aim.setShootViewSen(1.5f);
    aim.setShootViewVSen(0.25f);
    aim.setShotAimDesc(QStringLiteral("aim"));
    QTest::newRow("aim") << 0 << aim;

    KeyMappingConfig skills;
    // Slots 0 and 4 are used and the ones between stay empty, which shows that a skill is saved by
    // its own slot number and not by its place in the list of items.
    skills.setSkillX(0, 1100);
    skills.setSkillY(0, 700);
    skills.setSkillKey(0, Qt::Key_Q);
    // 0x12 sets both mode bits, 0x02 and 0x10, a combination the popup's mode buttons do not
    // produce. Loading and saving without a click must not tidy it up.
    skills.setSkillFeatures(0, 0x12);
    skills.setSkillRange(0, 0.9f);
    skills.setSkillDesc(0, QStringLiteral("first"));
    skills.setSkillX(4, 1300);
    skills.setSkillY(4, 500);
    skills.setSkillKey(4, -2);
    // 0x25 is 0x20 + 0x04 + 0x01. In mouse navigation the popup has no visible box for 0x20, yet
    // the bit has to survive.
    skills.setSkillFeatures(4, 0x25);
    skills.setSkillRange(4, 0.3f);
    QTest::newRow("skills, one on the right button, bit 5 in mouse navigation") << 1 << skills;

    // Two items share this record and write into the same output, so saving one must leave the
    // fields of the other alone.
    KeyMappingConfig sensors;
    sensors.setGpsX(200);
    sensors.setGpsY(600);
    sensors.setGpsNorthKey(Qt::Key_I);
    sensors.setGpsSouthKey(Qt::Key_K);
    sensors.setGpsWestKey(0);
    sensors.setGpsEastKey(Qt::Key_L);
    // A stored range below the drag minimum stays as it is.
    sensors.setGpsRange(40);
    sensors.setGpsDesc(QStringLiteral("walk"));
    sensors.setGravityAcclX(700);
    sensors.setGravityAcclY(400);
    sensors.setTiltUpKey(Qt::Key_Up);
    sensors.setTiltDownKey(Qt::Key_Down);
    sensors.setTiltLeftKey(Qt::Key_Left);
    sensors.setTiltRightKey(0);
    sensors.setGAccelDesc(QStringLiteral("tilt"));
    QTest::newRow("gps and tilt") << 0 << sensors;

    KeyMappingConfig view;
    view.setView3dX(1000);
    view.setView3dY(300);
    view.setView3dUpKey(Qt::Key_Up);
    view.setView3dDownKey(Qt::Key_Down);
    view.setView3dLeftKey(Qt::Key_Left);
    view.setView3dRightKey(Qt::Key_Right);
    // Outside the slider: kept as stored.
    view.setView3dTimeout(0);
    view.setView3dDesc(QStringLiteral("look"));
    QTest::newRow("3d view") << 0 << view;
}

void KmGameItemsTest::recordsRoundTripThroughTheItems()
{
    QFETCH(int, naviMode);
    QFETCH(KeyMappingConfig, record);
    const QList<KmBaseMgr *> items = buildHalf(record, naviMode, m_overlay.get());
    // Without items the saved record would be empty; stopping here separates a factory that built
    // nothing from an item that lost a value.
    QVERIFY(!items.isEmpty());
    const KeyMappingConfig saved = saveAll(items);
    QVERIFY(record.isSame(saved));
    // These comparisons are reached only after isSame has agreed. They hold the ranges, modes,
    // feature bits and timeouts to equality on their own, without relying on which fields isSame
    // looks at.
    QCOMPARE(saved.getNaviRange(), record.getNaviRange());
    QCOMPARE(saved.getNaviFastMode(), record.getNaviFastMode());
    QCOMPARE(saved.getNaviStopModulus(), record.getNaviStopModulus());
    QCOMPARE(saved.getShootViewVSen(), record.getShootViewVSen());
    for (int j = 0; j < KeyMappingConfig::kSkillItemCount; ++j) {
        QCOMPARE(saved.getSkillFeatures(j), record.getSkillFeatures(j));
        QCOMPARE(saved.getSkillKey(j), record.getSkillKey(j));
    }
    QCOMPARE(saved.getGpsRange(), record.getGpsRange());
    QCOMPARE(saved.getView3dTimeout(), record.getView3dTimeout());
    qDeleteAll(items);
}

void KmGameItemsTest::itemsReachTheRuntime()
{
    // The origin is added to item positions on the way to the runtime. It differs in x and y so
    // that a swapped or forgotten offset shows: the skill at (500, 300) must arrive at (510, 320).
    const QPoint origin(10, 20);
    KmWASDNaviMgr wasd(59, QPoint(300, 300), Qt::Key_W, 0, Qt::Key_A, Qt::Key_D, 90, 1, QString(), nullptr);
    wasd.applyToRuntime(origin);
    MoveTouchMgr *move = MoveTouchMgr::getInstance();
    QVERIFY(move->isMapped(Qt::Key_W));
    QVERIFY(move->isMapped(Qt::Key_D));
    // A direction without a key hands 0 on: S stays unmapped.
    QVERIFY(!move->isMapped(Qt::Key_S));

    KmShotAimMgr aim(62, QPoint(400, 300), Qt::Key_QuoteLeft, 1.0f, 2.0f, QString(), nullptr);
    aim.applyToRuntime(origin);
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    QVERIFY(shot->isMapped(Qt::Key_QuoteLeft));
    QVERIFY(shot->hasViewCentre());
    // The runtime does not get the slider value as it is. Both expectations fit the value squared,
    // plus 0.2, halved: 1.0 gives 0.6 and 2.0 gives 2.1. The value 1.0 alone could not reveal the
    // squaring, which is why the second axis uses 2.0.
    QCOMPARE(shot->sensitivityX(), (1.0f + 0.2f) / 2);
    QCOMPARE(shot->sensitivityY(), (4.0f + 0.2f) / 2);

    KmSkillMgr skill(65, QPoint(500, 300), Qt::Key_E, 0.65f, 0x04, 0, QString(), m_overlay.get());
    skill.applyToRuntime(origin);
    SkillTouchMgr *skills = SkillTouchMgr::getInstance();
    // Skill indexes start at 63 for slot 0, so index 65 is slot 2.
    QCOMPARE(skills->findSlot(Qt::Key_E), 2);
    QCOMPARE(skills->skillCentre(2), QPointF(510, 320));
}

void KmGameItemsTest::wasdRangeEdgeAndCursorShapes_data()
{
    // The offset is measured from the pad's centre. A shape of -1 means that there is no edge
    // under the point and nothing to drag.
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("shape");
    // Range 70 around (300, 300): the square spans 231..370, the band is 5 px.
    QTest::newRow("centre") << QPoint(0, 0) << -1;
    QTest::newRow("just inside the band") << QPoint(64, 0) << -1;
    // The first column of the band: 300 + 65 = 365 is exactly 5 px from the last column at 370,
    // while 364 in the row before is one too far in. The y offset of 40 keeps the point away from
    // the corners.
    QTest::newRow("right edge") << QPoint(65, 40) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom edge") << QPoint(-40, 67) << int(Qt::SizeVerCursor);
    QTest::newRow("beyond the square counts") << QPoint(0, -100) << int(Qt::SizeVerCursor);
    // Near two edges at once the cursor turns diagonal. Lower right lies on the falling diagonal
    // and upper right on the rising one, so the two corners need different shapes.
    QTest::newRow("lower right corner") << QPoint(68, 68) << int(Qt::SizeFDiagCursor);
    QTest::newRow("upper right corner") << QPoint(68, -68) << int(Qt::SizeBDiagCursor);
}

void KmGameItemsTest::wasdRangeEdgeAndCursorShapes()
{
    QFETCH(QPoint, offset);
    QFETCH(int, shape);
    KmWASDNaviMgr pad(59, QPoint(300, 300), 0, 0, 0, 0, 70, 0, QString(), nullptr);
    // The square is twice the range wide. With an even width no pixel is the exact middle, so it
    // reaches 69 px left of the centre and 70 px right of it.
    QCOMPARE(pad.rangeItem()->rect(), QRect(231, 231, 140, 140));
    QCOMPARE(pad.cursorShapeAt(QPoint(300, 300) + offset), shape);
    KmBaseItem *handle = nullptr;
    QString tip;
    // The cursor shape and the draggable handle have to agree: where a resize cursor shows, a
    // press must find the range square, and elsewhere the handle stays null.
    QCOMPARE(pad.handleAt(QPoint(300, 300) + offset, handle, tip), shape != -1);
    QCOMPARE(handle, shape != -1 ? pad.rangeItem() : nullptr);
}

void KmGameItemsTest::wasdRangeDragKeepsTheMinimum()
{
    KmWASDNaviMgr pad(59, QPoint(300, 300), 0, 0, 0, 0, 70, 0, QString(), nullptr);
    // The pointer's distance from the centre becomes the range: 120 px to the right gives 120 and
    // a square 240 px wide. The centre stays fixed, so both sides move together.
    pad.dragHandle(QPoint(300 + 120, 310), pad.rangeItem());
    QCOMPARE(pad.range(), 120);
    QCOMPARE(pad.rangeItem()->rect().width(), 240);
    QCOMPARE(KmBaseMgr::rectCenter(pad.rangeItem()->rect()), QPoint(300, 300));
    // A pointer almost on the centre would give a range of about 2; the drag stops at 70 instead.
    // This minimum belongs to dragging, as smaller stored ranges are kept.
    pad.dragHandle(QPoint(301, 302), pad.rangeItem());
    QCOMPARE(pad.range(), 70);
    // A half pixel further counts as one more.
    pad.dragHandle(QPointF(300, 300).toPoint() + QPoint(0, 80), pad.rangeItem());
    QCOMPARE(pad.range(), 80);
    // The saved range is the shown one in the record frame, truncated.
    KeyMappingConfig out;
    // The range follows the horizontal factor: 80 × 1.44 = 115.2, cut to 115. The vertical factor
    // of 1.0 would have left it at 80.
    pad.saveTo(&out, 1440.0 / 1000, 1.0);
    QCOMPARE(out.getNaviRange(), 115);
    // Dragging another sub-item changes nothing.
    pad.dragHandle(QPoint(900, 900), pad.centerItem());
    QCOMPARE(pad.range(), 80);
}

void KmGameItemsTest::wasdModeButtonCyclesAndTellsTheTip()
{
    // The stub has to exist before the first click, since it records the calls that the mode
    // button sends out.
    BusServiceStub overlay({QStringLiteral("KEYMAPPING_UPDATETIPS")});
    KmWASDNaviMgr pad(59, QPoint(300, 300), 0, 0, 0, 0, 70, 0, QString(), nullptr);
    // A direction is chosen first so that the test can tell whether the mode button disturbs it.
    // Directions are numbered from 0 here but reported from 1, so item 2 later reads as 3.
    pad.select(pad.directionItem(2));
    for (int i = 0; i < 3; ++i)
        pad.select(pad.modeItem());
    QStringList tips;
    for (const BusServiceStub::Call &call : overlay.calls())
        tips.append(call.payload.toString());
    QCOMPARE(pad.mode(), 0);
    // Starting from mode 0, three clicks pass through 1 and 2 and return to 0. Each tip names the
    // mode just entered, counted from 1, hence 2, 3, 1. The exact list also proves that choosing a
    // direction sent no tip.
    QCOMPARE(tips, (QStringList{pad.tr("SwitchNaviMode2"), pad.tr("SwitchNaviMode3"), pad.tr("SwitchNaviMode1")}));
    // The mode button leaves the chosen direction alone.
    QCOMPARE(pad.selectedDirection(), 3);
    QCOMPARE(pad.toolTipAt(KmBaseMgr::rectCenter(pad.modeItem()->rect())), pad.tr("SwitchNaviMode1"));
}

void KmGameItemsTest::wasdCountsKeysInTwoOrders()
{
    KmWASDNaviMgr pad(59, QPoint(300, 300), Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D, 70, 0, QString(), nullptr);
    // The side panel counts W, A, S, D; keys() and the runtime count up, down, left, right.
    QCOMPARE(pad.itemByIndex(1)->key(), int(Qt::Key_A));
    QCOMPARE(pad.itemByIndex(2)->key(), int(Qt::Key_S));
    // Panel indexes run from 0 to 3; 4 gives null and not a wrapped or last key.
    QVERIFY(!pad.itemByIndex(4));
    QCOMPARE(pad.keys(), (QList<int>{Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D}));
    // Direction items follow the runtime order, so item 3 is right, the D key. Panel index and
    // direction number agree at 0 and 3 and are exchanged at neither; in between they differ.
    QCOMPARE(pad.itemByKey(Qt::Key_D), pad.directionItem(3));
    QVERIFY(!pad.itemByKey(0));
    // The mode button is found before the key squares it overlaps.
    QCOMPARE(pad.itemAt(KmBaseMgr::rectCenter(pad.modeItem()->rect())), pad.modeItem());
}

void KmGameItemsTest::vehicleModeMovesTheHints()
{
    KmWASDNaviMgr pad(59, QPoint(300, 300), Qt::Key_W, 0, 0, 0, 70, 0, QString(), nullptr);
    const QList<QPoint> first{QPoint(1, 1), QPoint(2, 2), QPoint(3, 3), QPoint(4, 4)};
    auto post = [](bool on, const QList<QPoint> &points) {
        const QVariant v = QVariant::fromValue(VehicleData{on, points});
        // The payload is a pointer to a variant that dies when the lambda returns, so receivers
        // must be done with it by then. The checks right after a post rely on the same immediate
        // delivery.
        MessageCenter::defaultCenter()->postModuleMessage("UPDATE_VEHICLE_MODE", &v);
    };
    post(true, first);
    QVERIFY(pad.vehicleMode());
    QCOMPARE(pad.vehiclePoints(), first);
    // The same flag again keeps the points; too few points switch the flag only.
    post(true, {QPoint(9, 9), QPoint(9, 9), QPoint(9, 9), QPoint(9, 9)});
    QCOMPARE(pad.vehiclePoints(), first);
    post(false, {QPoint(7, 7)});
    QVERIFY(!pad.vehicleMode());
    QCOMPARE(pad.vehiclePoints(), first);
    // A payload of another type must not switch the mode on.
    const QVariant junk(42);
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_VEHICLE_MODE", &junk);
    QVERIFY(!pad.vehicleMode());
}

void KmGameItemsTest::mouseDrivenPadDistanceTrack_data()
{
    QTest::addColumn<float>("distance");
    QTest::addColumn<int>("handleTop");
    QTest::addColumn<int>("percent");
    // Dock top 268: upper 9 px for 9..3, lower 57 px for 3..0, bottom end at 335.
    QTest::newRow("9") << 9.0f << 268 << 300;
    QTest::newRow("3") << 3.0f << 277 << 100;
    // Half of the lower part: 57 / 2 is 28 in whole pixels, so the handle's top is 277 + 28 = 305.
    QTest::newRow("1.5") << 1.5f << 305 << 50;
    // Counting 9 + 57 px down from 268 would give 334, but 0 is treated as the bottom end at 335,
    // the same place used for values outside the track.
    QTest::newRow("0") << 0.0f << 335 << 0;
    QTest::newRow("above 9 sits at the bottom") << 12.0f << 335 << 400;
    QTest::newRow("negative") << -1.0f << 335 << -33;
}

void KmGameItemsTest::mouseDrivenPadDistanceTrack()
{
    QFETCH(float, distance);
    QFETCH(int, handleTop);
    QFETCH(int, percent);
    KmLOLNaviMgr pad(60, QPoint(300, 300), 0, 0, distance, QString(), QString(), QString(), nullptr);
    QCOMPARE(pad.handleItem()->rect().top(), handleTop);
    // The percentage comes from the distance itself and not from the handle, with 3 counting as
    // 100. It is not clamped: 12 gives 400 although its handle sits at the bottom, and -1 gives
    // -33, cut towards zero.
    QCOMPARE(KmLOLNaviMgr::distancePercent(distance), percent);
}

void KmGameItemsTest::mouseDrivenPadLayoutAndHitArea()
{
    KmLOLNaviMgr pad(60, QPoint(300, 300), Qt::Key_S, Qt::Key_V, 1.5f, QString(), QString(), QString(), nullptr);
    const int top = pad.dockItem()->rect().top();
    // Pointers beyond the dock end at the limits of the track: 40 px above gives 9, 200 px below
    // gives 0.
    pad.dragHandle(QPoint(237, top - 40), pad.handleItem());
    QCOMPARE(pad.distance(), 9.0f);
    pad.dragHandle(QPoint(237, top + 200), pad.handleItem());
    QCOMPARE(pad.distance(), 0.0f);
    // The 4 px are the distance from the handle's top to the pointer holding it. Then come the 9
    // px of the upper part and 28 px of the lower one, which leaves about 3 × (1 - 28 / 57) =
    // 1.53. One pixel is worth about 0.05 here, so the check allows 0.1.
    pad.dragHandle(QPoint(237, top + 4 + 9 + 57 / 2), pad.handleItem());
    QVERIFY(qAbs(pad.distance() - 1.5f) < 0.1f);
    // The pad cannot be resized and the handle lies outside its hit area's
    // own parts; the area spans main picture, dock and the two keys.
    QVERIFY(pad.contains(QPoint(400, 340)));
    QVERIFY(pad.contains(QPoint(233, 300)));
    QVERIFY(!pad.contains(QPoint(300, 360)));
    QCOMPARE(pad.cursorShapeAt(QPoint(300, 300)), -1);
    // The constructor takes a stop and a lock key only; the -2 in front is reported by the pad
    // itself.
    QCOMPARE(pad.keys(), (QList<int>{-2, Qt::Key_S, Qt::Key_V}));
    KmBaseItem *handle = nullptr;
    QString tip;
    QVERIFY(pad.handleAt(KmBaseMgr::rectCenter(pad.handleItem()->rect()), handle, tip));
    QCOMPARE(handle, pad.handleItem());
}

void KmGameItemsTest::aimSlidersClampAtTheirEnds_data()
{
    QTest::addColumn<int>("pointerFromTop");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("percent");
    // The dock runs from 2.0 at the top to 0 at the bottom, and pointers outside it stop at these
    // ends.
    QTest::newRow("above the dock") << -30 << 2.0f << 100;
    QTest::newRow("below the dock") << 200 << 0.0f << 0;
    // The pointer holds the cursor 4 px below its top, and the travel is 55 px. Integer division
    // makes half of it 27, so the value is 2 - 27 / 55 × 2, about 1.018. As a percentage that is
    // 50.9, cut to 50.
    QTest::newRow("halfway") << 4 + 55 / 2 << float(2 - double(55 / 2) / 55 * 2) << 50;
}

void KmGameItemsTest::aimSlidersClampAtTheirEnds()
{
    QFETCH(int, pointerFromTop);
    QFETCH(float, value);
    QFETCH(int, percent);
    KmShotAimMgr aim(62, QPoint(700, 400), Qt::Key_QuoteLeft, 1.0f, 1.0f, QString(), nullptr);
    // A new aim stands halfway on both docks.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(aim.cursor(i)->rect().top(), aim.dock(i)->rect().top() + 27);
        QCOMPARE(KmShotAimMgr::sensitivityPercent(aim.sensitivity(i)), 50);
    }
    const int top = aim.dock(1)->rect().top();
    // The pointer's x is 0, far from the dock, so once a cursor is held only the height counts.
    // The final check shows that dragging one axis leaves the other at 1.0.
    aim.dragHandle(QPoint(0, top + pointerFromTop), aim.cursor(1));
    QCOMPARE(aim.sensitivity(1), value);
    QCOMPARE(KmShotAimMgr::sensitivityPercent(aim.sensitivity(1)), percent);
    QCOMPARE(aim.sensitivity(0), 1.0f);
}

void KmGameItemsTest::aimTipsAndKeylessAim()
{
    // 0.995 of 2 is 49.75 percent; the display cuts and does not round up to 50.
    QCOMPARE(KmShotAimMgr::sensitivityPercent(0.995f), 49);
    KmShotAimMgr aim(62, QPoint(700, 400), Qt::Key_QuoteLeft, 1.0f, 1.0f, QString(), nullptr);
    // Compares just the first eight characters of the text, so the rest of the tip may differ from
    // the raw translation.
    QVERIFY(aim.aimToolTip().contains(aim.tr("Tips_PressSomeKeySwitchShootMode").left(8)));
    aim.aimItem()->setKey(-4);
    QVERIFY(aim.aimToolTip().endsWith(aim.tr("Tips_SomeKeySwitchShootMode").arg(aim.keyText(0))));
    QCOMPARE(aim.itemByIndex(7), aim.aimItem());

    // Key 0: no tip, nothing pushed, and the record says shoot mode 0.
    aim.aimItem()->setKey(0);
    QVERIFY(aim.aimToolTip().isEmpty());
    aim.applyToRuntime(QPoint());
    QVERIFY(!ShotTouchMgr::getInstance()->hasViewCentre());
    KeyMappingConfig out;
    // The 5 is put there so that the test can tell a written 0 from a field that was merely
    // skipped.
    out.setShootMode(5);
    aim.saveTo(&out, 1, 1);
    QCOMPARE(out.getShootMode(), 0);

    // Rescaling moves the whole aim with its sliders, sizes unchanged.
    const QPoint hOffset = aim.dock(0)->rect().center() - aim.aimItem()->rect().center();
    aim.rescale(QSize(1440, 810), QSize(720, 405));
    QCOMPARE(KmBaseMgr::rectCenter(aim.aimItem()->rect()), QPoint(350, 200));
    QCOMPARE(aim.dock(0)->rect().center() - aim.aimItem()->rect().center(), hOffset);
    QCOMPARE(aim.aimItem()->rect().size(), QSize(78, 78));
}

void KmGameItemsTest::skillRangeSliderAndCircle()
{
    KmSkillMgr skill(63, QPoint(700, 400), Qt::Key_Q, 0.65f, 0, 0, QString(), m_overlay.get());
    KmBaseItem *dock = skill.rangeDock();
    // The slider runs from 1.0 at the top to 0.3 at the bottom. At either end the cursor's edge
    // meets the dock's edge, so it does not stick out.
    skill.dragHandle(QPoint(0, dock->rect().top() - 10), skill.rangeCursor());
    QCOMPARE(skill.range(), 1.0f);
    QCOMPARE(skill.rangeCursor()->rect().top(), dock->rect().top());
    skill.dragHandle(QPoint(0, dock->rect().bottom() + 10), skill.rangeCursor());
    QCOMPARE(skill.range(), 0.3f);
    QCOMPARE(skill.rangeCursor()->rect().bottom(), dock->rect().bottom());
    // The range circle: 700 × 810 / 720 × ((0.3 − 0.29) × 1.4 + 0.5), centred on the overlay.
    const QRect circle = skill.rangeCircleRect();
    // The last drag left the range at 0.3, so the width is 787.5 × 0.514 = 404.775, cut to 404.
    // The 810 is the overlay's height.
    QCOMPARE(circle.width(), int(700 * 810 / 720.0 * (0.01f * 1.4 + 0.5)));
    QCOMPARE(KmBaseMgr::rectCenter(circle), QPoint(720, 405));
    // The buttons sit outside the skill picture, on its right.
    QCOMPARE(skill.deleteButtonRect().left(), skill.skillItem()->rect().right() + 1);
    QCOMPARE(skill.settingButtonRect().bottom(), skill.skillItem()->rect().bottom() - 2);
    // The item's hit area includes the setting button although it lies outside the picture;
    // otherwise the pointer would leave the item on its way there.
    QVERIFY(skill.contains(skill.settingButtonRect().center()));
    QCOMPARE(skill.toolTipAt(skill.settingButtonRect().center()), skill.tr("Tips_FeaturesSetting"));
}

void KmGameItemsTest::skillPopupModesDriveTheFeatureBits()
{
    KmSkillMgr skill(63, QPoint(700, 400), Qt::Key_Q, 0.65f, 0x01, 0, QString(), m_overlay.get());
    SkillFeatureFrame *frame = skill.featureFrame();
    QVERIFY(frame);
    QVERIFY(frame->isHidden());
    QVERIFY(frame->normalButton()->isChecked());
    // Boxes 1 and 4 are missing from the options because their bits, 0x02 and 0x10, belong to the
    // immediate and manual mode buttons.
    QCOMPARE(frame->shownOptions(), (QList<RodeCheckBox *>{frame->featureBox(0), frame->featureBox(2),
                                                            frame->featureBox(3), frame->featureBox(5)}));
    QCOMPARE(frame->hintLabel()->text(), frame->tr("Tips_SkillMode1"));
    // Traces the bits from 0x01: immediate adds 0x02 and gives 0x03, manual replaces that with
    // 0x10 and gives 0x11, box 3 adds 0x08, and normal removes 0x10, which leaves 0x09. A mode
    // button changes the mode bits alone, and the ticked boxes survive.
    frame->immediateButton()->click();
    KeyMappingConfig out;
    skill.saveTo(&out, 1, 1);
    QCOMPARE(out.getSkillFeatures(0), 0x03);
    frame->manualButton()->click();
    skill.saveTo(&out, 1, 1);
    QCOMPARE(out.getSkillFeatures(0), 0x11);
    QCOMPARE(frame->hintLabel()->text(), frame->tr("Tips_SkillMode3"));
    frame->featureBox(3)->click();
    frame->normalButton()->click();
    skill.saveTo(&out, 1, 1);
    QCOMPARE(out.getSkillFeatures(0), 0x09);

    // Both mode bits open immediate and stay until a mode button is clicked.
    KmSkillMgr both(64, QPoint(700, 400), Qt::Key_W, 0.65f, 0x12, 0, QString(), m_overlay.get());
    QVERIFY(both.featureFrame()->immediateButton()->isChecked());
    QCOMPARE(both.featureFrame()->features(), 0x12);

    // The setting button shows and hides the popup.
    skill.openSetting();
    QVERIFY(!frame->isHidden());
    skill.openSetting();
    QVERIFY(frame->isHidden());
}

void KmGameItemsTest::skillPopupHidesTheSixthBoxInMouseNavigation()
{
    // The argument after the features is the navigation mode, here 1. The item starts with just
    // 0x20 set, the bit whose box is not offered in this mode.
    KmSkillMgr skill(63, QPoint(700, 400), Qt::Key_Q, 0.65f, 0x20, 1, QString(), m_overlay.get());
    SkillFeatureFrame *frame = skill.featureFrame();
    QCOMPARE(frame->shownOptions(), (QList<RodeCheckBox *>{frame->featureBox(0), frame->featureBox(2),
                                                            frame->featureBox(3)}));
    frame->manualButton()->click();
    KeyMappingConfig out;
    skill.saveTo(&out, 1, 1);
    // Manual adds 0x10 to the hidden 0x20. Building the value from the visible boxes alone would
    // have lost the latter.
    QCOMPARE(out.getSkillFeatures(0), 0x30);
}

void KmGameItemsTest::skillPopupOpensBesideOrAbove()
{
    KmSkillMgr skill(63, QPoint(300, 400), Qt::Key_Q, 0.65f, 0, 0, QString(), m_overlay.get());
    SkillFeatureFrame *frame = skill.featureFrame();
    const QRect r = skill.settingButtonRect();
    // The popup starts 10 px right of the setting button's last column, and its lower edge lies
    // one pixel below the button's. The position is kept up to date even while the popup is
    // hidden.
    QCOMPARE(frame->pos(), QPoint(r.right() + 10, r.bottom() - frame->height() + 2));
    // Within 60 px of the window's right edge it opens above the item.
    skill.moveBy(QPoint(1440 - 60 - frame->width() - r.right(), 0));
    const QRect near = skill.settingButtonRect();
    QCOMPARE(frame->pos(), QPoint(near.right() - frame->width(), near.bottom() - frame->height() - 75));
}

void KmGameItemsTest::skillPopupHintWaitsAndSurvivesDeletion()
{
    // Held by pointer so that the item can be destroyed in the middle of the test.
    auto skill = std::make_unique<KmSkillMgr>(63, QPoint(300, 400), Qt::Key_Q, 0.65f, 0, 0, QString(),
                                              m_overlay.get());
    SkillFeatureFrame *frame = skill->featureFrame();
    RodeCheckBox *box = frame->featureBox(0);
    // Leaving shows the mode's hint at once.
    frame->hintLabel()->setText(QStringLiteral("other"));
    // The hover signals are sent directly, so the test needs neither a visible window nor a real
    // mouse.
    emit box->sigMouseHoverEnterChanged(false);
    QCOMPARE(frame->hintLabel()->text(), frame->tr("Tips_SkillMode1"));
    // An entered box whose popup goes away within the delay touches nothing.
    emit box->sigMouseHoverEnterChanged(true);
    QPointer<SkillFeatureFrame> watched(frame);
    skill.reset();
    // The popup must be destroyed together with its item and not linger until the overlay goes.
    QVERIFY(!watched);
    // Keeps the event loop running long enough for a delayed hint to fire; one that still reached
    // for the deleted popup would come to light here.
    QTest::qWait(400);
}

void KmGameItemsTest::keylessSkillStillReachesTheRuntime()
{
    KmSkillMgr skill(66, QPoint(500, 300), 0, 0.65f, 0, 0, QString(), m_overlay.get());
    QVERIFY(skill.skillToolTip().endsWith(skill.tr("Tips_SetSkillKeyRightMouseActivate")));
    skill.applyToRuntime(QPoint());
    // Index 66 is slot 3. Unlike an aim without a key, which pushes nothing, a skill without one
    // still passes on its centre, and its position is saved along with key 0.
    QCOMPARE(SkillTouchMgr::getInstance()->skillCentre(3), QPointF(500, 300));
    KeyMappingConfig out;
    skill.saveTo(&out, 1, 1);
    QCOMPARE(out.getSkillKey(3), 0);
    QCOMPARE(out.getSkillX(3), 500);
    // Without a widget parent there is no popup: nothing is laid out, saved or pushed.
    KmSkillMgr orphan(67, QPoint(500, 300), Qt::Key_Z, 0.65f, 0, 0, QString(), nullptr);
    QVERIFY(!orphan.featureFrame());
    orphan.saveTo(&out, 1, 1);
    // The record is the one used above, so slot 4 still has its default key: the orphan's Z was
    // not written.
    QCOMPARE(out.getSkillKey(4), 0);
}

void KmGameItemsTest::outOfRangeValuesStayDrawable()
{
    const float huge = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    KeyMappingConfig r;
    r.setWasdX(300);
    r.setWasdY(300);
    // Extreme numbers stress the conversions from record values to pixels: a very large range can
    // overflow when doubled into a width, and neither a huge float nor NaN has a valid int value.
    r.setNaviRange(std::numeric_limits<int>::max());
    r.setShotViewX(700);
    r.setShotViewY(400);
    r.setShootMode(Qt::Key_F);
    r.setShootViewSen(huge);
    r.setShootViewVSen(nan);
    r.setSkillX(0, 600);
    r.setSkillY(0, 400);
    r.setSkillKey(0, Qt::Key_Q);
    r.setSkillRange(0, -huge);
    const QList<KmBaseMgr *> items = buildHalf(r, 0, m_overlay.get());
    // One pad, one aim and one skill: bad values must not make the factory drop an item.
    QCOMPARE(items.size(), 3);
    // The image is not cleared because its pixels are not read; the test asks only that painting
    // comes to an end.
    QImage image(QSize(720, 405), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (KmBaseMgr *item : items) {
        // Hovering first lets the item paint its hovered state as well, then the same values go on
        // to the runtime.
        item->updateHover(item->center());
        item->paintEdit(&painter);
        item->applyToRuntime(QPoint());
    }
    auto *pad = findItem<KmWASDNaviMgr>(items);
    // A width that had overflowed would be negative.
    QVERIFY(pad->rangeItem()->rect().width() > 0);
    KmLOLNaviMgr lol(60, QPoint(300, 300), 0, 0, huge, QString(), QString(), QString(), nullptr);
    lol.paintEdit(&painter);
    // 67 px below the dock's top is the bottom end, the same place as in the track table: 268 + 67
    // = 335.
    QCOMPARE(lol.handleItem()->rect().top(), lol.dockItem()->rect().top() + 67);
    painter.end();
    qDeleteAll(items);
}

void KmGameItemsTest::keyTextsComeBackAsTheirKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("savedText");
    // The script contains a line break, which must not be taken for the end of the text.
    QTest::newRow("macro") << "press 10 10\nrelease" << "KmMacrosMgr" << "press 10 10\nrelease";
    QTest::newRow("repeat") << "repeat:12" << "KmRepeatMgr" << "repeat:12";
    // A count that cannot be read becomes 5, and from then on the record says so too.
    QTest::newRow("repeat without a number") << "repeat:fast" << "KmRepeatMgr" << "repeat:5";
    QTest::newRow("recorded script") << "record:boss fight" << "KmRecordMgr" << "record:boss fight";
    // The release point is in record coordinates, scaled like the press point.
    QTest::newRow("key pair") << "cooperate:900,500" << "KmCooperateMgr" << "cooperate:900,500";
    // One number is not a point, so the release point falls back to (0, 0); the press point is
    // stored elsewhere and stays.
    QTest::newRow("key pair without a release point") << "cooperate:77" << "KmCooperateMgr" << "cooperate:0,0";
    // Prefixes are case-sensitive.
    QTest::newRow("upper-case prefix is a macro") << "Repeat:3" << "KmMacrosMgr" << "Repeat:3";
    // A macro that begins like another kind is kept behind a line break.
    QTest::newRow("macro that looks like a repeat key") << "\nrepeat:3" << "KmMacrosMgr" << "\nrepeat:3";
}

void KmGameItemsTest::keyTextsComeBackAsTheirKinds()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, savedText);
    KeyMappingConfig record;
    // Slot 4 belongs to index 5, since key items count from 1. Using a slot in the middle shows
    // that the number is kept and not assigned anew.
    record.setKeyItemX(4, 300);
    record.setKeyItemY(4, 200);
    record.setKeyItemKey(4, Qt::Key_J);
    record.setKeyItemMacros(4, text);
    record.setKeyItemDesc(4, QStringLiteral("five"));
    const QList<KmBaseMgr *> items = buildHalf(record, 0, m_overlay.get());
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first()->index(), 5);
    // The classes have no namespace, so the meta-object's name equals the plain class name in the
    // table.
    QCOMPARE(QString::fromLatin1(items.first()->metaObject()->className()), kind);
    const KeyMappingConfig saved = saveAll(items);
    QCOMPARE(saved.getKeyItemMacros(4), savedText);
    QCOMPARE(saved.getKeyItemX(4), 300);
    QCOMPARE(saved.getKeyItemDesc(4), QStringLiteral("five"));
    qDeleteAll(items);
}

void KmGameItemsTest::scriptKeysWithoutScriptVanish()
{
    MacrosTouchMgr::getInstance()->clear();
    KmMacrosMgr macro(3, QPoint(100, 100), Qt::Key_M, QString(), QString(), nullptr);
    KmRecordMgr recorded(4, QPoint(200, 100), Qt::Key_N, QString(), QString(), nullptr);
    KeyMappingConfig out;
    macro.saveTo(&out, 1, 1);
    recorded.saveTo(&out, 1, 1);
    // Indexes 3 and 4 write to slots 2 and 3. Without a script nothing is saved, so the slots keep
    // key 0 and would load as empty.
    QCOMPARE(out.getKeyItemKey(2), 0);
    QCOMPARE(out.getKeyItemKey(3), 0);
    macro.applyToRuntime(QPoint());
    QVERIFY(!MacrosTouchMgr::getInstance()->isMapped(Qt::Key_M));
    // The editor's text replaces the script; the runtime gets it as it is.
    macro.setMacroScript(QStringLiteral("repeat:2"));
    macro.saveTo(&out, 1, 1);
    // Saved as typed, the text would load as a repeat key. The leading line break hides the
    // prefix, and it is added on saving, not in the editor.
    QCOMPARE(out.getKeyItemMacros(2), QStringLiteral("\nrepeat:2"));
    macro.applyToRuntime(QPoint());
    QVERIFY(MacrosTouchMgr::getInstance()->isMapped(Qt::Key_M));
    // The buttons stand right of the circle: delete at its top, setting at its bottom.
    QCOMPARE(macro.deleteButtonRect(), QRect(QPoint(127, 77), QPoint(146, 96)));
    QCOMPARE(macro.settingButtonRect(), QRect(QPoint(128, 105), QPoint(144, 124)));
    QCOMPARE(recorded.settingButtonRect(), QRect(QPoint(228, 107), QPoint(245, 124)));
    QVERIFY(macro.contains(QPoint(140, 120)));
    QCOMPARE(macro.toolTipAt(QPoint(140, 120)), macro.tr("Tips_ClickEditMacros"));
}

void KmGameItemsTest::repeatCountStaysWithinItsSteps()
{
    KmRepeatMgr repeat(2, QPoint(300, 300), Qt::Key_R, 99, QString(), nullptr);
    QCOMPARE(repeat.upArrow()->rect(), QRect(QPoint(251, 275), QPoint(268, 292)));
    QCOMPARE(repeat.downArrow()->rect(), QRect(QPoint(251, 309), QPoint(268, 326)));
    // Two clicks from 99 would reach 101; the second one has no effect. The other item shows the
    // same at the lower end, where 2 goes to 1 and stays.
    repeat.select(repeat.upArrow());
    repeat.select(repeat.upArrow());
    QCOMPARE(repeat.count(), 100);
    // Clicking an arrow also selects the item as a whole.
    QVERIFY(repeat.isSelected());
    KmRepeatMgr low(3, QPoint(300, 300), Qt::Key_T, 2, QString(), nullptr);
    low.select(low.downArrow());
    low.select(low.downArrow());
    QCOMPARE(low.count(), 1);
    // Stored counts outside 1-100 are kept but tapped at 5 a second.
    QCOMPARE(KmRepeatMgr::runtimeRate(0), 5);
    QCOMPARE(KmRepeatMgr::runtimeRate(250), 5);
    QCOMPARE(KmRepeatMgr::runtimeRate(100), 100);
    repeat.applyToRuntime(QPoint(5, 5));
    QVERIFY(RepeatTouchMgr::getInstance()->isMapped(Qt::Key_R));
    // The circle's tip names the count as it reads, one tap too.
    {
        // The block keeps the English texts alive for just these two checks.
        EnglishTexts english;
        QVERIFY(english.isLoaded());
        QVERIFY2(repeat.toolTipAt(QPoint(300, 300)).endsWith(QLatin1String("tap 100 times a second")),
                 qPrintable(repeat.toolTipAt(QPoint(300, 300))));
        QVERIFY2(low.toolTipAt(QPoint(300, 300)).endsWith(QLatin1String("tap 1 time a second")),
                 qPrintable(low.toolTipAt(QPoint(300, 300))));
    }
    QCOMPARE(repeat.itemAt(KmBaseMgr::rectCenter(repeat.downArrow()->rect())), repeat.downArrow());
}

void KmGameItemsTest::cooperatePointsMoveOneAtATime()
{
    // Two circles with one key: the first point is where the press goes, the second where the
    // release goes. Both are 60 px wide, so around 200 and 250 they cover 171 to 230 and 221 to
    // 280 and overlap.
    KmCooperateMgr pair(9, Qt::Key_P, QPoint(200, 200), QPoint(250, 250), QString(), nullptr);
    QCOMPARE(pair.pressRect(), QRect(171, 171, 60, 60));
    // Nothing hovered: no tip place, no delete button, nothing moves.
    QCOMPARE(pair.tipPosition(), QPoint());
    QVERIFY(pair.deleteButtonRect().isNull());
    pair.moveBy(QPoint(10, 10));
    QCOMPARE(pair.pressRect(), QRect(171, 171, 60, 60));
    // The circles overlap: no chain.
    QPoint start;
    QPoint end;
    QVERIFY(!pair.chainEnds(start, end));

    // (260, 260) lies in the second circle only. The hovered part, here 2, then decides what
    // moveBy, the tips and the tip's place refer to, so updateHover has to come before them.
    pair.updateHover(QPoint(260, 260));
    QCOMPARE(pair.hoverPart(), 2);
    QCOMPARE(pair.itemAt(QPoint(260, 260))->rect(), pair.releaseRect());
    pair.moveBy(QPoint(200, 0));
    QCOMPARE(KmBaseMgr::rectCenter(pair.releaseRect()), QPoint(450, 250));
    QCOMPARE(KmBaseMgr::rectCenter(pair.pressRect()), QPoint(200, 200));
    QVERIFY(pair.chainEnds(start, end));
    QCOMPARE(pair.toolTipAt(QPoint(450, 250)), pair.tr("Tips_PlsEditKey_ReleaseTrigger"));
    // The tip is centred under the hovered circle, 56 px below its centre.
    QCOMPARE(pair.tipPosition(), QPoint(450, 306));
    // The key takes no wheel steps.
    QVERIFY(!pair.itemByKey(Qt::Key_P)->acceptsWheel());

    KeyMappingConfig out;
    pair.saveTo(&out, 2.0, 2.0);
    QCOMPARE(out.getKeyItemX(8), 400);
    // The press point goes into the slot's own position, 200 × 2 = 400, and the release point into
    // the text, 450 × 2 and 250 × 2. Index 9 writes to slot 8.
    QCOMPARE(out.getKeyItemMacros(8), QStringLiteral("cooperate:900,500"));
    pair.applyToRuntime(QPoint(10, 10));
    QVERIFY(CooperateTouchMgr::getInstance()->isMapped(Qt::Key_P));
}

void KmGameItemsTest::gpsAndTiltCountKeysTheirOwnWays()
{
    KmGpsMgr gps(71, QPoint(300, 300), Qt::Key_I, Qt::Key_K, Qt::Key_J, Qt::Key_L, 70, QString(), nullptr);
    QCOMPARE(gps.centerItem()->rect().size(), QSize(110, 110));
    // The side panel counts north, west, south, east.
    QCOMPARE(gps.itemByIndex(1)->key(), int(Qt::Key_J));
    QCOMPARE(gps.itemByIndex(2)->key(), int(Qt::Key_K));
    // The shown number is derived from the range and not the range itself: 70 reads as 2 and 100
    // as 17, so 30 px more add 15.
    QCOMPARE(gps.rangeText(), gps.tr("Tips_AdjustGps").arg(2));
    gps.dragHandle(QPoint(400, 300), gps.rangeItem());
    QCOMPARE(gps.range(), 100);
    QCOMPARE(gps.rangeText(), gps.tr("Tips_AdjustGps").arg(17));
    // With the pointer on the centre, the range stops at 70 as it does on the direction pad.
    gps.dragHandle(QPoint(300, 300), gps.rangeItem());
    QCOMPARE(gps.range(), 70);
    QCOMPARE(gps.cursorShapeAt(QPoint(367, 300)), int(Qt::SizeHorCursor));
    KmBaseItem *handle = nullptr;
    QString tip;
    QVERIFY(gps.handleAt(QPoint(300, 369), handle, tip));
    QCOMPARE(tip, gps.rangeText());

    KmGravityMgr tilt(72, QPoint(300, 300), Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, 0, QString(), nullptr);
    QCOMPARE(tilt.directionItem(0)->rect().topLeft(), QPoint(275, 204));
    QCOMPARE(tilt.directionItem(1)->rect().topLeft(), QPoint(275, 346));
    QCOMPARE(tilt.directionItem(2)->rect().topLeft(), QPoint(204, 275));
    QCOMPARE(tilt.directionItem(3)->rect().topLeft(), QPoint(346, 275));
    // The panel's index 1 is the left key, which is direction item 2, because the items count up,
    // down, left, right.
    QCOMPARE(tilt.itemByIndex(1), tilt.directionItem(2));
    // The tip sits below the down key; the delete button sticks out 4 px.
    QCOMPARE(tilt.tipPosition(), QPoint(300, 397 + 26));
    QCOMPARE(tilt.deleteButtonRect().right(), tilt.mainItem()->rect().right() + 4);
    // The missing right key stays in the list as 0, so a position in it still tells the direction.
    QCOMPARE(tilt.keys(), (QList<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, 0}));
    tilt.select(tilt.directionItem(2));
    QCOMPARE(tilt.selectedDirection(), 3);
}

void KmGameItemsTest::viewIntervalSliderAndRuntimeBound()
{
    KmView3DMgr view(70, QPoint(500, 300), Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, 10, QString(),
                     nullptr);
    QCOMPARE(view.dockOffset(), QPoint(82, 9));
    const QRect dock = view.dockItem()->rect();
    // A new item: a quarter of the travel down, 75 %.
    QCOMPARE(view.cursorItem()->rect().top(), dock.top() + 55 / 4);
    QCOMPARE(KmView3DMgr::sensitivityPercent(view.interval()), 75);
    view.dragHandle(QPoint(0, dock.top() - 10), view.cursorItem());
    QCOMPARE(view.interval(), 5);
    view.dragHandle(QPoint(0, dock.bottom() + 10), view.cursorItem());
    QCOMPARE(view.interval(), 25);
    QCOMPARE(KmView3DMgr::sensitivityPercent(25), 0);
    // The direction areas win over the picture below them; the index counts W, A, S, D.
    QCOMPARE(view.itemAt(QPoint(500 - 36, 300)), view.directionItem(2));
    QCOMPARE(view.itemByIndex(2), view.directionItem(1));
    view.select(view.directionItem(2));
    // The picture follows the selected direction and returns to the neutral one when the selection
    // is cleared.
    QCOMPARE(view.viewPicture(), QStringLiteral(":/keymapping/3D_view_left.png"));
    view.clearSelection();
    QCOMPARE(view.viewPicture(), QStringLiteral(":/keymapping/3D_view.png"));
    QVERIFY(!view.directionItem(0)->acceptsMouse());

    // A stored interval of 0 or less never reaches the step timer as it is.
    QCOMPARE(KmView3DMgr::runtimeInterval(0), 5);
    QCOMPARE(KmView3DMgr::runtimeInterval(-40), 5);
    // Too large a value ends at the upper limit of 25. This differs from the repeat rate, where a
    // count that is too high falls back to 5.
    QCOMPARE(KmView3DMgr::runtimeInterval(400), 25);
    QCOMPARE(KmView3DMgr::runtimeInterval(12), 12);
    KmView3DMgr zero(70, QPoint(500, 300), Qt::Key_Up, 0, 0, 0, 0, QString(), nullptr);
    zero.applyToRuntime(QPoint());
    QVERIFY(View3dTouchMgr::getInstance()->isMapped(Qt::Key_Up));
    KeyMappingConfig out;
    zero.saveTo(&out, 1, 1);
    // The bound applies on the way to the runtime alone; the record keeps the stored 0.
    QCOMPARE(out.getView3dTimeout(), 0);
}

// Supplies main() with the application object and runs the slots. The include after it is needed
// because the test class is declared in a source file, so the code moc generates for it has to be
// compiled here.
QTEST_MAIN(KmGameItemsTest)
#include "tst_kmgameitems.moc"
