/*
 * Checks on-screen joystick items: their label text, pixel geometry, value limits and painting. An
 * item is given a key, a fractional position, a type and a parent widget; layout() turns the
 * fractions into rectangles using that widget's size, and the tests then read those rectangles or
 * hit-test them. Label text has to be updated before layout, because a long label widens the body.
 * Painting is checked by drawing into an image and looking for painted pixels inside the laid-out
 * rectangles.
 */
#include "OverlayWindowQueries.h"
#include "WidgetTestEnv.h"

#include "keymap_editor/items/JoyKM.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <limits>

namespace {
QString rightStickName()
{
    return QCoreApplication::translate("QObject", "Joy_RightStick");
}
} // namespace

class JoyItemsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keyTextFollowsNaming_data();
    void keyTextFollowsNaming();
    void buttonGeometryAndLabelWidening();
    void leftStickRangeSquare();
    void rightStickBarsAndSlider();
    void rangesAndSensitivityAreBounded();
    void editPaintingShowsRangeOnlyWhileHovered();

private:
    // Shared parent of nearly all items; its 1280 by 720 size is what the expected pixel numbers
    // are worked out from.
    QWidget m_area;
};

void JoyItemsTest::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_area.resize(1280, 720);
}

void JoyItemsTest::keyTextFollowsNaming_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("xbox");
    QTest::addColumn<QString>("text");
    QTest::newRow("xbox A") << 1 << true << "A";
    QTest::newRow("xbox shoulder") << 5 << true << "LB";
    QTest::newRow("generic shoulder") << 5 << false << "Joy_5";
    QTest::newRow("xbox RT") << 12 << true << "RT";
    // Key 20 has no Xbox name, so it falls back to the generic form even with Xbox naming on.
    QTest::newRow("beyond xbox names") << 20 << true << "Joy_20";
    QTest::newRow("generic 20") << 20 << false << "Joy_20";
    QTest::newRow("hat either way") << 33 << false << QCoreApplication::translate("QObject", "Joy_Up");
    // A combination shows two parts: 1003 gives X and 1036 gives Joy_Right, each followed by the
    // right stick's name.
    QTest::newRow("combination") << 1003 << true << QStringLiteral("X + ") + rightStickName();
    QTest::newRow("hat combination") << 1036 << true
                                     << QCoreApplication::translate("QObject", "Joy_Right") + " + " + rightStickName();
    QTest::newRow("stick shows nothing") << 37 << true << "";
    QTest::newRow("no key yet") << 0 << true << "";
}

void JoyItemsTest::keyTextFollowsNaming()
{
    QFETCH(int, key);
    QFETCH(bool, xbox);
    QFETCH(QString, text);
    JoyKM item(1, key, QPointF(0.5, 0.5), BaseKM::Button, &m_area);
    item.updateKeyText(xbox);
    QCOMPARE(item.keyText(), text);
    // A key outside the tables keeps the label it had.
    item.setKey(40);
    // Runs after every row, so the label kept may also be the empty one of the stick and no-key
    // rows.
    item.updateKeyText(xbox);
    QCOMPARE(item.keyText(), text);
}

void JoyItemsTest::buttonGeometryAndLabelWidening()
{
    JoyKM shortLabel(1, 1, QPointF(0.5, 0.5), BaseKM::Button, &m_area);
    shortLabel.updateKeyText(true);
    shortLabel.layout();
    QVERIFY(shortLabel.keyAssignable());
    // The centre is 0.5 of 1280 by 720, that is 640, 360. Half of the 52-pixel body is 26, giving
    // 614 and 334; the 30-pixel hint starts 15 before the centre.
    QCOMPARE(shortLabel.bodyRect(), QRect(614, 334, 52, 52));
    QCOMPARE(shortLabel.hintRect(), QRect(625, 345, 30, 30));
    // The setting button sits right of the picture, bottoms level.
    QCOMPARE(shortLabel.settingButtonRect(), QRect(QPoint(666, 367), QPoint(682, 386)));
    QCOMPARE(shortLabel.deleteButtonRect(), QRect(643, 334, 23, 23));
    QVERIFY(shortLabel.contains(QPoint(614, 334)));
    // This point is right of the body, whose last column is 665, so the hit area includes the
    // setting button.
    QVERIFY(shortLabel.contains(QPoint(682, 370)));
    QVERIFY(!shortLabel.contains(QPoint(613, 334)));

    JoyKM longLabel(1, 1003, QPointF(0.5, 0.5), BaseKM::Button, &m_area);
    longLabel.updateKeyText(true);
    longLabel.layout();
    const int tw = QFontMetrics(JoyKM::labelFont(16)).horizontalAdvance(longLabel.keyText());
    // Guards the premise of the next checks: the label must really be wider than the 52-pixel
    // picture. Measuring with the item's own font keeps the test independent of the installed
    // font's widths.
    QVERIFY(tw + 15 > 52);
    QCOMPARE(longLabel.bodyRect().width(), tw + 17);
    // Widening happens on both sides, so the centre may shift only by a few pixels of rounding.
    QVERIFY(qAbs(longLabel.bodyRect().center().x() - shortLabel.bodyRect().center().x()) <= 3);
    QCOMPARE(longLabel.deleteButtonRect().size(), QSize(23, 23));
    QCOMPARE(longLabel.settingButtonRect().left(), longLabel.bodyRect().right() + 1);
}

