#pragma once

#include <QString>
#include <QStringList>

// Moves phones to another group: in the local model at once (each phone also
// leaves the selection), then at the service ("modifygroupname"), after whose
// answer the phone list is fetched again so the service's state wins. GUI
// thread.
void movePhonesToGroup(const QStringList &uuids, const QString &groupId);
