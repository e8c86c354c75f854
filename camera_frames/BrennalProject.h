#pragma once

// The project word Brennal carries. Devod exports a data symbol of the same
// name and value with C++ linkage: a source must not see both declarations.

#include "Brennal.h"

#ifdef __cplusplus
extern "C" {
#endif

BRENNAL_EXPORT extern const char *projectName;
BRENNAL_EXPORT extern const char *projectNameString;

#ifdef __cplusplus
}
#endif
