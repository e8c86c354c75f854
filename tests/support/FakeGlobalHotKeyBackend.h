#pragma once

#include "platform/GlobalHotKeyBackend.h"

#include <QMap>
#include <QPair>
#include <QSet>

// Stands in for the system's hot keys while it lives: records registrations,
// refuses what "another program" holds, and delivers presses through the
// application's native event filters like the real backend.
class FakeGlobalHotKeyBackend : public GlobalHotKeyBackend
{
    Q_OBJECT
public:
    using Combination = QPair<int, int>; // modifiers, virtual key

    FakeGlobalHotKeyBackend();
    ~FakeGlobalHotKeyBackend() override;

    bool isAvailable() const override { return true; }
    bool registerHotKey(int identifier, int modifiers, int virtualKey) override;
    bool unregisterHotKey(int identifier) override;

    // Presses the combination registered under the identifier.
    bool press(int identifier) { return dispatchMessage(kHotKeyMessage, quintptr(identifier)); }

    QMap<int, Combination> registered;
    QSet<Combination> heldElsewhere;
    int registerCalls = 0;
    int unregisterCalls = 0;
};
