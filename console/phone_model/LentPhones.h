#pragma once

#include <QString>
#include <QStringList>

class ItemInfo;

// Phones another account lends to this one are listed and offered like the
// account's own, but the service leaves renewing and cloning them to their
// owner: a refusal of a request that carried one names it.
namespace LentPhones {

// The phone as the user knows it: its name, or its id when it has none.
QString phoneName(const ItemInfo &phone);
// The names of the phones of uuids that the model knows as lent to this
// account, in the order given, each once.
QStringList namesAmong(const QStringList &uuids);
// "A", "A, B", ... for a sentence.
QString joined(const QStringList &names);

} // namespace LentPhones
