#pragma once

#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// The request that sets which of the account's phones a child account may
// use, and how its reply is read. Used by the phone page and by the tiles.
namespace ChildAssignment {

// The child's list with the phone added or taken out, each phone once.
QStringList phonesAfter(QStringList phones, const QString &uuid, bool assigned);

// Posts the signed "/accessctrl.php" "authorize" request giving the child
// account (its record's username) exactly these phones; the reply arrives
// through the network manager's finished signal.
QNetworkReply *post(QNetworkAccessManager *network, const QString &childUsername, const QStringList &phones);

// Reads the reply and deletes it later. False when it asks for nothing (a
// network error, an empty body or no JSON); otherwise rc holds the service's
// code (a missing rc counts as 0) and the sender refreshes the child-account
// list, after showing the code's text when it is not 0.
bool readReply(QNetworkReply *reply, int *rc);

} // namespace ChildAssignment
