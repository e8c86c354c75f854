#pragma once

class QKeyEvent;

// The event's key as mappings know it: Enter as Return, and under Shift a
// symbol as the key that types it on a US keyboard.
int unshiftedKey(const QKeyEvent *event);