void JoyItemsTest::leftStickRangeSquare()
{
    JoyKM stick(1, BaseKM::kLeftStick, QPointF(0.25, 0.75), BaseKM::LeftStick, &m_area);
    stick.setLStickRange(0.078125f);
    stick.layout();
    QVERIFY(!stick.keyAssignable());
    // The range is a fraction of the width on both axes: 0.078125 * 1280 = 100 pixels around the
    // centre 320, 540. Taking the height for the vertical axis would not give a square.
    QCOMPARE(stick.lRangeRect(), QRect(QPoint(220, 440), QPoint(419, 639)));
    QCOMPARE(stick.bodyRect().size(), QSize(98, 98));
    // The hit area is the whole range square, well beyond the 98-pixel body.
    QVERIFY(stick.contains(QPoint(220, 440)));
    QVERIFY(!stick.contains(QPoint(219, 440)));
    QVERIFY(stick.settingButtonRect().isNull());
    // The rectangles follow the overlay's size.
    QWidget half;
    half.resize(640, 360);
    // No range is set here, so the default applies: 0.078125 * 640 = 50 pixels around 160, 270.
    JoyKM small(1, BaseKM::kLeftStick, QPointF(0.25, 0.75), BaseKM::LeftStick, &half);
    small.layout();
    QCOMPARE(small.lRangeRect(), QRect(QPoint(110, 220), QPoint(209, 319)));
}

void JoyItemsTest::rightStickBarsAndSlider()
{
    JoyKM stick(1, BaseKM::kRightStick, QPointF(0.5, 0.5), BaseKM::RightStick, &m_area);
    stick.setRStickRange(0.15625f, 0.15625f);
    stick.setSensitivity(1.0f);
    stick.layout();
    const QRect b = stick.bodyRect();
    QCOMPARE(b, QRect(606, 326, 68, 68));
    // rx = 200 px: the right bar ends rx from the centre, less the half body.
    QCOMPARE(stick.rRangeRight(), QRect(QPoint(b.right() + 10, 355), QPoint(b.right() + 200 - 34 - 1, 362)));
    QCOMPARE(stick.rRangeLeft().right(), b.left() - 11);
    QCOMPARE(stick.rRangeLeft().width(), stick.rRangeRight().width());
    QCOMPARE(stick.rRangeBottom().top(), b.bottom() + 10);
    QCOMPARE(stick.rRangeTop().bottom(), b.top() - 11);
    QCOMPARE(stick.rRangeTop().height(), stick.rRangeBottom().height());
    QCOMPARE(stick.sliderDock().size(), QSize(30, 64));
    // Sensitivity 1.0 puts the handle at the top of the track; 0.01 is the bottom end.
    QCOMPARE(stick.sliderCursorRect().top(), stick.sliderDock().top());
    QVERIFY(stick.contains(stick.rRangeTop().topLeft()));
    QVERIFY(stick.contains(stick.sliderDock().bottomRight()));

    // A drag that would leave the track changes nothing.
    stick.dragSensitivity(QPoint(0, -1));
    QCOMPARE(stick.sensitivity(), 1.0f);
    // The handle can move by the track's height less its own, so a drag of this length covers the
    // whole scale.
    const int travel = stick.sliderDock().height() - stick.sliderCursorRect().height();
    stick.dragSensitivity(QPoint(0, travel));
    QCOMPARE(stick.sensitivity(), 0.01f);
    // No layout() call comes between, so dragging has to move the handle's rectangle itself.
    QCOMPARE(stick.sliderCursorRect().bottom(), stick.sliderDock().bottom());
    stick.dragSensitivity(QPoint(0, 1));
    QCOMPARE(stick.sensitivity(), 0.01f);
    // The horizontal part of a drag is ignored; only the vertical part counts.
    stick.dragSensitivity(QPoint(25, -travel));
    QCOMPARE(stick.sensitivity(), 1.0f);
    stick.dragSensitivity(QPoint(0, travel / 2));
    // A linear scale gives about 0.505 at half travel; the wide bounds absorb whole-pixel
    // rounding.
    QVERIFY(stick.sensitivity() > 0.4f && stick.sensitivity() < 0.6f);
}

