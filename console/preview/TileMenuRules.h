#pragma once

#include <QPoint>
#include <QRect>

// Which entries of a tile's menu the user sees, from the account and the
// tile's state. The identity rows, the renewal entry and the new-group entry
// are always there.
namespace TileMenuRules {

struct State
{
    // The account.
    bool childAccount = false;
    int ramCtrl = -1;
    // [preference] enableGroup.
    bool groupsEnabled = true;
    // The phone.
    bool adbFeature = false;
    bool upgradable = false; // its package may be upgraded
    bool expired = false;
    bool maintaining = false;
    bool optimizing = false;
    bool cloning = false;
    bool noClick = false;
    int waitState = -1;
    // The grid is in synchronised operation and a phone window leads it.
    bool syncBusy = false;
};

struct Entries
{
    bool groupMenu = false;
    bool distributeMenu = false;
    bool destroy = false;
    bool adbRow = false;
    // The separator below the identity rows.
    bool deviceSeparator = false;
    bool restartAndRestore = false;
    bool changeMotherboard = false;
    bool upgrade = false;

    bool operator==(const Entries &o) const;
};

Entries entries(const State &state);

// Where a menu shown as `menu` goes so that the screen's `available` room
// holds it whole: moved left and up only as far as needed, never past the
// room's top-left corner.
QPoint placeOnScreen(const QRect &menu, const QRect &available);

} // namespace TileMenuRules
