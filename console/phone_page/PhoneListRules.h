#pragma once

#include <QString>
#include <QStringList>

class ItemInfo;

// Account and synchronisation state that the phone list's painting and its
// mouse handling both decide by.
namespace PhoneListRules {

// A child account may rename and delete only when its owner allows it.
bool actionsAllowed();
QStringList syncLeaders();
bool synchronisationRuns();
// A phone in trouble, helped remotely or marked no-click cannot be picked on
// the normal list.
bool isBlocked(const ItemInfo *item);

} // namespace PhoneListRules