void JoyItemsTest::rangesAndSensitivityAreBounded()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    JoyKM stick(1, BaseKM::kRightStick, QPointF(0.5, 0.5), BaseKM::RightStick, &m_area);
    stick.setRStickRange(0.1f, 0.2f);
    // The two axes are bounded separately: 0.1 is raised to the minimum 0.15625 while 0.2 is kept.
    QCOMPARE(stick.rStickRangeX(), 0.15625f);
    QCOMPARE(stick.rStickRangeY(), 0.2f);
    stick.setSensitivity(0.0f);
    // Zero and NaN are not stored; both leave the sensitivity at 0.75.
    QCOMPARE(stick.sensitivity(), 0.75f);
    stick.setSensitivity(nan);
    QCOMPARE(stick.sensitivity(), 0.75f);
    // A stored sensitivity off the slider's scale stays what the scheme says;
    // its handle waits at the end of the track, the label tells the value.
    stick.setSensitivity(1.5f);
    QCOMPARE(stick.sensitivity(), 1.5f);
    stick.layout();
    QCOMPARE(stick.sliderCursorRect().top(), stick.sliderDock().top());
    stick.setSensitivity(-3.0f);
    stick.layout();
    QCOMPARE(stick.sliderCursorRect().bottom(), stick.sliderDock().bottom());
    stick.setSensitivity(std::numeric_limits<float>::max());
    QImage image(1280, 720, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Painted as hovered so that the slider and its percentage are drawn. The largest float times
    // 100 fits neither a float nor an int, and the test only requires that painting gets through
    // it.
    stick.paint(&painter, 0, false, true, false, 70, true);
    stick.setRStickRange(nan, inf);
    QCOMPARE(stick.rStickRangeX(), 0.15625f);
    // This axis held 0.2 before, so the result shows that a non-finite range resets to the minimum
    // instead of keeping the old value or growing.
    QCOMPARE(stick.rStickRangeY(), 0.15625f);
    stick.setLStickRange(0.01f);
    QCOMPARE(stick.lStickRange(), 0.078125f);
    // Wild positions lay out without overflow.
    stick.setPos(QPointF(1e30, -1e30));
    stick.layout();
    stick.setPos(QPointF(nan, 0.5));
    stick.layout();
}

void JoyItemsTest::editPaintingShowsRangeOnlyWhileHovered()
{
    JoyKM stick(1, BaseKM::kRightStick, QPointF(0.5, 0.5), BaseKM::RightStick, &m_area);
    stick.setSensitivity(0.5f);
    stick.layout();
    const auto draw = [&stick](int mode, bool hovered) {
        QImage image(1280, 720, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared first; otherwise leftovers could
        // count as painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        stick.paint(&painter, mode, false, hovered, false, 70, true);
        return image;
    };
    const QImage hovered = draw(0, true);
    QVERIFY(paintsIn(hovered, stick.bodyRect()));
    QVERIFY(paintsIn(hovered, stick.rRangeRight()));
    QVERIFY(paintsIn(hovered, stick.sliderCursorRect()));
    // The percentage above the track.
    QVERIFY(paintsIn(hovered, QRect(QPoint(stick.sliderDock().right() - 40, stick.sliderDock().top() - 20),
                                     QPoint(stick.sliderDock().right(), stick.sliderDock().top() - 1))));
    const QImage idle = draw(0, false);
    QVERIFY(!paintsIn(idle, stick.rRangeRight()));
    QVERIFY(!paintsIn(idle, stick.sliderDock()));
    // Play mode shows only the small hint.
    const QImage play = draw(1, true);
    QVERIFY(paintsIn(play, stick.hintRect()));
    QVERIFY(!paintsIn(play, stick.rRangeRight()));
    // Hovered stays true, so the mode alone accounts for the body not being drawn.
    QVERIFY(!paintsIn(draw(5, true), stick.bodyRect()));
}

QTEST_MAIN(JoyItemsTest)
#include "tst_joyitems.moc"
