#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QString>

// The cipher of the JSON that the console hands a phone window (start
// arguments and later replies). Each call uses a fresh cipher state, so every
// message stands alone.

// The password used when config.ini sets none (24 printable characters).
DEVOD_EXPORT QString defaultStartCmdPassword();

// config.ini "security"/"startcmd_password", read at every call so console and
// phone window (which share config.ini) always agree on the key.
DEVOD_EXPORT QString getStartCmdPassword();
DEVOD_EXPORT QByteArray encryptorChiperString(const QByteArray &plain);
DEVOD_EXPORT QByteArray decryptorChiperString(const QByteArray &cipher);
