/*
 * Keeps the hot keys in a map by identifier and turns down registrations that clash.
 */
#include "FakeGlobalHotKeyBackend.h"

FakeGlobalHotKeyBackend::FakeGlobalHotKeyBackend()
{
    setInstance(this);
}

FakeGlobalHotKeyBackend::~FakeGlobalHotKeyBackend()
{
    setInstance(nullptr);
}

bool FakeGlobalHotKeyBackend::registerHotKey(int identifier, int modifiers, int virtualKey)
{
    ++registerCalls;
    const Combination combination(modifiers, virtualKey);
    if (virtualKey == 0 || registered.contains(identifier) || heldElsewhere.contains(combination))
        return false;
    // A combination has one holder at a time: with (2, 65) under identifier 1, registering it
    // under 2 fails until 1 is unregistered.
    for (const Combination &taken : qAsConst(registered)) {
        if (taken == combination)
            return false;
    }
    registered.insert(identifier, combination);
    return true;
}

bool FakeGlobalHotKeyBackend::unregisterHotKey(int identifier)
{
    ++unregisterCalls;
    return registered.remove(identifier) > 0;
}
