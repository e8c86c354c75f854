/*
 * Checks, from tables of rows, the input lines built for the phone, the translation of desktop
 * keys into its key codes, and the mapping of window positions onto its portrait screen. Each slot
 * ending in _data fills a table, and the slot of the same name runs once per row, fetching the
 * values by column name. No state passes between tests: every mapping test builds its own
 * PhoneScreenMapping and sets the fields it needs before asking for a result. The last test joins
 * the two halves, sending mapped finger positions through the line builder.
 */
#include "input/MultiTouchEvent.h"
#include "mainwindow/InputLines.h"
#include "mainwindow/PhoneScreenMapping.h"

#include <QtTest>

// The text of the phone's input lines, the key codes in them and the
// conversion of window positions into the phone's portrait space.
class TestInputLines : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the private slots by itself and pairs a test with its table by name alone, so
    // a test and its _data slot have to be renamed together.
    void lineFormats_data();
    void lineFormats();
    void desktopKeyCodes_data();
    void desktopKeyCodes();
    void releaseCodes_data();
    void releaseCodes();
    void mapping_data();
    void mapping();
    void touchesStayOnTheScreen_data();
    void touchesStayOnTheScreen();
    void visibleArea_data();
    void visibleArea();
    void sameRelativePositionSameLine();
    void liftedFingerKeepsItsPlaceholder_data();
    void liftedFingerKeepsItsPlaceholder();
};

// The lines are built here, while the table is filled; lineFormats() only compares the finished
// bytes, closing newline included.
void TestInputLines::lineFormats_data()
{
    using namespace InputLines;
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("press") << keyPress(30, 1) << QByteArray("KBDPR:30:1\n");
    QTest::newRow("release") << keyRelease(580, 0) << QByteArray("KBDRL:580:0\n");
    QTest::newRow("negative code") << keyPress(-1, 0) << QByteArray("KBDPR:-1:0\n");
    // Only the direction of the wheel survives, not the distance: 120 gives 1 and -240 gives -1,
    // not -2.
    QTest::newRow("wheel away") << wheel(120) << QByteArray("WHEEL:1\n");
    QTest::newRow("wheel towards") << wheel(-240) << QByteArray("WHEEL:-1\n");
    // Zero falls on the negative side, so a caller that wants no line for no movement has to check
    // before calling.
    QTest::newRow("wheel zero") << wheel(0) << QByteArray("WHEEL:-1\n");
    QTest::newRow("right click") << rightClick(360, 1279) << QByteArray("RCLICK:360:1279\n");
}

void TestInputLines::lineFormats()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, expected);
    QCOMPARE(line, expected);
}

// The Qt key and the scan code decide together. Several scan codes here are 256 plus another
// key's: 0x11C is 256 + 28, and Home's 327 is 256 + 71, where 71 alone is the keypad key.
void TestInputLines::desktopKeyCodes_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("scan");
    QTest::addColumn<int>("code");
    QTest::newRow("0") << int(Qt::Key_0) << 11 << 11;
    // The Qt key wins over the scan code here: 11 and 82 both give 11 once Qt reports the digit 0.
    QTest::newRow("keypad 0 is the digit") << int(Qt::Key_0) << 82 << 11;
    QTest::newRow("1") << int(Qt::Key_1) << 2 << 2;
    QTest::newRow("9") << int(Qt::Key_9) << 73 << 10;
    QTest::newRow("keypad .") << int(Qt::Key_Period) << 83 << 52;
    QTest::newRow("slash") << int(Qt::Key_Slash) << 53 << 53;
    // Qt names both slash keys Key_Slash, so the scan code has to tell them apart: 53 stays 53,
    // 0x135 becomes 98. Left and right Ctrl and Alt are split the same way.
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << 0x135 << 98;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0x11C << 28;
    QTest::newRow("Return") << int(Qt::Key_Return) << 28 << 28;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 338 << 110;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 339 << 111;
    QTest::newRow("Home") << int(Qt::Key_Home) << 327 << 102;
    QTest::newRow("keypad Home") << int(Qt::Key_Home) << 71 << 102;
    QTest::newRow("End") << int(Qt::Key_End) << 335 << 107;
    QTest::newRow("Left") << int(Qt::Key_Left) << 331 << 105;
    QTest::newRow("Up") << int(Qt::Key_Up) << 328 << 103;
    QTest::newRow("Right") << int(Qt::Key_Right) << 333 << 106;
    QTest::newRow("Down") << int(Qt::Key_Down) << 336 << 108;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 329 << 104;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 337 << 109;
    QTest::newRow("left Ctrl") << int(Qt::Key_Control) << 29 << 29;
    QTest::newRow("right Ctrl") << int(Qt::Key_Control) << 0x11D << 97;
    QTest::newRow("left Alt") << int(Qt::Key_Alt) << 56 << 56;
    QTest::newRow("right Alt") << int(Qt::Key_Alt) << 0x138 << 100;
    QTest::newRow("Num Lock") << int(Qt::Key_NumLock) << 325 << 69;
    QTest::newRow("Menu") << int(Qt::Key_Menu) << 349 << 139;
    // With no entry of its own, a key's scan code goes through unchanged.
    QTest::newRow("letter by scan code") << int(Qt::Key_A) << 30 << 30;
    QTest::newRow("left Shift by scan code") << int(Qt::Key_Shift) << 42 << 42;
}

