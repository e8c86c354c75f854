/*
 * Checks how key events turn into set-1 scan codes and virtual-key codes, and the record of held
 * keys kept from them. The table tests put one code at a time through the free conversion
 * functions or through LinuxKeyboardState::scanCode. The others hand a sequence of presses and
 * releases to keyEvent and question the same state object after each step, so the order of the
 * calls matters there. The tests that need a state build their own, so no held key carries over,
 * and the events are passed by direct call, without a window.
 */
#include "platform/LinuxKeyboardState.h"
#include "platform/ScanCodes.h"

#include <QKeyEvent>
#include <QtTest>

// Desktop key events carry X11 keycodes (evdev + 8); the phone's key lines and
// the held-key questions need set-1 scan codes and virtual-key codes.
class TestKeyboardState : public QObject
{
    Q_OBJECT
private slots:
    void evdevToSet1_data();
    void evdevToSet1();
    void scanCodeToVirtualKey_data();
    void scanCodeToVirtualKey();
    void keysWithoutNativeCode_data();
    void keysWithoutNativeCode();
    void heldKeysFollowPressAndRelease();
    void genericModifiersFollowEitherSide();
    void numLockComesFromTheNativeModifiers();
};

namespace {
constexpr int kX11 = 8;

// The Qt key stays 0, so only the native code can identify the key: evdev 30 goes in as native
// scan code 38 and has to come back as 30.
QKeyEvent x11Key(QEvent::Type type, int evdev, bool autoRepeat = false, quint32 nativeModifiers = 0)
{
    return QKeyEvent(type, 0, Qt::NoModifier, quint32(evdev + kX11), 0, nativeModifiers, QString(), autoRepeat);
}
} // namespace

void TestKeyboardState::evdevToSet1_data()
{
    QTest::addColumn<int>("evdev");
    QTest::addColumn<int>("set1");
    QTest::newRow("Esc") << 1 << 1;
    QTest::newRow("A") << 30 << 30;
    QTest::newRow("left Ctrl") << 29 << 29;
    QTest::newRow("left Alt") << 56 << 56;
    QTest::newRow("keypad 7") << 71 << 71;
    QTest::newRow("keypad .") << 83 << 83;
    QTest::newRow("102nd key") << 86 << 86;
    QTest::newRow("F12") << 88 << 88;
    // Extended keys are marked by 0x100: keypad Enter shares 0x1C with Return and becomes 0x11C.
    QTest::newRow("keypad Enter") << 96 << 0x11C;
    QTest::newRow("right Ctrl") << 97 << 0x11D;
    QTest::newRow("keypad /") << 98 << 0x135;
    QTest::newRow("right Alt") << 100 << 0x138;
    // The same mark in decimal: 327 is 256 + 71, the extended twin of keypad 7 at 71.
    QTest::newRow("Home") << 102 << 327;
    QTest::newRow("Up") << 103 << 328;
    QTest::newRow("Page Up") << 104 << 329;
    QTest::newRow("Left") << 105 << 331;
    QTest::newRow("Right") << 106 << 333;
    QTest::newRow("End") << 107 << 335;
    QTest::newRow("Down") << 108 << 336;
    QTest::newRow("Page Down") << 109 << 337;
    QTest::newRow("Insert") << 110 << 338;
    QTest::newRow("Delete") << 111 << 339;
    // Num Lock and Pause share the low byte 69, so only the mark tells them apart: 256 + 69 = 325
    // for Num Lock, plain 69 for Pause.
    QTest::newRow("Num Lock is extended") << 69 << 325;
    QTest::newRow("Pause is not") << 119 << 69;
    QTest::newRow("Menu") << 127 << 349;
    // No fixed offset fits the upper function keys: from F13 to F24 evdev grows by 11, but set 1
    // by 18.
    QTest::newRow("F13") << 183 << 0x64;
    QTest::newRow("F24") << 194 << 0x76;
    // Zero means no scan code, for a number inside the range as well as for one far beyond it.
    QTest::newRow("unknown") << 84 << 0;
    QTest::newRow("out of range") << 500 << 0;
}

void TestKeyboardState::evdevToSet1()
{
    QFETCH(int, evdev);
    QFETCH(int, set1);
    QCOMPARE(set1ScanCodeFromEvdev(evdev), set1);
    LinuxKeyboardState state;
    QKeyEvent event = x11Key(QEvent::KeyPress, evdev);
    QCOMPARE(state.scanCode(&event), set1);
}

void TestKeyboardState::scanCodeToVirtualKey_data()
{
    QTest::addColumn<int>("scan");
    QTest::addColumn<int>("virtualKey");
    QTest::newRow("Q") << 0x10 << int('Q');
    QTest::newRow("A") << 0x1E << int('A');
    QTest::newRow("M") << 0x32 << int('M');
    QTest::newRow("1") << 0x02 << int('1');
    QTest::newRow("0") << 0x0B << int('0');
    QTest::newRow("minus") << 0x0C << int(VkOemMinus);
    QTest::newRow("slash") << 0x35 << int(VkOem2);
    QTest::newRow("left Shift") << 0x2A << int(VkLShift);
    QTest::newRow("right Shift") << 0x36 << int(VkRShift);
    QTest::newRow("left Ctrl") << 0x1D << int(VkLControl);
    QTest::newRow("right Ctrl") << 0x11D << int(VkRControl);
    QTest::newRow("left Alt") << 0x38 << int(VkLMenu);
    QTest::newRow("right Alt") << 0x138 << int(VkRMenu);
    QTest::newRow("keypad 5") << 0x4C << int(VkNumpad0 + 5);
    // Only 0x100 separates this key from the slash above: 0x35 gives VkOem2, 0x135 gives 111.
    QTest::newRow("keypad /") << 0x135 << 111;
    QTest::newRow("Home") << 0x147 << 36;
    QTest::newRow("Num Lock") << 0x145 << int(VkNumLock);
    QTest::newRow("F1") << 0x3B << 112;
    // The virtual keys run on without a gap where the scan codes jump: 112 for F1 plus 23 is 135.
    QTest::newRow("F24") << 0x76 << 135;
    QTest::newRow("unknown") << 0x7F << 0;
}

