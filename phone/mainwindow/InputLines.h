#pragma once

#include <QByteArray>
#include <QList>

// The text lines the phone's input channel understands. Key codes are Linux
// input event codes.
namespace InputLines {

enum KeyCode {
    KeyLeftCtrl = 29,
    KeyV = 47,
    KeyBack = 158,
    KeyHome = 172,
    KeyRecentApps = 580,
};

// flag: 1 for desktop keys and the paste sequence, 0 for fixed keys.
QByteArray keyPress(int code, int flag);
QByteArray keyRelease(int code, int flag);
// 1 when the wheel turned away from the user, else -1.
QByteArray wheel(int delta);
QByteArray rightClick(int x, int y);

// The code written for a desktop key: by Qt key, else its set-1 scan code.
int linuxKeyCode(int qtKey, int scanCode);

// The codes to release for a held key whose scan code is given (the codes a
// press of that key may have written, whichever side it was on).
QList<int> releaseCodesForScanCode(int scanCode, bool numLockOn);

} // namespace InputLines
