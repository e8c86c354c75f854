/*
 * Checks the items of the keymap editor one at a time, without the overlay window around them. An
 * item manager is built with an id, a place and a key; the tests then read its geometry, save it
 * into a KeyMappingConfig, push it to the touch managers of the runtime, rescale it, or paint it
 * into a blank image and examine the pixels. SingleTouchMgr and SwipeTouchMgr are reached through
 * getInstance() and outlive a single test, so what one test pushes can meet the next. The widget
 * environment has to be set up before the first item is made.
 */
#include "BusServiceStub.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include "input/AttackTouchMgr.h"
#include "input/SingleTouchMgr.h"
#include "input/SwipeTouchMgr.h"
#include "keymap/KeyMappingConfig.h"
#include "keymap_editor/items/KmAttackMgr.h"
#include "keymap_editor/items/KmGpsMgr.h"
#include "keymap_editor/items/KmObserveMgr.h"
#include "keymap_editor/items/KmSkillCancelMgr.h"
#include "keymap_editor/items/KmSwipeMgr.h"
#include "keymap_editor/items/KmTouchMgr.h"
#include "keymap_editor/items/KmWASDNaviMgr.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
// Columns of the painted pixels with any alpha, as [left, right].
QPair<int, int> paintedColumns(const QImage &image)
{
    // Left starts past the last column and right before the first, so an image without paint gives
    // {width, -1}. Callers take a second value of -1 as nothing painted and right - left + 1 as
    // the painted width.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    return {left, right};
}

QImage blankImage()
{
    // A new QImage holds uninitialised pixels. Without the transparent fill the alpha scans would
    // count leftover bytes as paint.
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}
} // namespace

class KmItemsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void editorPicturesKeepTheirSizeAtEveryScale();
    void keyTextsPickMousePictures_data();
    void keyTextsPickMousePictures();
    void touchItemGeometryAndHover();
    void plainKindsKeepFixedKeysAndTips();
    void savingScalesIntoTheRecordFrame();
    void keylessTouchItemsSaveAndPushNothing();
    void applyingHandsPointsToTheRuntime();
    void rescaleKeepsTheRelativePlace();
    void hintStretchesIntoAPillForLongTexts();
    void mouseKeysPaintPicturesNotText();
    void shakesEndWhereTheyStarted();
    void nearestClampsWhatCannotBeScaled();
    void unitedRectSpansItsRects();
    void keyLabelsOutlinedAsTheThemeSays();
};

void KmItemsTest::initTestCase()
{
    // When this check fails, QtTest runs none of the tests, so no item is painted without its
    // environment.
    QVERIFY(WidgetTestEnv::setUp());
}

void KmItemsTest::editorPicturesKeepTheirSizeAtEveryScale()
{
    const QList<QPair<QString, int>> pictures{{"circle", 52},        {"circle_highlight", 52}, {"circle_min", 30},
                                              {"delItem", 20},       {"delItem_hover", 20},    {"setting", 20},
                                              {"mouseRight", 52},    {"mouseLeftConflict", 52}, {"mouseUpSmall", 30},
                                              {"attack_setting", 68}, {"cancelSkill_setting", 68}};
    for (const char *scale : {"1", "1.25", "1.5", "2", "3"}) {
        for (const auto &picture : pictures) {
            const QString path = QStringLiteral(":/Default_%1x/keymapping/%2.png").arg(scale, picture.first);
            // QImage reads the pixel size of the stored picture, so the same number is expected in
            // each of the five scale folders. A missing picture loads as a null image of 0 x 0 and
            // fails here too.
            QCOMPARE(QImage(path).size(), QSize(picture.second, picture.second));
        }
    }
}

void KmItemsTest::keyTextsPickMousePictures_data()
{
    // Mouse buttons and wheel steps are stored as negative keys, keyboard keys as Qt's positive
    // codes, and 0 stands for no key. An empty picture column marks a row that must not count as a
    // mouse key.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("picture");
    QTest::newRow("right button") << -2 << ":/keymapping/mouseRight.png";
    QTest::newRow("left button") << -5 << ":/keymapping/mouseLeft.png";
    QTest::newRow("middle button") << -4 << ":/keymapping/mouseCenter.png";
    QTest::newRow("wheel up") << -1 << ":/keymapping/mouseUp.png";
    QTest::newRow("wheel down") << -3 << ":/keymapping/mouseDown.png";
    QTest::newRow("back") << -8 << ":/keymapping/mouseBack.png";
    QTest::newRow("forward") << -16 << ":/keymapping/mouseForward.png";
    QTest::newRow("letter") << int(Qt::Key_A) << "";
    QTest::newRow("no key") << 0 << "";
}

