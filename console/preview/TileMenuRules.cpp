/*
 * Decides from a plain State which menu entries show, and where a menu must move to fit the
 * screen. It keeps no state and touches no widget.
 */
#include "preview/TileMenuRules.h"

namespace TileMenuRules {

bool Entries::operator==(const Entries &o) const
{
    return groupMenu == o.groupMenu && distributeMenu == o.distributeMenu && destroy == o.destroy
        && adbRow == o.adbRow && deviceSeparator == o.deviceSeparator && restartAndRestore == o.restartAndRestore
        && changeMotherboard == o.changeMotherboard && upgrade == o.upgrade;
}

Entries entries(const State &s)
{
    const bool blocked = s.expired || s.maintaining || s.optimizing || s.cloning;
    // A phone deeply restarting takes no new restart or restore.
    const bool waitLocked = s.waitState == -2;
    Entries e;
    e.groupMenu = s.groupsEnabled && (!s.childAccount || s.ramCtrl != 0);
    e.distributeMenu = !s.childAccount;
    // Only an expired phone of a main account can be destroyed.
    e.destroy = !s.childAccount && s.expired;
    e.adbRow = s.adbFeature && !blocked && !s.noClick;
    e.deviceSeparator = !blocked && !s.noClick && !s.syncBusy;
    e.restartAndRestore = e.deviceSeparator && !waitLocked;
    // Optimisation does not keep a phone from moving to new hardware.
    e.changeMotherboard = !s.expired && !s.maintaining && !s.cloning && !s.noClick && !s.syncBusy;
    e.upgrade = s.upgradable && !s.expired;
    return e;
}

// With room from 0 to 1919, a menu 150 wide at x 1900 moves to 1919 - 150 + 1 = 1770. The lower
// bounds come last, so a menu larger than the room starts at its top-left corner.
QPoint placeOnScreen(const QRect &menu, const QRect &available)
{
    QPoint at = menu.topLeft();
    if (menu.right() > available.right())
        at.setX(available.right() - menu.width() + 1);
    if (menu.bottom() > available.bottom())
        at.setY(available.bottom() - menu.height() + 1);
    at.setX(qMax(at.x(), available.left()));
    at.setY(qMax(at.y(), available.top()));
    return at;
}

} // namespace TileMenuRules
