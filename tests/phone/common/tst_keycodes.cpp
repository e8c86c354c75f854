/*
 * Checks three translations of key ids by table: to the virtual-key code to ask the keyboard
 * about, from a shifted symbol back to its key, and to the text shown to the user. The first
 * depends on which keys are held, so it runs against a fake keyboard state; the other two need
 * just the key or the key event.
 */
#include "common/KeyCodes.h"
#include "platform/ScanCodes.h"

#include "FakeKeyboardState.h"

#include <QKeyEvent>
#include <QtTest>

// Key ids of the key mappings against the desktop keyboard: virtual-key codes
// for held-key questions, shifted symbols and display names.
class TestKeyCodes : public QObject
{
    Q_OBJECT
private slots:
    void virtualKeys_data();
    void virtualKeys();
    void unshifted_data();
    void unshifted();
    void displayNames_data();
    void displayNames();
};

void TestKeyCodes::virtualKeys_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("heldVirtualKey"); // 0: nothing held
    QTest::addColumn<int>("expected");
    QTest::newRow("letter") << int(Qt::Key_Q) << 0 << 81;
    QTest::newRow("digit, row key") << int(Qt::Key_5) << 0 << 53;
    // Qt gives row and keypad digits the same key id. The keypad code 101 is chosen when that key
    // is held; otherwise the row key's 53 stands.
    QTest::newRow("digit, keypad held") << int(Qt::Key_5) << 101 << 101;
    // For minus, period and slash the choice is the other way round: the keypad code, here 109,
    // unless the row key is held.
    QTest::newRow("minus, keypad") << int(Qt::Key_Minus) << 0 << 109;
    QTest::newRow("minus, row key held") << int(Qt::Key_Minus) << int(VkOemMinus) << 189;
    QTest::newRow("period, keypad") << int(Qt::Key_Period) << 0 << 110;
    QTest::newRow("slash, row key held") << int(Qt::Key_Slash) << int(VkOem2) << 191;
    // For Shift, Ctrl and Alt the left code needs the left key held; with nothing held the right
    // one is given, here 161.
    QTest::newRow("Shift, none held") << int(Qt::Key_Shift) << 0 << 161;
    QTest::newRow("Shift, right held") << int(Qt::Key_Shift) << int(VkRShift) << 161;
    QTest::newRow("Shift, left held") << int(Qt::Key_Shift) << int(VkLShift) << 160;
    QTest::newRow("Ctrl, left held") << int(Qt::Key_Control) << int(VkLControl) << 162;
    QTest::newRow("Alt, none held") << int(Qt::Key_Alt) << 0 << 165;
    QTest::newRow("Print") << int(Qt::Key_Print) << 0 << 42;
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << 0 << 9;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 0 << 13;
    QTest::newRow("F24") << int(Qt::Key_F24) << 0 << 135;
    QTest::newRow("Menu") << int(Qt::Key_Menu) << 0 << 93;
    // 0 means that the key id has no virtual key to ask about.
    QTest::newRow("shifted symbol") << int(Qt::Key_Exclam) << 0 << 0;
    QTest::newRow("Meta") << int(Qt::Key_Meta) << 0 << 0;
}

void TestKeyCodes::virtualKeys()
{
    QFETCH(int, qtKey);
    QFETCH(int, heldVirtualKey);
    QFETCH(int, expected);
    FakeKeyboardState keyboard;
    // The key must be down before the question is asked. A zero in the table leaves the fake
    // untouched.
    if (heldVirtualKey)
        keyboard.hold(heldVirtualKey, 1);
    QCOMPARE(qtKeyToVirtualKey(qtKey), expected);
}

void TestKeyCodes::unshifted_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("expected");
    // With Shift down the symbol is led back to the key that types it on a US keyboard: "!" to 1.
    QTest::newRow("Shift+!") << int(Qt::Key_Exclam) << true << int(Qt::Key_1);
    QTest::newRow("Shift+~") << int(Qt::Key_AsciiTilde) << true << int(Qt::Key_QuoteLeft);
    QTest::newRow("! without Shift") << int(Qt::Key_Exclam) << false << int(Qt::Key_Exclam);
    // Keypad Enter and Return become one key, with or without Shift.
    QTest::newRow("Enter") << int(Qt::Key_Enter) << false << int(Qt::Key_Return);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Enter) << true << int(Qt::Key_Return);
    QTest::newRow("Shift+A") << int(Qt::Key_A) << true << int(Qt::Key_A);
}

void TestKeyCodes::unshifted()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, expected);
    QKeyEvent event(QEvent::KeyPress, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(unshiftedKey(&event), expected);
}

void TestKeyCodes::displayNames_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<QString>("text");
    // Id 0 stands for no key and has an empty name.
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("space") << int(Qt::Key_Space) << "Key_KeyboardSpace";
    QTest::newRow("quote left") << int(Qt::Key_QuoteLeft) << "~";
    QTest::newRow("left") << int(Qt::Key_Left) << QStringLiteral("\u2190");
    QTest::newRow("down") << int(Qt::Key_Down) << QStringLiteral("\u2193");
    QTest::newRow("control") << int(Qt::Key_Control) << "Ctrl";
    // Negative ids are mouse inputs, which share the number space with Qt's keys.
    QTest::newRow("wheel up") << -1 << "Key_WheelOn";
    QTest::newRow("left button") << -5 << "Key_MouseLeft";
    QTest::newRow("forward button") << -16 << "Key_MouseForward";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << "PgDn";
    QTest::newRow("F5") << int(Qt::Key_F5) << "F5";
    QTest::newRow("return") << int(Qt::Key_Return) << "Enter";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "Back";
    QTest::newRow("caps lock") << int(Qt::Key_CapsLock) << "Caps";
    QTest::newRow("num lock") << int(Qt::Key_NumLock) << "Num";
    QTest::newRow("letter") << int(Qt::Key_W) << "W";
    // -6 has no name of its own, so the expected text is whatever Qt itself makes of the number.
    QTest::newRow("unknown pseudo key") << -6 << QKeySequence(-6).toString(QKeySequence::PortableText);
}

void TestKeyCodes::displayNames()
{
    QFETCH(int, keyId);
    QFETCH(QString, text);
    QCOMPARE(keyDisplayName(keyId), text);
}

QTEST_GUILESS_MAIN(TestKeyCodes)
#include "tst_keycodes.moc"