void KmItemsTest::keyTextsPickMousePictures()
{
    QFETCH(int, key);
    QFETCH(QString, picture);
    KmBaseItem item;
    item.setKey(key);
    // The picture is looked up by the key's text, not by its number, so a change to the wording in
    // keyText() must keep matching these lookups.
    QCOMPARE(isMouseKeyText(item.keyText()), !picture.isEmpty());
    QCOMPARE(mouseIconPath(item.keyText()), picture);
    if (!picture.isEmpty()) {
        QVERIFY(mouseSmallIconPath(item.keyText()).endsWith("Small.png"));
        QVERIFY(mouseConflictIconPath(item.keyText()).endsWith("Conflict.png"));
    }
}

void KmItemsTest::touchItemGeometryAndHover()
{
    KmTouchMgr touch(3, QPoint(100, 100), Qt::Key_Q, QStringLiteral("jump"), nullptr);
    // A 52 px circle around (100, 100) covers 75 to 126 on both axes, since QRect's right and
    // bottom are inclusive. Its centre is (75 + 126) / 2 = 100 in whole numbers, the place the
    // item was built with.
    QCOMPARE(touch.circle()->rect(), QRect(75, 75, 52, 52));
    QCOMPARE(touch.center(), QPoint(100, 100));
    QCOMPARE(touch.tipPosition(), QPoint(100, 126 + 26));
    // The 20 px delete button sits flush in the top right corner: 107 + 20 - 1 = 126, the circle's
    // last column.
    QCOMPARE(touch.deleteButtonRect(), QRect(107, 75, 20, 20));
    // An item with a single circle answers any index with it, here 7, while a lookup by key must
    // match.
    QCOMPARE(touch.itemByIndex(7), touch.circle());
    QCOMPARE(touch.itemByKey(0), nullptr);
    QCOMPARE(touch.itemByKey(Qt::Key_Q), touch.circle());
    // Hits are tested against the square, not the round picture: its corner (126, 126) counts, and
    // one column further does not.
    QVERIFY(touch.contains(QPoint(126, 126)));
    QVERIFY(!touch.contains(QPoint(127, 100)));
    QCOMPARE(touch.circle()->conflictKind(), 1);
    QVERIFY(touch.circle()->acceptsKey() && touch.circle()->acceptsMouse() && touch.circle()->acceptsWheel());

    // (80, 100) is on the circle but left of the delete button, which starts at column 107, so the
    // state is 1. (120, 80) lies on the button and gives 2. The button has a picture only while
    // the item is hovered.
    touch.updateHover(QPoint(80, 100));
    QCOMPARE(touch.hoverState(), 1);
    QVERIFY(!touch.deleteButtonPixmap().isNull());
    QCOMPARE(touch.toolTipAt(QPoint(80, 100)), QStringLiteral("Tips_PlsEditKey"));
    touch.updateHover(QPoint(120, 80));
    QCOMPARE(touch.hoverState(), 2);
    QCOMPARE(touch.toolTipAt(QPoint(120, 80)), QStringLiteral("Tips_DeleteMap"));
    touch.resetHover();
    QCOMPARE(touch.hoverState(), 0);
    QVERIFY(touch.deleteButtonPixmap().isNull());

    touch.select(nullptr);
    QVERIFY(!touch.isSelected());
    touch.select(touch.circle());
    QVERIFY(touch.isSelected());
    touch.clearSelection();
    QVERIFY(!touch.isSelected());

    // The skill-cancel key goes only with the last skill: no delete button, no hover.
    KmSkillCancelMgr cancel(69, QPoint(200, 100), Qt::Key_Space, QString(), nullptr);
    QVERIFY(cancel.deleteButtonRect().isNull());
    // Even the pointer on the very centre leaves the state at 0, unlike the touch item above.
    cancel.updateHover(cancel.center());
    QCOMPARE(cancel.hoverState(), 0);
}

