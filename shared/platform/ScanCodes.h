#pragma once

#include "devod_global.h"

// The phone's key lines carry the PC keyboard's set-1 scan codes, with bit 8
// (0x100) set for the keys that send the 0xE0 prefix. Desktop key events on
// Linux carry evdev codes; these tables translate them for a US keyboard.

// The set-1 scan code of an evdev key code; 0 for a key without one.
DEVOD_EXPORT int set1ScanCodeFromEvdev(int evdevCode);

// The set-1 scan code a US keyboard gives for a Qt key; for key events that
// carry no native code (synthetic events, platforms without scan codes).
// 0 for a key without one.
DEVOD_EXPORT int set1ScanCodeFromQtKey(int qtKey);

// The Windows-style virtual-key code of a set-1 scan code, with left and right
// modifiers told apart (160-165); 0 for an unknown code. Held-key questions
// and the release of all keys are asked by these codes.
DEVOD_EXPORT int virtualKeyFromScanCode(int scanCode);

// The virtual-key code of a Qt key that means the same on every keyboard:
// letters, function keys, editing and arrow keys, Space, * and +. Digits and
// punctuation are left to the caller (their codes depend on its use); 0 for
// those and every other key.
DEVOD_EXPORT int virtualKeyFromQtKey(int qtKey);

// Virtual-key codes the window asks about by name.
enum VirtualKey {
    VkTab = 9,
    VkShift = 16,
    VkControl = 17,
    VkMenu = 18,
    VkNumpad0 = 96,
    VkNumLock = 144,
    VkLShift = 160,
    VkRShift = 161,
    VkLControl = 162,
    VkRControl = 163,
    VkLMenu = 164,
    VkRMenu = 165,
    VkOemMinus = 189,
    VkOemPeriod = 190,
    VkOem2 = 191,
};
