#pragma once

#include "devod_global.h"

#include <QString>

// The user's runtime folder of the freedesktop rules ($XDG_RUNTIME_DIR): the
// programs' private sockets live below it, and Qt looks for it. A bare
// session (root on a text console, a service) has none; the programs then
// use a stand-in of their own in the temporary folder, private to the user,
// and every program of the user finds that same folder whether or not it was
// handed the variable.
namespace UserRuntimeFolder {

// $XDG_RUNTIME_DIR when set to an absolute path, else the stand-in, made
// when missing. Empty when the stand-in is not a private folder of this user
// (a link, another user's, or one that cannot be made private).
DEVOD_EXPORT QString path();

// <temp>/runtime-<user id>.
DEVOD_EXPORT QString standInPath();

// Without $XDG_RUNTIME_DIR, sets it to the stand-in (mode 0700), so that Qt
// finds the folder it expects and the programs started from here inherit
// it. Called before the application object exists. False when there was no
// variable and no private stand-in could be had.
DEVOD_EXPORT bool provide();

// Makes the folder if missing and makes sure it is a real folder of this
// user with mode 0700; false otherwise (a planted link is not followed).
DEVOD_EXPORT bool makePrivateFolder(const QString &folder);

} // namespace UserRuntimeFolder