void KmItemsTest::plainKindsKeepFixedKeysAndTips()
{
    KmAttackMgr attack(73, QPoint(300, 300), -2, QString(), nullptr);
    QCOMPARE(attack.circle()->rect().size(), QSize(68, 68));
    QCOMPARE(attack.center(), QPoint(300, 300));
    // The attack item takes no new key of any sort, so its key stays the one it was built with.
    QVERIFY(!attack.circle()->acceptsKey() && !attack.circle()->acceptsMouse() && !attack.circle()->acceptsWheel());
    QCOMPARE(attack.circle()->conflictKind(), 2);
    QCOMPARE(attack.circle()->tip(), QStringLiteral("Tips_DragToAttackPositionAndAttack"));

    KmObserveMgr observe(74, QPoint(300, 300), Qt::Key_V, QString(), nullptr);
    QVERIFY(observe.circle()->acceptsKey() && !observe.circle()->acceptsMouse());
    // The tip keeps 62 px below the circle here, against 26 px for a plain touch item.
    QCOMPARE(observe.tipPosition(), QPoint(300, observe.circle()->rect().bottom() + 62));
    const QStringList lines = observe.toolTipAt(QPoint(290, 320)).split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.first(), QStringLiteral("Tips_ShootMapping"));
    QVERIFY(observe.toolTipAt(QPoint(0, 0)).isEmpty());
}

void KmItemsTest::savingScalesIntoTheRecordFrame()
{
    // A 720 x 405 picture: the record frame is twice as large.
    const double fx = 1440.0 / 720;
    const double fy = 810.0 / 405;
    KeyMappingConfig record;
    KmTouchMgr touch(3, QPoint(360, 202), Qt::Key_E, QStringLiteral("open"), nullptr);
    touch.saveTo(&record, fx, fy);
    // Item ids count from 1 and record slots from 0, so id 3 lands in slot 2. The place doubles
    // from (360, 202) to (720, 404).
    QCOMPARE(record.getKeyItemX(2), 720);
    QCOMPARE(record.getKeyItemY(2), 404);
    QCOMPARE(record.getKeyItemKey(2), int(Qt::Key_E));
    QCOMPARE(record.getKeyItemDesc(2), QStringLiteral("open"));

    KmSwipeMgr swipe(52, {QPointF(100, 200), QPointF(300.4, 400)}, Qt::Key_R, QStringLiteral("slide"), nullptr);
    // The circle of a swipe sits on the last point of its path, rounded to whole pixels: 300.4
    // becomes 300.
    QCOMPARE(swipe.center(), QPoint(300, 400));
    swipe.saveTo(&record, 1, 1);
    QCOMPARE(record.getSimuTrackPoint(1), QStringLiteral("100,200,300,400"));
    // Scaling comes before rounding: 300.4 * 2 = 600.8 is stored as 601. Rounding first would give
    // 600 and lose part of the place at each save. Swipe ids start at 51, so id 52 fills track 1.
    swipe.saveTo(&record, fx, fy);
    QCOMPARE(record.getSimuTrackPoint(1), QStringLiteral("200,400,601,800"));
    QCOMPARE(record.getSimuTrackKey(1), int(Qt::Key_R));
    QCOMPARE(record.getSimuTrackDesc(1), QStringLiteral("slide"));
    QCOMPARE(KmSwipeMgr::trackText({QPointF(10, 20)}, 1, 1), QStringLiteral("10,20"));

    KmAttackMgr attack(73, QPoint(100, 50), -2, QStringLiteral("hit"), nullptr);
    // The attack place has fields of its own in the record instead of a numbered slot.
    attack.saveTo(&record, fx, fy);
    QCOMPARE(record.getAttackX(), 200);
    QCOMPARE(record.getAttackY(), 100);
    QCOMPARE(record.getAttackDesc(), QStringLiteral("hit"));
}