void TestKeyboardState::scanCodeToVirtualKey()
{
    QFETCH(int, scan);
    QFETCH(int, virtualKey);
    QCOMPARE(virtualKeyFromScanCode(scan), virtualKey);
}

void TestKeyboardState::keysWithoutNativeCode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("set1");
    QTest::newRow("A") << int(Qt::Key_A) << 0x1E;
    QTest::newRow("M") << int(Qt::Key_M) << 0x32;
    QTest::newRow("0") << int(Qt::Key_0) << 0x0B;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0x1C;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0x11C;
    QTest::newRow("Left") << int(Qt::Key_Left) << 331;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0x58;
    // The Qt key names a character here, and which key types it depends on the layout, so there is
    // no code to give.
    QTest::newRow("shifted symbol") << int(Qt::Key_Exclam) << 0;
}

void TestKeyboardState::keysWithoutNativeCode()
{
    QFETCH(int, key);
    QFETCH(int, set1);
    LinuxKeyboardState state;
    // This constructor leaves the native scan code at 0, so scanCode has only the Qt key to go by.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCOMPARE(state.scanCode(&event), set1);
}

void TestKeyboardState::heldKeysFollowPressAndRelease()
{
    LinuxKeyboardState state;
    QKeyEvent slashDown = x11Key(QEvent::KeyPress, 98);
    state.keyEvent(&slashDown);
    QVERIFY(state.isVirtualKeyDown(111));
    QCOMPARE(state.scanCodeOfVirtualKey(111), 0x135);
    QVERIFY(!state.isVirtualKeyDown(VkOem2));

    // Repeats come as release and press pairs: the key stays held.
    QKeyEvent repeatUp = x11Key(QEvent::KeyRelease, 98, true);
    // Only the auto-repeat flag sets this release apart from the real one below, which does end
    // the hold.
    state.keyEvent(&repeatUp);
    QVERIFY(state.isVirtualKeyDown(111));
    QKeyEvent up = x11Key(QEvent::KeyRelease, 98);
    state.keyEvent(&up);
    QVERIFY(!state.isVirtualKeyDown(111));
    QCOMPARE(state.scanCodeOfVirtualKey(111), 0);

    QKeyEvent a = x11Key(QEvent::KeyPress, 30);
    state.keyEvent(&a);
    QVERIFY(state.isVirtualKeyDown('A'));
    state.forgetHeldKeys();
    QVERIFY(!state.isVirtualKeyDown('A'));

    // An event without a native code changes nothing.
    QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    // scanCode can fall back on the Qt key, but the record of held keys does not.
    state.keyEvent(&synthetic);
    QVERIFY(!state.isVirtualKeyDown('B'));
}

void TestKeyboardState::genericModifiersFollowEitherSide()
{
    LinuxKeyboardState state;
    QKeyEvent rightCtrl = x11Key(QEvent::KeyPress, 97);
    state.keyEvent(&rightCtrl);
    QVERIFY(state.isVirtualKeyDown(VkRControl));
    QVERIFY(!state.isVirtualKeyDown(VkLControl));
    QVERIFY(state.isVirtualKeyDown(VkControl));
    // The generic code answers with the left key's scan code although the right one is held; the
    // side really pressed has to be asked for by its own code.
    QCOMPARE(state.scanCodeOfVirtualKey(VkControl), 0x1D);
    QCOMPARE(state.scanCodeOfVirtualKey(VkRControl), 0x11D);
    QVERIFY(!state.isVirtualKeyDown(VkShift));

    QKeyEvent leftShift = x11Key(QEvent::KeyPress, 42);
    state.keyEvent(&leftShift);
    QVERIFY(state.isVirtualKeyDown(VkShift));
    QKeyEvent rightCtrlUp = x11Key(QEvent::KeyRelease, 97);
    state.keyEvent(&rightCtrlUp);
    QVERIFY(!state.isVirtualKeyDown(VkControl));
    QVERIFY(state.isVirtualKeyDown(VkShift));
}

void TestKeyboardState::numLockComesFromTheNativeModifiers()
{
    LinuxKeyboardState state;
    QVERIFY(!state.isNumLockOn());
    // The lock is read from bit 0x10 of the modifiers that come with the event; the key itself is
    // keypad 7, not Num Lock.
    QKeyEvent withNumLock = x11Key(QEvent::KeyPress, 71, false, 0x10);
    state.keyEvent(&withNumLock);
    QVERIFY(state.isNumLockOn());
    // A synthetic event knows nothing of the lock and keeps what was seen.
    QKeyEvent synthetic(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier);
    state.keyEvent(&synthetic);
    QVERIFY(state.isNumLockOn());
    // With a native code present, modifiers of 0 do count and switch the lock off, on a release as
    // much as on a press.
    QKeyEvent without = x11Key(QEvent::KeyRelease, 71);
    state.keyEvent(&without);
    QVERIFY(!state.isNumLockOn());
}

QTEST_GUILESS_MAIN(TestKeyboardState)
#include "tst_keyboardstate.moc"