void TestInputLines::desktopKeyCodes()
{
    QFETCH(int, qtKey);
    QFETCH(int, scan);
    QFETCH(int, code);
    QCOMPARE(InputLines::linuxKeyCode(qtKey, scan), code);
}

// A release is looked up without a Qt key, so one scan code may stand for several codes that were
// pressed. The lists are compared whole, so the order of the codes counts as well.
void TestInputLines::releaseCodes_data()
{
    QTest::addColumn<int>("scan");
    QTest::addColumn<bool>("numLock");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("Enter") << 28 << false << QList<int>{28};
    QTest::newRow("keypad Enter") << 0x11C << false << QList<int>{28};
    QTest::newRow("slash") << 53 << false << QList<int>{53, 98};
    QTest::newRow("keypad /") << 0x135 << false << QList<int>{0x135};
    // Either Alt key releases both Alt codes, 56 and 100, and Ctrl does the same with 29 and 97,
    // so neither side can stay held.
    QTest::newRow("left Alt") << 56 << false << QList<int>{56, 100};
    QTest::newRow("right Alt") << 0x138 << false << QList<int>{56, 100};
    QTest::newRow("left Ctrl") << 29 << false << QList<int>{29, 97};
    QTest::newRow("right Ctrl") << 0x11D << false << QList<int>{29, 97};
    QTest::newRow("Num Lock") << 325 << false << QList<int>{69};
    // Num Lock is on, yet the code is still Home's: the state matters to the keypad's 71, not to
    // 327.
    QTest::newRow("Home") << 327 << true << QList<int>{102};
    QTest::newRow("Delete") << 339 << false << QList<int>{111};
    // The same keypad key is the digit 7 (code 8) or Home (code 102), so here the caller's Num
    // Lock state chooses the code.
    QTest::newRow("keypad 7, Num Lock on") << 71 << true << QList<int>{8};
    QTest::newRow("keypad 7, Num Lock off") << 71 << false << QList<int>{102};
    QTest::newRow("keypad 4, Num Lock on") << 75 << true << QList<int>{5};
    QTest::newRow("keypad ., Num Lock on") << 83 << true << QList<int>{52};
    QTest::newRow("keypad ., Num Lock off") << 83 << false << QList<int>{111};
    QTest::newRow("keypad 5") << 76 << true << QList<int>{6};
    QTest::newRow("Menu") << 349 << false << QList<int>{139};
    QTest::newRow("letter") << 30 << false << QList<int>{30};
}

void TestInputLines::releaseCodes()
{
    QFETCH(int, scan);
    QFETCH(bool, numLock);
    QFETCH(QList<int>, codes);
    QCOMPARE(InputLines::releaseCodesForScanCode(scan, numLock), codes);
}