void KmItemsTest::keylessTouchItemsSaveAndPushNothing()
{
    KeyMappingConfig record;
    KmTouchMgr touch(1, QPoint(50, 50), 0, QStringLiteral("none"), nullptr);
    KmSwipeMgr swipe(51, {QPointF(1, 2), QPointF(3, 4)}, 0, QString(), nullptr);
    // Without a key nothing is written, not even the description "none", so slot 0 stays as a new
    // record has it.
    touch.saveTo(&record, 2, 2);
    swipe.saveTo(&record, 2, 2);
    QCOMPARE(record.getKeyItemX(0), 0);
    QVERIFY(record.getKeyItemDesc(0).isEmpty());
    QVERIFY(record.getSimuTrackPoint(0).isEmpty());
    QCOMPARE(touch.keys(), QList<int>{0});

    // Cleared first, so that a point left by an earlier test cannot be found in place of this one.
    SingleTouchMgr::getInstance()->clear();
    touch.applyToRuntime(QPoint(5, 5));
    QList<QPointF> points;
    QVERIFY(!SingleTouchMgr::getInstance()->findKeyPoints(0, &points));
}

void KmItemsTest::applyingHandsPointsToTheRuntime()
{
    SingleTouchMgr::getInstance()->clear();
    KmTouchMgr touch(2, QPoint(40, 60), Qt::Key_F, QString(), nullptr);
    // The argument is an offset added to the item's centre: (40, 60) + (10, 20) = (50, 80).
    touch.applyToRuntime(QPoint(10, 20));
    QList<QPointF> points;
    QVERIFY(SingleTouchMgr::getInstance()->findKeyPoints(Qt::Key_F, &points));
    QCOMPARE(points, QList<QPointF>{QPointF(50, 80)});
    SingleTouchMgr::getInstance()->clear();

    KmSwipeMgr swipe(51, {QPointF(1.5, 2), QPointF(30, 40)}, Qt::Key_G, QString(), nullptr);
    // A swipe hands over its path unrounded, 1.5 + 10 = 11.5, unlike saving, which stores whole
    // numbers.
    swipe.applyToRuntime(QPoint(10, 20));
    QList<QPointF> track;
    QVERIFY(SwipeTouchMgr::getInstance()->findTrack(Qt::Key_G, &track));
    QCOMPARE(track, (QList<QPointF>{QPointF(11.5, 22), QPointF(40, 60)}));
}

void KmItemsTest::rescaleKeepsTheRelativePlace()
{
    KmTouchMgr touch(1, QPoint(100, 100), Qt::Key_A, QString(), nullptr);
    touch.rescale(QSize(720, 405), QSize(1440, 810));
    QCOMPARE(touch.center(), QPoint(200, 200));

    // A swipe's whole path scales with the picture, as a scheme read anew at
    // the new size would place it; its circle stays on the last point.
    KmSwipeMgr swipe(51, {QPointF(10, 10), QPointF(100, 100)}, Qt::Key_B, QString(), nullptr);
    swipe.rescale(QSize(720, 405), QSize(1440, 810));
    QCOMPARE(swipe.center(), QPoint(200, 200));
    QCOMPARE(swipe.track(), (QList<QPointF>{QPointF(20, 20), QPointF(200, 200)}));
    // The factor is 480 / 1440, a third: 20 / 3 = 6.67 becomes 7 and 200 / 3 = 66.67 becomes 67.
    // The path itself is rounded, so scaling back up would give 21 and 201, not the old points.
    swipe.rescale(QSize(1440, 810), QSize(480, 270));
    QCOMPARE(swipe.track(), (QList<QPointF>{QPointF(7, 7), QPointF(67, 67)}));
    QCOMPARE(swipe.center(), QPoint(67, 67));
    // An empty old size cannot be scaled from: nothing moves.
    swipe.rescale(QSize(0, 0), QSize(100, 100));
    QCOMPARE(swipe.center(), QPoint(67, 67));

    // The range squares of the pad and the GPS control follow the picture's width.
    KmWASDNaviMgr pad(59, QPoint(100, 100), Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D, 60, 0, QString(), nullptr);
    KmGpsMgr gps(71, QPoint(300, 100), Qt::Key_I, Qt::Key_K, Qt::Key_J, Qt::Key_L, 45, QString(), nullptr);
    // The width doubles from 720 to 1440, so ranges of 60 and 45 become 120 and 90 along with the
    // centres.
    pad.rescale(QSize(720, 405), QSize(1440, 810));
    gps.rescale(QSize(720, 405), QSize(1440, 810));
    QCOMPARE(KmBaseMgr::rectCenter(pad.centerItem()->rect()), QPoint(200, 200));
    QCOMPARE(pad.range(), 120);
    QCOMPARE(KmBaseMgr::rectCenter(gps.centerItem()->rect()), QPoint(600, 200));
    QCOMPARE(gps.range(), 90);
    KeyMappingConfig saved;
    // Saved with factors of 1, the ranges reach the record exactly as the rescaled items hold
    // them.
    pad.saveTo(&saved, 1.0, 1.0);
    gps.saveTo(&saved, 1.0, 1.0);
    QCOMPARE(saved.getNaviRange(), 120);
    QCOMPARE(saved.getGpsRange(), 90);
}

