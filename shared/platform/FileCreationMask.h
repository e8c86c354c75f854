#pragma once

#include "devod_global.h"

// The process's file creation mask. The programs keep a user's settings,
// logins, screenshots and recordings; whatever they create is the user's
// alone, whatever mask the desktop started them with. Programs of others
// they start (a terminal, the setup program) get the mask back.
namespace FileCreationMask {

// Adds "nobody else" (077) to the mask in force. The mask found at the first
// call is kept as the one the program was given.
DEVOD_EXPORT void makePrivate();
// The mask the program was given: before makePrivate narrowed it, or the one
// in force when it never did.
DEVOD_EXPORT unsigned given();
// Between fork and exec: puts the given mask back for the program about to
// run. One system call, so safe in the child of a threaded process; nothing
// when the mask was never narrowed.
DEVOD_EXPORT void restoreGivenInChild();

} // namespace FileCreationMask
