#pragma once

#include <QString>

class QKeyEvent;

// The event's key as mappings know it: Enter as Return, and under Shift a
// symbol as the key that types it on a US keyboard.
int unshiftedKey(const QKeyEvent *event);

// The virtual-key code under which the desktop keyboard reports a Qt key as
// held; 0 when it has none. For keys that exist twice (digits and the keypad,
// the left and right modifiers) the one held now decides.
int qtKeyToVirtualKey(int qtKey);

// Short text of a key id (Qt key or negative mouse/wheel id) on mapping items.
QString keyDisplayName(int keyId);