// Positions lose the picture's origin, are divided by the scale and are then turned. For the
// middle row, (190 - 10) / 0.5 = 360 and (340 - 20) / 0.5 = 640.
void TestInputLines::mapping_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("in");
    QTest::addColumn<QPoint>("out");
    // The picture starts at (10, 20) in the content area.
    QTest::newRow("0, top-left") << 0 << 0.5 << QPoint(10, 20) << QPoint(0, 0);
    QTest::newRow("0, middle") << 0 << 0.5 << QPoint(190, 340) << QPoint(360, 640);
    // 1 / 0.75 is 1.33, and the fraction is dropped.
    QTest::newRow("0, truncated") << 0 << 0.75 << QPoint(11, 21) << QPoint(1, 1);
    // This mapping does not clamp: a point left of the picture keeps its negative coordinate.
    QTest::newRow("0, left of the picture") << 0 << 1.0 << QPoint(5, 20) << QPoint(-5, 0);
    // At 90 the phone's x is 720 less the scaled y, and its y is the scaled x. The result 720 lies
    // one past the last column, 719.
    QTest::newRow("90, top-left is portrait top-right") << 90 << 0.5 << QPoint(10, 20) << QPoint(720, 0);
    QTest::newRow("90, bottom-right") << 90 << 0.5 << QPoint(650, 380) << QPoint(0, 1280);
    QTest::newRow("180, top-left") << 180 << 0.5 << QPoint(10, 20) << QPoint(720, 1280);
    // At 270 the phone's x is the scaled y, and its y is 1280 less the scaled x: 1280 - 0 = 1280.
    QTest::newRow("270, top-left is portrait bottom-left") << 270 << 0.5 << QPoint(10, 20) << QPoint(0, 1280);
    QTest::newRow("270, bottom-right") << 270 << 0.5 << QPoint(650, 380) << QPoint(720, 0);
    QTest::newRow("45 is not turned") << 45 << 1.0 << QPoint(110, 120) << QPoint(100, 100);
}

void TestInputLines::mapping()
{
    QFETCH(int, orientation);
    QFETCH(double, scale);
    QFETCH(QPoint, in);
    QFETCH(QPoint, out);
    // The phone's size is left at its default, which the expected values need to be 720 × 1280.
    PhoneScreenMapping m;
    m.videoOrigin = QPoint(10, 20);
    m.scale = scale;
    m.orientation = orientation;
    QCOMPARE(m.mapToPhone(in), out);
}

void TestInputLines::touchesStayOnTheScreen_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPoint>("in");
    QTest::addColumn<QPoint>("out");
    // 720 × 1280 at 0.5 from (10, 20): 360 × 640 upright, 640 × 360 turned.
    // The phone's screen is 0..719 × 0..1279 whichever way it is turned.
    QTest::newRow("0, inside") << 0 << QPoint(190, 340) << QPoint(360, 640);
    // (-8 - 10) / 0.5 = -36 is pulled up to 0, while y keeps its own value, (300 - 20) / 0.5 =
    // 560.
    QTest::newRow("0, left") << 0 << QPoint(-8, 300) << QPoint(0, 560);
    QTest::newRow("0, right") << 0 << QPoint(400, 300) << QPoint(719, 560);
    QTest::newRow("0, above") << 0 << QPoint(100, -40) << QPoint(180, 0);
    QTest::newRow("0, below") << 0 << QPoint(100, 700) << QPoint(180, 1279);
    // The edge itself maps to 720 and 1280, one too many each way, so both are cut back by one.
    QTest::newRow("0, right and bottom edges") << 0 << QPoint(370, 660) << QPoint(719, 1279);
    // The limits apply to the turned result: the scaled point (-20, 360) becomes portrait (360,
    // -20), and then y is raised to 0.
    QTest::newRow("90, left is portrait top") << 90 << QPoint(0, 200) << QPoint(360, 0);
    QTest::newRow("90, top-left corner") << 90 << QPoint(10, 20) << QPoint(719, 0);
    QTest::newRow("90, right is portrait bottom") << 90 << QPoint(700, 200) << QPoint(360, 1279);
    QTest::newRow("90, above is portrait right") << 90 << QPoint(300, 0) << QPoint(719, 580);
    QTest::newRow("90, below is portrait left") << 90 << QPoint(300, 400) << QPoint(0, 580);
    QTest::newRow("180, left is portrait right") << 180 << QPoint(0, 300) << QPoint(719, 720);
    QTest::newRow("180, below is portrait top") << 180 << QPoint(100, 700) << QPoint(540, 0);
    QTest::newRow("270, above is portrait left") << 270 << QPoint(300, 0) << QPoint(0, 700);
    QTest::newRow("270, right is portrait top") << 270 << QPoint(700, 200) << QPoint(360, 0);
    QTest::newRow("270, left is portrait bottom") << 270 << QPoint(0, 200) << QPoint(360, 1279);
}

