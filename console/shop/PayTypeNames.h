#pragma once

#include <QString>
#include <QStringList>

// What the user reads for a pay type: the service speaks in codes ("wx_pay",
// "ali_pay", "h5_pay"), the user in names.
namespace PayTypeNames {

// The name of a pay code; any other text is shown as the service sent it
// (its history may already hold a name, such as "Card").
QString shownName(const QString &payType);
// The names of every pay code, for room to show them.
QStringList knownNames();

} // namespace PayTypeNames
