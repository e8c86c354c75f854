#pragma once

#include <QString>

// The key names of macro scripts. Both tables are filled once, under the
// compiler's guard of function statics, so macro threads may make their first
// lookups at the same time.

constexpr int kMacroUnknownKey = 0x1ffffff;

// Key id (Qt key code, mouse pseudo key or gamepad key) of a mapkey or
// loopstop name; kMacroUnknownKey when the name is unknown. Case-sensitive:
// callers upper-case the name.
int keyIdForName(const QString &name);

// Phone key code of a keypress name; 0 when the name is unknown.
int phoneKeyCodeForName(const QString &name);

// The tables' sizes (120 and 91 names).
int keyNameCount();
int phoneKeyNameCount();
