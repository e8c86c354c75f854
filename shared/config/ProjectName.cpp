#include "config/DevodGlobals.h"

// The camera frame library exports the same word under the same name; see
// project_uninstrumented_globals.
const char *projectName = "RaVadur";
