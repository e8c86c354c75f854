#pragma once

#include <QString>
#include <QStringList>

// The parameters every signed request of the logged-in account carries, as
// "key=value" texts: action, channel, username, accesstoken and system.
QStringList sessionParams(const QString &action);