void TestInputLines::touchesStayOnTheScreen()
{
    QFETCH(int, orientation);
    QFETCH(QPoint, in);
    QFETCH(QPoint, out);
    PhoneScreenMapping m;
    m.videoOrigin = QPoint(10, 20);
    m.scale = 0.5;
    m.orientation = orientation;
    QCOMPARE(m.mapTouchToPhone(in), out);
}

void TestInputLines::visibleArea_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("release");
    QTest::addColumn<bool>("inside");
    // 720 × 1280 at 0.5 from (10, 20): 360 × 640 upright, 640 × 360 turned.
    QTest::newRow("corner") << 0 << QPoint(10, 20) << false << true;
    // The far edges count as inside: 10 + 360 = 370 is accepted and 371 is not. A press there maps
    // to 720, which is why touches need clamping.
    QTest::newRow("right edge") << 0 << QPoint(370, 300) << false << true;
    QTest::newRow("bottom edge") << 0 << QPoint(100, 660) << false << true;
    QTest::newRow("past the right edge") << 0 << QPoint(371, 300) << false << false;
    QTest::newRow("above") << 0 << QPoint(100, 19) << false << false;
    // A release is accepted wherever it happens, so a finger dragged off the picture can still be
    // lifted.
    QTest::newRow("released outside") << 0 << QPoint(-50, -50) << true << true;
    QTest::newRow("turned, wide") << 90 << QPoint(650, 30) << false << true;
    // Turned, the picture is 360 high and ends at 20 + 360 = 380.
    QTest::newRow("turned, not tall") << 270 << QPoint(100, 381) << false << false;
    QTest::newRow("upside down") << 180 << QPoint(370, 660) << false << true;
    // The point would be inside an upright picture, but an orientation other than the four quarter
    // turns has no visible area, although mapToPhone() treats 45 as upright.
    QTest::newRow("odd orientation") << 45 << QPoint(100, 100) << false << false;
}

void TestInputLines::visibleArea()
{
    QFETCH(int, orientation);
    QFETCH(QPoint, point);
    QFETCH(bool, release);
    QFETCH(bool, inside);
    PhoneScreenMapping m;
    m.videoOrigin = QPoint(10, 20);
    m.scale = 0.5;
    m.orientation = orientation;
    QCOMPARE(m.isInsideScreen(point.x(), point.y(), release), inside);
}

// Results are in a 720 × 1280 space whatever the phone's own size. For (135, 240), the big phone
// gives 135 / 0.5 × 720 / 1080 = 180, and the small one 135 / 0.75 = 180.
void TestInputLines::sameRelativePositionSameLine()
{
    PhoneScreenMapping big;
    big.phoneWidth = 1080;
    big.phoneHeight = 1920;
    big.scale = 0.5; // 540 × 960 on screen
    PhoneScreenMapping small;
    small.scale = 0.75; // 540 × 960 on screen as well
    for (const QPoint &p : {QPoint(0, 0), QPoint(135, 240), QPoint(539, 959), QPoint(540, 960)})
        QCOMPARE(big.mapToPhone(p), small.mapToPhone(p));

    // A record without a size yet must not divide by zero.
    PhoneScreenMapping empty;
    // Without a width the point comes back as it went in.
    empty.phoneWidth = 0;
    QCOMPARE(empty.mapToPhone(QPoint(5, 6)), QPoint(5, 6));
}

