#pragma once

#include "devod_global.h"

#include <QtGlobal>

// Whether the desktop's keyboard holds a key now, asked of the window system
// itself rather than read from the events a window got: while a key repeats,
// it is held throughout, whatever releases the repeats came with.
class DEVOD_EXPORT PhysicalKeys
{
public:
    enum class Held { Unknown, No, Yes };

    // By a key event's native scan code (on X the key code). Unknown away
    // from an X server. One round trip on a connection of its own; any thread.
    static Held held(quint32 nativeScanCode);
};