void KmItemsTest::hintStretchesIntoAPillForLongTexts()
{
    QFont font = QGuiApplication::font();
    struct Case
    {
        int key;
        bool widens;
    };
    for (const Case &c : {Case{Qt::Key_A, false}, Case{Qt::Key_Backspace, true}, Case{Qt::Key_Space, true}}) {
        KmTouchMgr touch(1, QPoint(150, 100), c.key, QString(), nullptr);
        QImage image = blankImage();
        QPainter painter(&image);
        painter.setFont(font);
        const int tw = painter.fontMetrics().horizontalAdvance(touch.circle()->keyText());
        touch.paintHint(&painter, 100);
        painter.end();
        // Confirms that the font in use puts each text on the expected side of the limit;
        // otherwise the width check below would test the wrong shape. The limit is a text of 18
        // px, as 18 + 12 = 30 still fits the circle.
        QCOMPARE(tw + 12 > 30, c.widens);
        const auto columns = paintedColumns(image);
        const int width = columns.second - columns.first + 1;
        // A text of 40 px gives a pill of 54 px, while a short one keeps the 30 px circle.
        QCOMPARE(width, c.widens ? tw + 14 : 30);
        // Centred on the item either way.
        QVERIFY(qAbs((columns.first + columns.second) / 2 - 150) <= 1);
    }
}

void KmItemsTest::mouseKeysPaintPicturesNotText()
{
    // The hint of a mouse key is the background with the small picture over it:
    // no wider than the circle, whatever the key's text measures.
    KmTouchMgr right(1, QPoint(150, 100), -2, QString(), nullptr);
    QImage hint = blankImage();
    {
        // The inner block ends the painter before the image is read or compared.
        QPainter painter(&hint);
        right.paintHint(&painter, 100);
    }
    const auto columns = paintedColumns(hint);
    QCOMPARE(columns.second - columns.first + 1, 30);

    // Marking the circle as conflicting swaps in the conflict picture.
    QImage plain = blankImage();
    {
        QPainter painter(&plain);
        right.paintEdit(&painter);
    }
    right.setConflictItem(right.circle());
    QVERIFY(right.isShaking());
    // The second picture waits for the shake to end. A circle caught off its place would differ
    // from the plain image even if the conflict picture were never used.
    QTRY_VERIFY_WITH_TIMEOUT(!right.isShaking(), TestWaits::reply);
    QImage marked = blankImage();
    {
        QPainter painter(&marked);
        right.paintEdit(&painter);
    }
    QVERIFY(plain != marked);

    // A key of 0 paints neither label nor hint.
    KmTouchMgr none(2, QPoint(150, 100), 0, QString(), nullptr);
    QImage empty = blankImage();
    {
        QPainter painter(&empty);
        none.paintHint(&painter, 100);
    }
    // -1 is what paintedColumns returns for an image without a single painted pixel.
    QCOMPARE(paintedColumns(empty).second, -1);
}