void TestInputLines::liftedFingerKeepsItsPlaceholder_data()
{
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QPoint>("pressed");
    QTest::addColumn<QPoint>("pressedOnPhone");
    // A window shows the picture from its content's corner; full screen
    // centres it at the screen's size.
    QTest::newRow("window, full size") << QPoint(0, 0) << 1.0 << 0 << QPoint(360, 640) << QPoint(360, 640);
    QTest::newRow("window, half size") << QPoint(0, 0) << 0.5 << 0 << QPoint(180, 320) << QPoint(360, 640);
    // The corner maps to x = 720, which the touch mapping cuts to 719.
    QTest::newRow("window, turned") << QPoint(0, 0) << 0.5 << 90 << QPoint(0, 0) << QPoint(719, 0);
    QTest::newRow("full screen, upright") << QPoint(656, 0) << 0.84375 << 0 << QPoint(656, 0) << QPoint(0, 0);
    // 960 / 1.5 = 640 and (675 - 135) / 1.5 = 360; turned by 90 that is (720 - 360, 640).
    QTest::newRow("full screen, turned") << QPoint(0, 135) << 1.5 << 90 << QPoint(960, 675) << QPoint(360, 640);
    QTest::newRow("full screen, upside down") << QPoint(656, 0) << 0.84375 << 180 << QPoint(656, 0)
                                              << QPoint(719, 1279);
    QTest::newRow("full screen, turned back") << QPoint(0, 135) << 1.5 << 270 << QPoint(0, 135) << QPoint(0, 1279);
}

void TestInputLines::liftedFingerKeepsItsPlaceholder()
{
    QFETCH(QPoint, origin);
    QFETCH(double, scale);
    QFETCH(int, orientation);
    QFETCH(QPoint, pressed);
    QFETCH(QPoint, pressedOnPhone);
    PhoneScreenMapping m;
    m.videoOrigin = origin;
    m.scale = scale;
    m.orientation = orientation;
    // The placeholder has to pass through every origin, scale and turn untouched. Treated as a
    // position, (-1, -1) would become (-2, -2) in the half-size window.
    QCOMPARE(m.mapToPhone(PhoneScreenMapping::placeholder()), PhoneScreenMapping::placeholder());
    QCOMPARE(m.mapTouchToPhone(pressed), pressedOnPhone);

    // The lines of a finger put down and lifted, as the window maps them.
    const auto line = [&m](QEvent::Type type, QPoint at) {
        TouchItem finger;
        finger.point.setPos(at);
        finger.slotId = 0;
        // A tracking id of -1 goes with the lift; the slot stays 0 in both lines, which ties the
        // lift to the finger put down.
        finger.trackingId = type == MultiTouchEvent::releaseType() ? -1 : 0;
        const bool lift = type == MultiTouchEvent::releaseType();
        // A lift takes the unclamped mapping, which keeps the placeholder; the touch mapping holds
        // positions to 0..719 × 0..1279, where -1 has no place.
        return buildMulti2Line(MultiTouchEvent(type, {finger}), [&m, lift](const QPoint &p) {
            return lift ? m.mapToPhone(p) : m.mapTouchToPhone(p);
        });
    };
    QCOMPARE(line(MultiTouchEvent::pressType(), pressed),
             QByteArray("MULTI2:1:0:0:") + QByteArray::number(pressedOnPhone.x()) + ':'
                 + QByteArray::number(pressedOnPhone.y()) + ":0\n");
    // The same line is expected for every row, so a lift does not depend on where the picture lies
    // or how it is turned.
    QCOMPARE(line(MultiTouchEvent::releaseType(), PhoneScreenMapping::placeholder()),
             QByteArray("MULTI2:1:0:-1:-1:-1:2\n"));
}

// Runs with a core application only, so no display is needed; a test added here cannot create
// widgets.
QTEST_GUILESS_MAIN(TestInputLines)
#include "tst_inputlines.moc"
