#pragma once

#include "devod_global.h"

#include <QString>

// The user's runtime folder of the freedesktop rules ($XDG_RUNTIME_DIR): the
// programs' private sockets and the key files of their shared memory live
// below it, and Qt looks for it. A bare session (root on a text console, a
// service) has none, and one handed down from another user (su) is not this
// user's; the programs then use a stand-in of their own in a cache folder of
// the user's alone (RuntimeFolderRule), where no other user can make
// anything first nor move it aside, and every program of the user finds
// that same folder whether or not it was handed the variable. Either is used
// only while the programs' sockets fit below it (maxPathLength()).
namespace UserRuntimeFolder {

// $XDG_RUNTIME_DIR when it names a private folder of this user, else the
// stand-in, made when missing (with its cache folder). Empty when no cache
// folder is the user's alone, or the stand-in is not a private folder of
// this user (a link, another user's, or one that cannot be made private) or
// its path is too long.
DEVOD_EXPORT QString path();

// "<cache>/<project>-runtime-<user id>" in the first cache folder of the
// user's alone, made or not; empty without one.
DEVOD_EXPORT QString standInPath();

// The longest runtime folder path, as written, that the programs take.
DEVOD_EXPORT int maxPathLength();

// Unless $XDG_RUNTIME_DIR names a private folder of this user, sets it to the
// stand-in (mode 0700), so that Qt finds the folder it expects and the
// programs started from here inherit it. Called before the application
// object exists. False when no private folder could be had: the program
// then tells the user problem() and ends, since none of its local servers
// and shared memory would be its own.
DEVOD_EXPORT bool provide();

// provide(), and when it fails "<program>: <problem()>" on standard error:
// the program then ends, since none of its local servers would be its own.
DEVOD_EXPORT bool provideOrSay(const char *program);

// One line on why path() is empty, naming the folders; empty when it is not.
DEVOD_EXPORT QString problem();

// Makes the folder if missing and makes sure it is a real folder of this
// user with mode 0700; false otherwise (a planted link is not followed).
DEVOD_EXPORT bool makePrivateFolder(const QString &folder);

// An existing folder (links followed) that belongs to this user and that
// nobody else may enter or change.
DEVOD_EXPORT bool isPrivateFolder(const QString &folder);

} // namespace UserRuntimeFolder