void KmItemsTest::shakesEndWhereTheyStarted()
{
    BusServiceStub bus({"KEYMAPPING_SHAKEITEMS"});
    KmTouchMgr touch(1, QPoint(100, 100), Qt::Key_A, QString(), nullptr);
    const QRect before = touch.circle()->rect();

    // No conflicting item means nothing to shake, so clearing a conflict must not start the
    // movement.
    touch.setConflictItem(nullptr);
    QVERIFY(!touch.isShaking());

    touch.shake();
    // Cut the first shake in the middle of a cycle, then start another.
    QTRY_VERIFY_WITH_TIMEOUT(bus.count("KEYMAPPING_SHAKEITEMS") >= 2, TestWaits::reply);
    touch.shake();
    QTRY_VERIFY_WITH_TIMEOUT(!touch.isShaking(), TestWaits::reply);
    // The second shake begins while the circle may be off its place. If it took that place for its
    // start, the item would end up shifted by the interrupted step.
    QCOMPARE(touch.circle()->rect(), before);
    // Every step of the second shake asked for a repaint: ten cycles of four.
    QVERIFY(bus.count("KEYMAPPING_SHAKEITEMS") >= 2 + 40);
}

void KmItemsTest::nearestClampsWhatCannotBeScaled()
{
    // Halves go up, towards the larger number, on both sides of zero: 2.5 gives 3 and -2.5 gives
    // -2.
    QCOMPARE(KmBaseMgr::nearest(2.5), 3);
    QCOMPARE(KmBaseMgr::nearest(-2.5), -2);
    QCOMPARE(KmBaseMgr::nearest(std::numeric_limits<double>::quiet_NaN()), 0);
    // Converting a double beyond int's range is undefined in C++, so huge values have to be
    // clamped with their sign kept.
    QVERIFY(KmBaseMgr::nearest(1e300) > 0);
    QVERIFY(KmBaseMgr::nearest(-1e300) < 0);
    // An item built at a clamped place can still be moved, saved and painted.
    KmTouchMgr far(1, QPoint(KmBaseMgr::nearest(1e300), KmBaseMgr::nearest(-1e300)), Qt::Key_A, QString(), nullptr);
    KeyMappingConfig record;
    // No result is compared from here on; the test passes when saving, a thousandfold rescale and
    // painting run through with coordinates at the ends of the range.
    far.saveTo(&record, 1440.0 / 7, 810.0 / 3);
    far.rescale(QSize(1, 1), QSize(1000, 1000));
    QImage image = blankImage();
    QPainter painter(&image);
    far.paintEdit(&painter);
}

void KmItemsTest::unitedRectSpansItsRects()
{
    QVERIFY(KmBaseMgr::unitedRect({}).isNull());
    QCOMPARE(KmBaseMgr::unitedRect({QRect(1, 2, 3, 4)}), QRect(1, 2, 3, 4));
    // The first rect ends at (14, 4) and the second at (1, 21), so the union runs from (0, 0) to
    // (14, 21), both corners included.
    QCOMPARE(KmBaseMgr::unitedRect({QRect(10, 0, 5, 5), QRect(0, 20, 2, 2)}), QRect(QPoint(0, 0), QPoint(14, 21)));
}

void KmItemsTest::keyLabelsOutlinedAsTheThemeSays()
{
    // The theme's "text_outline_color" is black at alpha 0x64 (100 of 255),
    // the outline the gamepad's labels have too.
    QCOMPARE(KmBaseMgr::outlineColor(), QColor(0, 0, 0, 0x64));
    KmTouchMgr touch(1, QPoint(150, 100), Qt::Key_A, QString(), nullptr);
    QImage image = blankImage();
    {
        QPainter painter(&image);
        painter.setFont(QGuiApplication::font());
        touch.paintKeyText(&painter, touch.circle());
    }
    // The letter is white, its outline black: no black is painted stronger
    // than the theme's alpha.
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Transparent pixels read as black too, but with alpha 0 they never raise the maximum. The
        // final check therefore also needs a value above 0, which proves that an outline was
        // painted at all.
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() == 0 && pixel.green() == 0 && pixel.blue() == 0)
                strongest = qMax(strongest, pixel.alpha());
        }
    }
    QVERIFY2(strongest > 0 && strongest <= 0x64, qPrintable(QString::number(strongest)));
}

QTEST_MAIN(KmItemsTest)
#include "tst_kmitems.moc"
