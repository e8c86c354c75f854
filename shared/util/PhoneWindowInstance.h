#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>

// A running phone window listens for its phone on a local server of its own:
// a second start of the window hands its request there, and so does the
// console when it brings the window forward.
namespace PhoneWindowInstance {

// The server's name: the project word, ".exe" and the phone's id.
DEVOD_EXPORT QString serverName(const QString &uuid);
// The request that brings the window to the front.
DEVOD_EXPORT QByteArray activateRequest();

} // namespace PhoneWindowInstance
