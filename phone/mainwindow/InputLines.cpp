/*
 * Turns input into the newline-ended text lines sent to the phone and desktop keys into Linux key
 * codes. keyLine() gives presses and releases one shape, while the two lookups work in opposite
 * directions: one picks the code for a press, the other lists what a held key's press may have
 * sent.
 */
#include "mainwindow/InputLines.h"

#include <Qt>

namespace InputLines {

namespace {
QByteArray keyLine(const char *word, int code, int flag)
{
    return QByteArray(word) + ':' + QByteArray::number(code) + ':' + QByteArray::number(flag) + '\n';
}
} // namespace

QByteArray keyPress(int code, int flag)
{
    return keyLine("KBDPR", code, flag);
}

QByteArray keyRelease(int code, int flag)
{
    return keyLine("KBDRL", code, flag);
}

QByteArray wheel(int delta)
{
    return "WHEEL:" + QByteArray::number(delta > 0 ? 1 : -1) + '\n';
}

QByteArray rightClick(int x, int y)
{
    return "RCLICK:" + QByteArray::number(x) + ':' + QByteArray::number(y) + '\n';
}

int linuxKeyCode(int qtKey, int scanCode)
{
    if (qtKey == Qt::Key_0)
        return 11;
    // Both ranges run without gaps, so Key_5 gives 2 + 4 = 6. Zero follows nine in the Linux codes
    // and needs its own case above.
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return 2 + (qtKey - Qt::Key_1);
    switch (qtKey) {
    case Qt::Key_Period: return 52;
    // Qt has one key for both slashes: scan code 53 is the main block's, anything else counts as
    // the keypad's.
    case Qt::Key_Slash: return scanCode == 53 ? 53 : 98;
    case Qt::Key_Enter: return 28;
    case Qt::Key_Insert: return 110;
    case Qt::Key_Delete: return 111;
    case Qt::Key_Home: return 102;
    case Qt::Key_End: return 107;
    case Qt::Key_Left: return 105;
    case Qt::Key_Up: return 103;
    case Qt::Key_Right: return 106;
    case Qt::Key_Down: return 108;
    case Qt::Key_PageUp: return 104;
    case Qt::Key_PageDown: return 109;
    case Qt::Key_Control: return scanCode == 29 ? 29 : 97;
    case Qt::Key_Alt: return scanCode == 56 ? 56 : 100;
    case Qt::Key_NumLock: return 69;
    case Qt::Key_Menu: return 139;
    default: return scanCode;
    }
}

QList<int> releaseCodesForScanCode(int scanCode, bool numLockOn)
{
    // Drops the extended-key bit, so left Ctrl (29) and right Ctrl (285) both end as 29.
    const int base = scanCode & ~0x100;
    if (base == 28)
        return {28};
    if (scanCode == 53)
        return {53, 98};
    if (base == 56)
        return {56, 100};
    if (base == 29)
        return {29, 97};
    if (scanCode == 325)
        return {69};
    static const int extended[] = {327, 328, 329, 331, 333, 335, 336, 337, 338, 339};
    static const int keypad[] = {71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
    static const int navigation[] = {102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
    static const int digits[] = {8, 9, 10, 5, 7, 2, 3, 4, 11, 52};
    // The four tables run in step: scan code 71 gives 8 with Num Lock on and 102 with it off,
    // while 327 gives 102 either way.
    for (int i = 0; i < 10; ++i) {
        if (scanCode == extended[i])
            return {navigation[i]};
        if (scanCode == keypad[i])
            return {numLockOn ? digits[i] : navigation[i]};
    }
    if (scanCode == 76)
        return {6};
    if (scanCode == 349)
        return {139};
    return {scanCode};
}

} // namespace InputLines
